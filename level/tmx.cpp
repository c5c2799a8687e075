// Reading a Tiled map's tile layer: the XML scanned only as far as maps, tilesets, layers and their data
// need, every length checked, nothing trusted.
#include "level/tmx.h"

#include <stb_image.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// One attribute of a start tag, its value with the entities replaced.
struct Attribute {
    std::string name;
    std::string value;
};

// What the scan keeps of a tile layer until the one to read is chosen.
struct LayerFound {
    std::string name;
    std::string widthText;
    std::string heightText;
    bool hasData = false;
    std::string encoding;
    std::string compression;
    std::string data;               // the text inside <data>
    std::vector<uint32_t> tileGids; // the gid of each <tile> inside <data> (a missing one 0)
    std::string badTileGid;         // the first gid that is no whole number, cut short, when one is
    bool tileGidBad = false;
    bool chunked = false; // <chunk> inside <data>: the data of an infinite map
};

// Names longer than this are cut short in messages.
constexpr size_t nameShown = 40;
// Messages name at most this many layers, then the count of the others.
constexpr size_t namesListed = 3;

// A layer's name in quotes for a message, a very long one cut short.
std::string quotedName(const std::string& name) {
    return "\"" + (name.size() > nameShown ? name.substr(0, nameShown) + "..." : name) + "\"";
}

// The tile layers met while scanning. Only the one to read is kept whole (a file may hold a million
// layers): the others are counted and the first few named for messages.
struct LayersMet {
    size_t count = 0;
    size_t matching = 0;                // layers that are the one asked for (every one when none is named)
    std::vector<std::string> someNames; // the first namesListed names
    LayerFound chosen;                  // the first matching layer
};

// Count a layer of that name; true when it is the one to keep (the first that matches).
bool meetLayer(LayersMet& met, const std::string& name, const std::string& layerName) {
    ++met.count;
    if (met.someNames.size() < namesListed) {
        met.someNames.push_back(name);
    }
    if (!layerName.empty() && name != layerName) {
        return false;
    }
    return ++met.matching == 1;
}

// The names met, for a message: a few, then how many more.
std::string namesText(const LayersMet& met) {
    std::string names;
    for (const std::string& name : met.someNames) {
        names += (names.empty() ? "" : ", ") + quotedName(name);
    }
    if (met.count > met.someNames.size()) {
        names += " and " + std::to_string(met.count - met.someNames.size()) + " more";
    }
    return names;
}

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool isNameCharacter(char c) {
    return c != '\0' && !isSpace(c) && c != '>' && c != '/' && c != '=' && c != '<' && c != '"' && c != '\'';
}

// The XML scan: a position in the text and the reason it stopped, if it did.
struct Scanner {
    const char* text;
    size_t size;
    size_t at = 0;
    std::string failure;

    bool startsWith(const char* literal) const {
        const size_t length = std::strlen(literal);
        return size - at >= length && std::memcmp(text + at, literal, length) == 0;
    }
    // Skip past the next occurrence of literal; false when it never comes.
    bool skipPast(const char* literal) {
        const size_t length = std::strlen(literal);
        for (size_t i = at; i + length <= size; ++i) {
            if (std::memcmp(text + i, literal, length) == 0) {
                at = i + length;
                return true;
            }
        }
        return false;
    }
    void skipSpaces() {
        while (at < size && isSpace(text[at])) {
            ++at;
        }
    }
    std::string readName() {
        const size_t start = at;
        while (at < size && isNameCharacter(text[at])) {
            ++at;
        }
        return std::string(text + start, at - start);
    }
};

// Append the character of code point code as UTF-8.
void appendUtf8(std::string& out, uint32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | code >> 6);
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | code >> 12);
        out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | code >> 18);
        out += static_cast<char>(0x80 | (code >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// The text with XML's entities and character references replaced; false for one we do not know.
bool decodeEntities(const std::string& raw, std::string& out) {
    out.clear();
    for (size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] != '&') {
            out += raw[i];
            continue;
        }
        const size_t end = raw.find(';', i);
        if (end == std::string::npos || end - i > 12) {
            return false;
        }
        const std::string entity = raw.substr(i + 1, end - i - 1);
        static const struct {
            const char* name;
            char character;
        } named[] = {{"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
        bool known = false;
        for (const auto& candidate : named) {
            if (entity == candidate.name) {
                out += candidate.character;
                known = true;
            }
        }
        if (!known) {
            if (entity.size() < 2 || entity[0] != '#') {
                return false;
            }
            const bool hex = entity[1] == 'x';
            const size_t first = hex ? 2 : 1;
            if (first >= entity.size()) {
                return false;
            }
            uint32_t code = 0;
            for (size_t k = first; k < entity.size(); ++k) {
                const char c = entity[k];
                uint32_t digit = 0;
                if (c >= '0' && c <= '9') {
                    digit = static_cast<uint32_t>(c - '0');
                } else if (hex && c >= 'a' && c <= 'f') {
                    digit = static_cast<uint32_t>(c - 'a' + 10);
                } else if (hex && c >= 'A' && c <= 'F') {
                    digit = static_cast<uint32_t>(c - 'A' + 10);
                } else {
                    return false;
                }
                code = code * (hex ? 16u : 10u) + digit;
                if (code > 0x10FFFF) {
                    return false;
                }
            }
            appendUtf8(out, code);
        }
        i = end;
    }
    return true;
}

// The attributes of a start tag, up to its '>' or "/>"; empty says whether it closes itself.
bool readAttributes(Scanner& scanner, std::vector<Attribute>& attributes, bool& empty) {
    attributes.clear();
    empty = false;
    for (;;) {
        scanner.skipSpaces();
        if (scanner.at >= scanner.size) {
            scanner.failure = "a tag is not closed";
            return false;
        }
        if (scanner.startsWith("/>")) {
            scanner.at += 2;
            empty = true;
            return true;
        }
        if (scanner.text[scanner.at] == '>') {
            ++scanner.at;
            return true;
        }
        Attribute attribute;
        attribute.name = scanner.readName();
        scanner.skipSpaces();
        if (attribute.name.empty() || !scanner.startsWith("=")) {
            scanner.failure = "broken attribute in a tag";
            return false;
        }
        ++scanner.at;
        scanner.skipSpaces();
        if (scanner.at >= scanner.size ||
            (scanner.text[scanner.at] != '"' && scanner.text[scanner.at] != '\'')) {
            scanner.failure = "attribute " + attribute.name + " has no quoted value";
            return false;
        }
        const char quote = scanner.text[scanner.at++];
        const size_t start = scanner.at;
        while (scanner.at < scanner.size && scanner.text[scanner.at] != quote) {
            ++scanner.at;
        }
        if (scanner.at >= scanner.size) {
            scanner.failure = "attribute " + attribute.name + " has no closing quote";
            return false;
        }
        const std::string raw(scanner.text + start, scanner.at - start);
        ++scanner.at;
        if (!decodeEntities(raw, attribute.value)) {
            scanner.failure = "attribute " + attribute.name + " holds an unknown entity";
            return false;
        }
        // Only the attributes the reader asks for are kept: a tag may hold a great many others.
        static const char* const wanted[] = {
            "name",      "width",      "height", "infinite", "firstgid", "encoding", "compression", "gid",
            "tilewidth", "tileheight", "id",     "type",     "class",    "x",        "y",           "value"};
        if (std::any_of(std::begin(wanted), std::end(wanted),
                        [&](const char* kept) { return attribute.name == kept; })) {
            attributes.push_back(std::move(attribute));
        }
    }
}

const std::string* findAttribute(const std::vector<Attribute>& attributes, const char* name) {
    for (const Attribute& attribute : attributes) {
        if (attribute.name == name) {
            return &attribute.value;
        }
    }
    return nullptr;
}

// A whole decimal number of at most 32 bits, nothing else; false for anything else.
bool readUnsigned(const std::string& text, uint32_t& value) {
    if (text.empty() || text.size() > 10) {
        return false;
    }
    uint64_t number = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
        number = number * 10 + static_cast<uint64_t>(c - '0');
    }
    if (number > 0xFFFFFFFFu) {
        return false;
    }
    value = static_cast<uint32_t>(number);
    return true;
}

std::string trimmed(const std::string& text) {
    size_t first = 0;
    size_t last = text.size();
    while (first < last && isSpace(text[first])) {
        ++first;
    }
    while (last > first && isSpace(text[last - 1])) {
        --last;
    }
    return text.substr(first, last - first);
}

int base64Value(char c) {
    if (c >= 'A' && c <= 'Z') {
        return c - 'A';
    }
    if (c >= 'a' && c <= 'z') {
        return c - 'a' + 26;
    }
    if (c >= '0' && c <= '9') {
        return c - '0' + 52;
    }
    if (c == '+') {
        return 62;
    }
    if (c == '/') {
        return 63;
    }
    return -1;
}

// Base64 with whitespace anywhere and '=' padding only at the end; false for anything else.
bool decodeBase64(const std::string& text, std::vector<uint8_t>& bytes) {
    bytes.clear();
    uint32_t bits = 0;
    int bitCount = 0;
    int padding = 0;
    size_t symbols = 0;
    for (const char c : text) {
        if (isSpace(c)) {
            continue;
        }
        if (c == '=') {
            ++padding;
            ++symbols;
            continue;
        }
        const int value = base64Value(c);
        if (value < 0 || padding > 0) {
            return false;
        }
        ++symbols;
        bits = (bits << 6 | static_cast<uint32_t>(value)) & 0xFFFFFFu;
        bitCount += 6;
        if (bitCount >= 8) {
            bitCount -= 8;
            bytes.push_back(static_cast<uint8_t>(bits >> bitCount));
        }
    }
    return symbols % 4 == 0 && padding <= 2;
}

uint32_t crc32Of(const uint8_t* data, size_t size) {
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

uint32_t adler32Of(const uint8_t* data, size_t size) {
    uint32_t a = 1;
    uint32_t b = 0;
    for (size_t i = 0; i < size; ++i) {
        a = (a + data[i]) % 65521u;
        b = (b + a) % 65521u;
    }
    return b << 16 | a;
}

uint32_t bigEndian32(const uint8_t* p) {
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

uint32_t littleEndian32(const uint8_t* p) {
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

// Inflate a zlib stream (header, deflate data, Adler-32) into exactly expected bytes; a reason otherwise.
bool inflateZlib(const std::vector<uint8_t>& stream, size_t expected, std::vector<uint8_t>& out,
                 std::string& reason) {
    reason = "the zlib data is broken or does not hold the layer's tiles";
    if (stream.size() < 6 || stream.size() > 0x7FFFFFFF || expected > 0x7FFFFFFE) {
        return false;
    }
    out.assign(expected + 1, 0);
    const int got = stbi_zlib_decode_buffer(reinterpret_cast<char*>(out.data()), static_cast<int>(out.size()),
                                            reinterpret_cast<const char*>(stream.data()),
                                            static_cast<int>(stream.size()));
    if (got < 0 || static_cast<size_t>(got) != expected) {
        return false;
    }
    out.resize(expected);
    // The checksum follows the deflate data; a stream cut short or changed shows here.
    if (adler32Of(out.data(), out.size()) != bigEndian32(stream.data() + stream.size() - 4)) {
        reason = "the zlib data's checksum does not match";
        return false;
    }
    return true;
}

// Inflate one gzip member (header, deflate data, CRC-32 and size) into exactly expected bytes.
bool inflateGzip(const std::vector<uint8_t>& stream, size_t expected, std::vector<uint8_t>& out,
                 std::string& reason) {
    reason = "the gzip data is broken or does not hold the layer's tiles";
    if (stream.size() < 18 || stream.size() > 0x7FFFFFFF || expected > 0x7FFFFFFE || stream[0] != 0x1F ||
        stream[1] != 0x8B || stream[2] != 8) {
        return false;
    }
    const uint8_t flags = stream[3];
    size_t at = 10;
    const size_t end = stream.size() - 8;
    if ((flags & 4) != 0) { // extra field
        if (at + 2 > end) {
            return false;
        }
        at += 2 + (stream[at] | size_t{stream[at + 1]} << 8);
    }
    for (const uint8_t flag : {uint8_t{8}, uint8_t{16}}) { // file name, comment: zero-terminated
        if ((flags & flag) != 0) {
            while (at < end && stream[at] != 0) {
                ++at;
            }
            ++at;
        }
    }
    if ((flags & 2) != 0) { // header checksum
        at += 2;
    }
    if (at >= end) {
        return false;
    }
    // stb_image's decoder reads a little ahead and fails where the data ends exactly with the deflate
    // stream, as it may in gzip's trailer-less view; so the data goes to its zlib decoder between a zlib
    // header and four bytes in place of the Adler-32, which that decoder does not check.
    std::vector<uint8_t> wrapped = {0x78, 0x01};
    wrapped.insert(wrapped.end(), stream.begin() + static_cast<std::ptrdiff_t>(at),
                   stream.begin() + static_cast<std::ptrdiff_t>(end));
    wrapped.insert(wrapped.end(), 4, uint8_t{0});
    out.assign(expected + 1, 0);
    const int got = stbi_zlib_decode_buffer(reinterpret_cast<char*>(out.data()), static_cast<int>(out.size()),
                                            reinterpret_cast<const char*>(wrapped.data()),
                                            static_cast<int>(wrapped.size()));
    if (got < 0 || static_cast<size_t>(got) != expected) {
        return false;
    }
    out.resize(expected);
    if (crc32Of(out.data(), out.size()) != littleEndian32(stream.data() + end) ||
        littleEndian32(stream.data() + end + 4) != static_cast<uint32_t>(expected)) {
        reason = "the gzip data's checksum or length does not match";
        return false;
    }
    return true;
}

// The gids of the layer's data, width x height of them; a reason otherwise.
bool layerGids(const LayerFound& layer, size_t count, std::vector<uint32_t>& gids, std::string& reason) {
    gids.clear();
    if (layer.encoding.empty()) {
        // The oldest form: one <tile gid="..."/> a cell, a missing gid an empty tile.
        if (!layer.compression.empty()) {
            reason = "compression " + layer.compression + " needs an encoding";
            return false;
        }
        if (layer.tileGidBad) {
            reason = "tile gid \"" + layer.badTileGid + "\" is not a whole number";
            return false;
        }
        gids = layer.tileGids;
    } else if (layer.encoding == "csv") {
        if (!layer.compression.empty()) {
            reason = "CSV data cannot be compressed (compression " + layer.compression + ")";
            return false;
        }
        const std::string& data = layer.data;
        size_t at = 0;
        const std::string whole = trimmed(data);
        if (!whole.empty()) {
            for (;;) {
                const size_t comma = whole.find(',', at);
                const std::string field =
                    trimmed(whole.substr(at, comma == std::string::npos ? std::string::npos : comma - at));
                uint32_t gid = 0;
                if (!readUnsigned(field, gid)) {
                    reason = "CSV value \"" + field.substr(0, 20) + "\" is not a whole number";
                    return false;
                }
                gids.push_back(gid);
                if (comma == std::string::npos) {
                    break;
                }
                at = comma + 1;
                if (gids.size() > count) {
                    // Too many values: the rest are counted by their commas, not read.
                    const auto more = static_cast<size_t>(
                        std::count(whole.begin() + static_cast<std::ptrdiff_t>(at), whole.end(), ','));
                    reason = "the data holds " + std::to_string(gids.size() + more + 1) +
                             " tiles, the layer " + std::to_string(count);
                    return false;
                }
            }
        }
    } else if (layer.encoding == "base64") {
        std::vector<uint8_t> bytes;
        if (!decodeBase64(layer.data, bytes)) {
            reason = "the base64 data is broken";
            return false;
        }
        std::vector<uint8_t> plain;
        if (layer.compression.empty()) {
            plain = std::move(bytes);
        } else if (layer.compression == "zlib") {
            if (!inflateZlib(bytes, count * 4, plain, reason)) {
                return false;
            }
        } else if (layer.compression == "gzip") {
            if (!inflateGzip(bytes, count * 4, plain, reason)) {
                return false;
            }
        } else {
            reason = "compression " + layer.compression +
                     " is not read (save the map with CSV, base64, zlib or gzip layer data)";
            return false;
        }
        if (plain.size() % 4 != 0) {
            reason = "the base64 data holds " + std::to_string(plain.size()) + " bytes, not 4 a tile";
            return false;
        }
        for (size_t i = 0; i < plain.size(); i += 4) {
            gids.push_back(littleEndian32(plain.data() + i));
        }
    } else {
        reason = "encoding " + layer.encoding + " is not read (save the map with CSV or base64 layer data)";
        return false;
    }
    if (gids.size() != count) {
        reason =
            "the data holds " + std::to_string(gids.size()) + " tiles, the layer " + std::to_string(count);
        return false;
    }
    return true;
}

// The layer to read among those met (the only one, or the one named) as map cells: the part of reading
// that TMX and TMJ share.
bool takeLayer(const LayersMet& met, const std::string& layerName, const std::string& mapWidthText,
               const std::string& mapHeightText, bool haveFirstGid, uint32_t firstGid,
               const std::string& path, TmxLayer& layer, std::string& error) {
    const auto fail = [&](const std::string& reason) {
        error = "error: " + path + ": " + reason + "!";
        return false;
    };
    if (met.count == 0) {
        return fail("the map holds no tile layer");
    }
    if (met.matching == 0) {
        return fail("the map holds no tile layer named " + quotedName(layerName) +
                    " (its tile layers: " + namesText(met) + ")");
    }
    if (met.matching > 1) {
        return fail(layerName.empty() ? "the map holds " + std::to_string(met.count) + " tile layers (" +
                                            namesText(met) + "): choose one with -l LAYER"
                                      : "the map holds " + std::to_string(met.matching) +
                                            " tile layers named " + quotedName(layerName));
    }
    const LayerFound& found = met.chosen;
    const std::string which = "tile layer " + quotedName(found.name);
    // A layer without a size of its own takes the map's, as Tiled writes them equal.
    uint32_t width = 0;
    uint32_t height = 0;
    const std::string& widthText = found.widthText.empty() ? mapWidthText : found.widthText;
    const std::string& heightText = found.heightText.empty() ? mapHeightText : found.heightText;
    if (!readUnsigned(widthText, width) || !readUnsigned(heightText, height) || width == 0 || height == 0 ||
        width > 65535 || height > 65535 || uint64_t{width} * height > (uint64_t{1} << 24)) {
        return fail(which + " has no usable size (width \"" + widthText.substr(0, 20) + "\", height \"" +
                    heightText.substr(0, 20) + "\")");
    }
    if (found.chunked) {
        return fail(which + " is stored in chunks, as infinite maps are: make it a fixed-size map");
    }
    if (!found.hasData) {
        return fail(which + " holds no data");
    }
    const size_t count = size_t{width} * height;
    std::vector<uint32_t> gids;
    std::string reason;
    if (!layerGids(found, count, gids, reason)) {
        return fail(which + ": " + reason);
    }
    layer.name = found.name;
    layer.width = static_cast<int32_t>(width);
    layer.height = static_cast<int32_t>(height);
    layer.cells.assign(count, 0);
    for (size_t i = 0; i < count; ++i) {
        const uint32_t gid = gids[i];
        // What is wrong with the tile, after its place.
        const auto tileFault = [&](const std::string& what) {
            std::string fault = which;
            fault += ": the tile at (";
            fault += std::to_string(i % width);
            fault += ',';
            fault += std::to_string(i / width);
            fault += ") ";
            fault += what;
            return fail(fault);
        };
        if ((gid & 0xF0000000u) != 0) {
            return tileFault("is flipped or rotated; a map cell holds a metatile as it is drawn");
        }
        if (gid == 0) {
            continue;
        }
        if (!haveFirstGid) {
            return tileFault("has gid " + std::to_string(gid) + " but the map has no tileset");
        }
        if (gid < firstGid) {
            return tileFault("has gid " + std::to_string(gid) + ", below the first tileset's firstgid " +
                             std::to_string(firstGid));
        }
        const uint32_t id = gid - firstGid;
        if (id > 255) {
            return tileFault("is tile " + std::to_string(id) + ", above 255: a map cell holds 0 to 255");
        }
        layer.cells[i] = static_cast<uint8_t>(id);
    }
    layer.width = static_cast<int32_t>(width);
    error.clear();
    return true;
}

// A property as written: its name, its type (empty for a string) and its value as text.
struct PropertyFound {
    std::string name;
    std::string type;
    std::string value;
};

// A tile of the first tileset that has properties.
struct TileFound {
    std::string id;
    std::vector<PropertyFound> properties;
};

// An object of an object layer: its id, its type (Tiled's type, or class in later versions), its position
// and, for a tile object (drawn from its bottom-left corner), its height.
struct ObjectFound {
    std::string id;
    std::string type;
    std::string x;
    std::string y;
    std::string height;
    bool tileObject = false;
    std::vector<PropertyFound> properties;
};

// Everything the flags and objects are made of, as either form of map gives it.
struct ExtrasFound {
    std::string tileWidth;
    std::string tileHeight;
    std::vector<PropertyFound> tilesetProperties;
    std::vector<TileFound> tiles;
    int32_t objectLayers = 0;
    std::vector<PropertyFound> layerProperties; // every object layer's, in order
    std::vector<ObjectFound> objects;
};

// A decimal number as Tiled writes positions ("24", "-3", "24.5", "1e2"); false for anything else.
bool readPosition(const std::string& text, double& value) {
    if (text.empty() || text.size() > 40) {
        return false;
    }
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return end == text.c_str() + text.size() && std::isfinite(value) && std::fabs(value) < 1e9;
}

// The space-separated words of a property's value.
std::vector<std::string> wordsOfValue(const std::string& value) {
    std::vector<std::string> words;
    std::string word;
    for (const char c : value + " ") {
        if (isSpace(c)) {
            if (!word.empty()) {
                words.push_back(word);
            }
            word.clear();
        } else {
            word += c;
        }
    }
    return words;
}

// The flags and objects of a map whose tile layer is width x height cells, from what was found.
bool takeExtras(const ExtrasFound& found, const std::string& path, int32_t width, int32_t height,
                TiledExtras& extras, std::string& error) {
    const auto fail = [&](const std::string& reason) {
        error = "error: " + path + ": " + reason + "!";
        return false;
    };
    extras = TiledExtras{};
    // Flags: the names the tileset's property gives, in order, then any other a tile names.
    const auto addFlag = [&](const std::string& name, const std::string& where) {
        for (const std::string& known : extras.flags.names) {
            if (known == name) {
                return true;
            }
        }
        if (const std::string problem = flagNameProblem(extras.flags.names, name); !problem.empty()) {
            return fail(where + ": " + problem);
        }
        extras.flags.names.push_back(name);
        return true;
    };
    for (const PropertyFound& property : found.tilesetProperties) {
        if (property.name != tiledFlagsProperty) {
            continue; // the tileset's own properties are the user's
        }
        extras.hasFlags = true;
        for (const std::string& name : wordsOfValue(property.value)) {
            if (!addFlag(name,
                         "the tileset's property \"flags\" (\"" + property.value.substr(0, 80) + "\")")) {
                return false;
            }
        }
    }
    for (const TileFound& tile : found.tiles) {
        uint32_t id = 0;
        if (!readUnsigned(tile.id, id) || id >= static_cast<uint32_t>(flaggedMetatileLimit)) {
            if (tile.properties.empty()) {
                continue; // a tile without flags: nothing to keep
            }
            return fail("tile \"" + tile.id.substr(0, 20) + "\" has properties, but a flagged tile is 0 to " +
                        std::to_string(flaggedMetatileLimit - 1));
        }
        for (const PropertyFound& property : tile.properties) {
            const std::string where = "tile " + std::to_string(id) + "'s property \"" + property.name + "\"";
            if (property.type != "bool") {
                return fail(where + " is " +
                            (property.type.empty() ? "a string" : "of type " + property.type) +
                            ", not a bool flag");
            }
            if (property.value != "true" && property.value != "false") {
                return fail(where + " has the value \"" + property.value.substr(0, 20) +
                            "\", not true or false");
            }
            extras.hasFlags = true;
            if (!addFlag(property.name, where)) {
                return false;
            }
            if (property.value == "true") {
                size_t k = 0;
                while (extras.flags.names[k] != property.name) {
                    ++k;
                }
                extras.flags.bits[id] = static_cast<uint8_t>(extras.flags.bits[id] | (1U << k));
            }
        }
    }
    // Objects: the types the layers' property gives, in order, then any other an object has.
    extras.hasObjects = found.objectLayers > 0;
    LevelObjects& objects = extras.objects;
    const auto typeNumber = [&](const std::string& name) {
        for (size_t i = 0; i < objects.types.size(); ++i) {
            if (objects.types[i] == name) {
                return static_cast<int32_t>(i);
            }
        }
        return -1;
    };
    const auto addType = [&](const std::string& name, const std::string& where) {
        if (typeNumber(name) >= 0) {
            return true;
        }
        if (!isObjectTypeName(name)) {
            return fail(where + ": \"" + name.substr(0, 40) +
                        "\" is no type name (a letter or _, then letters, digits and _)");
        }
        if (static_cast<int32_t>(objects.types.size()) == objectTypeLimit) {
            return fail(where + ": type " + name + " is one too many: at most " +
                        std::to_string(objectTypeLimit) + " types");
        }
        objects.types.push_back(name);
        return true;
    };
    for (const PropertyFound& property : found.layerProperties) {
        if (property.name != tiledTypesProperty) {
            continue;
        }
        for (const std::string& name : wordsOfValue(property.value)) {
            if (!addType(name, "the object layer's property \"types\"")) {
                return false;
            }
        }
    }
    if (!found.objects.empty()) {
        uint32_t tileWidth = 0;
        uint32_t tileHeight = 0;
        if (!readUnsigned(found.tileWidth, tileWidth) || !readUnsigned(found.tileHeight, tileHeight) ||
            tileWidth == 0 || tileHeight == 0) {
            return fail("the map's tile size (tilewidth \"" + found.tileWidth.substr(0, 20) +
                        "\", tileheight \"" + found.tileHeight.substr(0, 20) +
                        "\") cannot place its objects");
        }
        for (const ObjectFound& entry : found.objects) {
            const std::string which = "object " + entry.id.substr(0, 20);
            if (entry.type.empty()) {
                return fail(which + " has no type (its Type, or Class, is our object type)");
            }
            if (!addType(entry.type, which)) {
                return false;
            }
            MapObject object;
            object.type = typeNumber(entry.type);
            double x = 0;
            double y = 0;
            double objectHeight = tileHeight;
            if (!readPosition(entry.x.empty() ? "0" : entry.x, x) ||
                !readPosition(entry.y.empty() ? "0" : entry.y, y) ||
                (entry.tileObject && !entry.height.empty() && !readPosition(entry.height, objectHeight))) {
                return fail(which + " (" + entry.type + ") has no usable position (x \"" +
                            entry.x.substr(0, 20) + "\", y \"" + entry.y.substr(0, 20) + "\")");
            }
            // A tile object stands on its y: its top is a height above.
            const double top = entry.tileObject ? y - objectHeight : y;
            const double column = std::floor(x / tileWidth);
            const double row = std::floor(top / tileHeight);
            if (column < 0 || row < 0 || column >= width || row >= height) {
                return fail(which + " (" + entry.type + ") at (" + entry.x.substr(0, 20) + "," +
                            entry.y.substr(0, 20) + ") pixels lies outside the " + std::to_string(width) +
                            " x " + std::to_string(height) + " map");
            }
            object.column = static_cast<int32_t>(column);
            object.row = static_cast<int32_t>(row);
            for (const PropertyFound& property : entry.properties) {
                int32_t n = -1;
                for (int32_t k = 0; k < objectNumberCount; ++k) {
                    n = property.name == "n" + std::to_string(k) ? k : n;
                }
                if (n < 0) {
                    return fail(which + " (" + entry.type + ") has the property \"" +
                                property.name.substr(0, 40) +
                                "\": an object's properties are its numbers n0 to n3");
                }
                uint32_t value = 0;
                if (!readUnsigned(property.value, value) || value > 255) {
                    return fail(which + " (" + entry.type + ")'s " + property.name + " is \"" +
                                property.value.substr(0, 20) + "\", not 0 to 255");
                }
                object.numbers[n] = static_cast<uint8_t>(value);
            }
            if (static_cast<int32_t>(objects.objects.size()) == objectLimit) {
                return fail(which + " is one too many: at most " + std::to_string(objectLimit) + " objects");
            }
            objects.objects.push_back(object);
        }
    }
    return true;
}
// The refusal of a file larger than the reader takes: the caller may have read only a little past the
// limit, so its size is not named.
std::string tooLargeText() {
    return "the file holds more than " + std::to_string(tmxFileLimit) + " bytes, more than a map is read at";
}

// Whether the text is UTF-16: a byte order mark, or a zero byte beside the first characters, as
// ASCII characters have in UTF-16.
bool isUtf16(const char* text, size_t size) {
    if (size < 2) {
        return false;
    }
    const auto first = static_cast<unsigned char>(text[0]);
    const auto second = static_cast<unsigned char>(text[1]);
    return (first == 0xFF && second == 0xFE) || (first == 0xFE && second == 0xFF) || first == 0 ||
           second == 0;
}

} // namespace

bool readTmxLayer(const char* text, size_t size, const std::string& path, const std::string& layerName,
                  TmxLayer& layer, std::string& error, TiledExtras* extras) {
    layer = TmxLayer{};
    const auto fail = [&](const std::string& reason) {
        error = "error: " + path + ": " + reason + "!";
        return false;
    };
    if (size > tmxFileLimit) {
        return fail(tooLargeText());
    }
    if (isUtf16(text, size)) {
        return fail("the file is UTF-16 text: save the map as UTF-8, as Tiled does");
    }
    Scanner scanner{text, size, 0, {}};
    std::vector<std::string> open; // the elements we are inside, outermost first
    LayersMet met;
    // The tile layer being scanned: the one to read (its data kept) or another (only checked).
    LayerFound other;
    LayerFound* current = &other;
    bool keeping = false;
    // Where the current tile layer's element stands in open; none outside one, or when it closed itself.
    constexpr size_t noLayer = ~size_t{0};
    size_t layerDepth = noLayer;
    bool sawMap = false;
    bool infinite = false;
    bool haveFirstGid = false;
    uint32_t firstGid = 0;
    std::string mapWidthText;
    std::string mapHeightText;
    std::vector<Attribute> attributes;
    ExtrasFound extrasFound;
    bool firstTilesetOpen = false; // inside the first tileset, whose tiles are the metatiles
    bool objectLayerOpen = false;  // inside an object layer of the map (not a tile's collision shapes)
    std::string* propertyContent = nullptr; // a property whose value is its text, while inside it
    // The element k levels above the one being read, or nothing.
    const auto ancestor = [&](size_t k) {
        return k < open.size() ? open[open.size() - 1 - k] : std::string();
    };
    const auto isLayerParent = [](const std::string& element) {
        return element == "map" || element == "group";
    };
    // Whether the scan is inside the <data> of the current tile layer (not of a layer nested elsewhere).
    const auto inData = [&]() {
        return layerDepth != noLayer && open.size() == layerDepth + 2 && open.back() == "data";
    };
    while (scanner.at < scanner.size) {
        const char c = scanner.text[scanner.at];
        if (c != '<') {
            const size_t start = scanner.at;
            while (scanner.at < scanner.size && scanner.text[scanner.at] != '<') {
                ++scanner.at;
            }
            if (inData() && keeping) {
                current->data.append(scanner.text + start, scanner.at - start);
            } else if (propertyContent != nullptr && !open.empty() && open.back() == "property") {
                propertyContent->append(scanner.text + start, scanner.at - start);
            }
            continue;
        }
        if (scanner.startsWith("<!--")) {
            if (!scanner.skipPast("-->")) {
                return fail("a comment is not closed");
            }
            continue;
        }
        if (scanner.startsWith("<![CDATA[")) {
            const size_t start = scanner.at + 9;
            if (!scanner.skipPast("]]>")) {
                return fail("a CDATA section is not closed");
            }
            if (inData() && keeping) {
                current->data.append(scanner.text + start, scanner.at - 3 - start);
            }
            continue;
        }
        if (scanner.startsWith("<?")) {
            if (!scanner.skipPast("?>")) {
                return fail("a processing instruction is not closed");
            }
            continue;
        }
        if (scanner.startsWith("<!")) {
            if (!scanner.skipPast(">")) {
                return fail("a declaration is not closed");
            }
            continue;
        }
        if (scanner.startsWith("</")) {
            scanner.at += 2;
            const std::string name = scanner.readName();
            scanner.skipSpaces();
            if (!scanner.startsWith(">")) {
                return fail("end tag </" + name + " is not closed");
            }
            ++scanner.at;
            if (open.empty() || open.back() != name) {
                return fail("end tag </" + name + "> does not match " +
                            (open.empty() ? std::string("any open element") : "<" + open.back() + ">"));
            }
            if (name == "tile" && open.size() == 3 && firstTilesetOpen && !extrasFound.tiles.empty() &&
                extrasFound.tiles.back().properties.empty()) {
                extrasFound.tiles.pop_back(); // a tile without properties has no flags to keep
            } else if (name == "tileset" && open.size() == 2) {
                firstTilesetOpen = false;
            } else if (name == "objectgroup" && isLayerParent(ancestor(1))) {
                objectLayerOpen = false;
            } else if (name == "property" && propertyContent != nullptr) {
                std::string decoded;
                if (!decodeEntities(*propertyContent, decoded)) {
                    return fail("a property's text holds an unknown entity");
                }
                *propertyContent = decoded;
                propertyContent = nullptr;
            }
            open.pop_back();
            if (open.size() == layerDepth) {
                layerDepth = noLayer;
            }
            continue;
        }
        ++scanner.at;
        const std::string name = scanner.readName();
        if (name.empty()) {
            return fail("a '<' starts no tag");
        }
        bool empty = false;
        if (!readAttributes(scanner, attributes, empty)) {
            return fail(scanner.failure + " (<" + name + ">)");
        }
        const std::string parent = open.empty() ? std::string() : open.back();
        if (open.empty() && name != "map") {
            return fail("the document is not a Tiled map: it starts with <" + name + ">, not <map>");
        }
        if (name == "map" && open.empty()) {
            if (sawMap) {
                return fail("the file holds more than one <map>");
            }
            sawMap = true;
            const std::string* value = findAttribute(attributes, "infinite");
            infinite = value != nullptr && *value != "0";
            if (const std::string* width = findAttribute(attributes, "width")) {
                mapWidthText = *width;
            }
            if (const std::string* height = findAttribute(attributes, "height")) {
                mapHeightText = *height;
            }
            if (const std::string* tileWidth = findAttribute(attributes, "tilewidth")) {
                extrasFound.tileWidth = *tileWidth;
            }
            if (const std::string* tileHeight = findAttribute(attributes, "tileheight")) {
                extrasFound.tileHeight = *tileHeight;
            }
        } else if (name == "tileset" && parent == "map" && !haveFirstGid) {
            const std::string* value = findAttribute(attributes, "firstgid");
            if (value == nullptr || !readUnsigned(*value, firstGid) || firstGid == 0) {
                return fail("the first tileset's firstgid \"" +
                            (value ? value->substr(0, 20) : std::string()) +
                            "\" is not a whole number of 1 or more");
            }
            haveFirstGid = true;
            firstTilesetOpen = !empty;
        } else if (name == "tile" && parent == "tileset" && firstTilesetOpen && !empty) {
            const std::string* value = findAttribute(attributes, "id");
            extrasFound.tiles.push_back({value != nullptr ? *value : std::string(), {}});
        } else if (name == "objectgroup" && isLayerParent(parent)) {
            ++extrasFound.objectLayers;
            objectLayerOpen = !empty;
        } else if (name == "object" && parent == "objectgroup" && objectLayerOpen &&
                   isLayerParent(ancestor(1))) {
            ObjectFound& object = extrasFound.objects.emplace_back();
            const auto attributeText = [&](const char* attribute) {
                const std::string* value = findAttribute(attributes, attribute);
                return value != nullptr ? *value : std::string();
            };
            object.id = attributeText("id");
            object.type = attributeText("type").empty() ? attributeText("class") : attributeText("type");
            object.x = attributeText("x");
            object.y = attributeText("y");
            object.height = attributeText("height");
            object.tileObject = findAttribute(attributes, "gid") != nullptr;
        } else if (name == "property" && parent == "properties") {
            // Whose property it is: the first tileset's, one of its tiles', an object layer's, an object's.
            std::vector<PropertyFound>* owner = nullptr;
            const std::string ownerName = ancestor(1);
            if (ownerName == "tileset" && firstTilesetOpen && open.size() == 3) {
                owner = &extrasFound.tilesetProperties;
            } else if (ownerName == "tile" && firstTilesetOpen && open.size() == 4 &&
                       !extrasFound.tiles.empty()) {
                owner = &extrasFound.tiles.back().properties;
            } else if (ownerName == "objectgroup" && objectLayerOpen && isLayerParent(ancestor(2))) {
                owner = &extrasFound.layerProperties;
            } else if (ownerName == "object" && objectLayerOpen && ancestor(2) == "objectgroup" &&
                       isLayerParent(ancestor(3)) && !extrasFound.objects.empty()) {
                owner = &extrasFound.objects.back().properties;
            }
            if (owner != nullptr) {
                PropertyFound& property = owner->emplace_back();
                const std::string* propertyName = findAttribute(attributes, "name");
                const std::string* type = findAttribute(attributes, "type");
                const std::string* value = findAttribute(attributes, "value");
                property.name = propertyName != nullptr ? *propertyName : std::string();
                property.type = type != nullptr ? *type : std::string();
                property.value = value != nullptr ? *value : std::string();
                // A value of several lines is written as the property's text.
                propertyContent = value == nullptr && !empty ? &property.value : nullptr;
            }
        } else if (name == "layer" && (parent == "map" || parent == "group")) {
            const std::string* value = findAttribute(attributes, "name");
            const std::string layerNameMet = value != nullptr ? *value : std::string();
            keeping = meetLayer(met, layerNameMet, layerName);
            current = keeping ? &met.chosen : &other;
            *current = LayerFound{};
            current->name = layerNameMet;
            if (const std::string* width = findAttribute(attributes, "width")) {
                current->widthText = *width;
            }
            if (const std::string* height = findAttribute(attributes, "height")) {
                current->heightText = *height;
            }
            layerDepth = empty ? noLayer : open.size();
        } else if (name == "data" && parent == "layer" && layerDepth != noLayer &&
                   open.size() == layerDepth + 1) {
            if (current->hasData) {
                return fail("tile layer " + quotedName(current->name) + " holds more than one <data>");
            }
            current->hasData = true;
            if (const std::string* value = findAttribute(attributes, "encoding")) {
                current->encoding = *value;
            }
            if (const std::string* value = findAttribute(attributes, "compression")) {
                current->compression = *value;
            }
        } else if (name == "tile" && inData() && keeping && !current->tileGidBad) {
            const std::string* value = findAttribute(attributes, "gid");
            uint32_t gid = 0;
            if (value != nullptr && !value->empty() && !readUnsigned(*value, gid)) {
                current->tileGidBad = true;
                current->badTileGid = value->substr(0, 20);
            }
            current->tileGids.push_back(gid);
        } else if (name == "chunk" && inData()) {
            current->chunked = true;
        }
        if (!empty) {
            if (open.size() >= 256) {
                return fail("elements are nested more than 256 deep");
            }
            open.push_back(name);
        }
    }
    if (!sawMap) {
        return fail("the file is not a Tiled map: it holds no <map>");
    }
    if (!open.empty()) {
        return fail("<" + open.back() + "> is not closed");
    }
    if (infinite) {
        return fail(
            "an infinite map cannot be read: make it a fixed-size map (Map Properties, Infinite off)");
    }
    return takeLayer(met, layerName, mapWidthText, mapHeightText, haveFirstGid, firstGid, path, layer,
                     error) &&
           (extras == nullptr || takeExtras(extrasFound, path, layer.width, layer.height, *extras, error));
}

namespace {

// A JSON value of a Tiled map: what the reader of .tmj files needs, no more.
struct JsonValue {
    enum class Kind : uint8_t { null, boolean, number, string, array, object } kind = Kind::null;
    std::string text; // a string's characters, a number as written, "true" or "false"
    std::vector<JsonValue> items;
    // An object's members, names and values side by side (a vector of pairs would hold the value's own
    // type before it is complete).
    std::vector<std::string> keys;
    std::vector<JsonValue> values;
    // An array's numbers, as written and joined by commas, kept apart from its other items (a value of
    // its own each would cost many times the bytes of a number), and whether it opens with one.
    std::string numbers;
    size_t numberCount = 0;
    bool startsWithNumber = false;
    // An array held other items than numbers that were not kept: after the first, all but tile layers and
    // groups.
    bool holdsOther = false;
    // Object layers of an array that held neither objects nor properties, counted and not kept.
    size_t bareObjectLayers = 0;
    bool isOfType(const char* type) const {
        const JsonValue* value = member("type");
        return value != nullptr && value->kind == Kind::string && value->text == type;
    }

    const JsonValue* member(const char* name) const {
        for (size_t k = 0; k < keys.size(); ++k) {
            if (keys[k] == name) {
                return &values[k];
            }
        }
        return nullptr;
    }
};

// A recursive-descent reader of one JSON document; failure says what was met where.
struct JsonReader {
    const char* text;
    size_t size;
    size_t at = 0;
    std::string failure;

    void skipSpaces() {
        while (at < size && (text[at] == ' ' || text[at] == '\t' || text[at] == '\n' || text[at] == '\r')) {
            ++at;
        }
    }
    bool fault(const std::string& what) {
        if (failure.empty()) {
            failure = what + " at byte " + std::to_string(at);
        }
        return false;
    }
    bool literal(const char* word) {
        const size_t length = std::strlen(word);
        if (size - at < length || std::memcmp(text + at, word, length) != 0) {
            return fault("the JSON is broken");
        }
        at += length;
        return true;
    }
    bool hex4(uint32_t& code) {
        code = 0;
        for (int i = 0; i < 4; ++i, ++at) {
            if (at >= size || !std::isxdigit(static_cast<unsigned char>(text[at]))) {
                return fault("a \\u escape is broken");
            }
            const char c = text[at];
            code = code * 16 + static_cast<uint32_t>(c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
        }
        return true;
    }
    bool string(std::string& out) {
        ++at; // the opening quote
        for (;;) {
            if (at >= size) {
                return fault("a string is not closed");
            }
            const char c = text[at++];
            if (c == '"') {
                return true;
            }
            if (c != '\\') {
                out += c;
                continue;
            }
            if (at >= size) {
                return fault("a string is not closed");
            }
            const char e = text[at++];
            const char* const escapes = "\"\"\\\\//b\bf\fn\nr\rt\t";
            const char* found = nullptr;
            for (const char* pair = escapes; *pair != '\0'; pair += 2) {
                found = *pair == e ? pair : found;
            }
            if (found != nullptr) {
                out += found[1];
                continue;
            }
            if (e != 'u') {
                return fault("a string holds an unknown escape");
            }
            uint32_t code = 0;
            if (!hex4(code)) {
                return false;
            }
            if (code >= 0xD800 && code < 0xDC00 && size - at >= 6 && text[at] == '\\' &&
                text[at + 1] == 'u') {
                at += 2;
                uint32_t low = 0;
                if (!hex4(low)) {
                    return false;
                }
                code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
            }
            appendUtf8(out, code);
        }
    }
    // The members a Tiled map is read for; others are read past and not kept.
    static bool wantedMember(const std::string& key) {
        static const char* const wanted[] = {
            "type",   "infinite", "width",    "height",      "tilesets",  "firstgid",   "layers",     "name",
            "chunks", "data",     "encoding", "compression", "tilewidth", "tileheight", "properties", "tiles",
            "id",     "value",    "objects",  "x",           "y",         "class",      "gid"};
        return std::any_of(std::begin(wanted), std::end(wanted),
                           [&](const char* name) { return key == name; });
    }
    // Whether an array's item after its first is kept: a tileset's tiles, an object layer's objects and
    // properties are each read; elsewhere only a tile layer, an object layer or a group can matter (a
    // tileset's first entry and an array's numbers are kept apart), so a file of a great many other items
    // costs no memory for them.
    static bool keptItem(const std::string& arrayKey, const JsonValue& item, size_t objectsKept) {
        if (arrayKey == "tiles") {
            return item.member("properties") != nullptr; // a tile without properties has no flags
        }
        if (arrayKey == "objects") {
            return objectsKept <= objectLimit; // one more than a map holds, for the refusal to name
        }
        if (arrayKey == "properties") {
            return true;
        }
        if (item.isOfType("objectgroup")) {
            return item.member("objects") != nullptr || item.member("properties") != nullptr;
        }
        return item.isOfType("tilelayer") || item.isOfType("group");
    }
    // Read one value into out; with keep false it is only checked, nothing of it kept. `memberName` is the
    // member's name the value is read for (empty for an array's item or the whole document).
    bool value(JsonValue& out, int depth, bool keep = true, const std::string& memberName = std::string()) {
        if (depth > 256) {
            return fault("values are nested more than 256 deep");
        }
        skipSpaces();
        if (at >= size) {
            return fault("the JSON ends early");
        }
        const char c = text[at];
        if (c == '{' || c == '[') {
            const bool object = c == '{';
            out.kind = object ? JsonValue::Kind::object : JsonValue::Kind::array;
            ++at;
            skipSpaces();
            if (at < size && text[at] == (object ? '}' : ']')) {
                ++at;
                return true;
            }
            for (;;) {
                skipSpaces();
                if (object) {
                    std::string key;
                    if (at >= size || text[at] != '"' || !string(key)) {
                        return fault("an object's key is not a string");
                    }
                    skipSpaces();
                    if (at >= size || text[at] != ':') {
                        return fault("a ':' is missing");
                    }
                    ++at;
                    if (keep && wantedMember(key)) {
                        out.keys.push_back(std::move(key));
                        out.values.emplace_back();
                        if (!value(out.values.back(), depth + 1, true, out.keys.back())) {
                            return false;
                        }
                    } else {
                        JsonValue skipped;
                        if (!value(skipped, depth + 1, false)) {
                            return false;
                        }
                    }
                } else {
                    JsonValue item;
                    if (!value(item, depth + 1, keep)) {
                        return false;
                    }
                    const bool first = out.items.empty() && out.numberCount == 0 && !out.holdsOther;
                    if (!keep) {
                        // nothing kept
                    } else if (item.kind == JsonValue::Kind::number) {
                        out.startsWithNumber = out.startsWithNumber || first;
                        out.numbers += out.numberCount++ == 0 ? "" : ",";
                        out.numbers += item.text;
                    } else if (first || keptItem(memberName, item, out.items.size())) {
                        out.items.push_back(std::move(item));
                    } else {
                        out.holdsOther = true;
                        out.bareObjectLayers += item.isOfType("objectgroup") ? 1 : 0;
                    }
                }
                skipSpaces();
                if (at < size && text[at] == ',') {
                    ++at;
                    continue;
                }
                if (at < size && text[at] == (object ? '}' : ']')) {
                    ++at;
                    return true;
                }
                return fault(at >= size ? "the JSON ends early"
                             : object   ? "a ',' or '}' is missing"
                                        : "a ',' or ']' is missing");
            }
        }
        if (c == '"') {
            out.kind = JsonValue::Kind::string;
            return string(out.text);
        }
        if (c == 't' || c == 'f') {
            out.kind = JsonValue::Kind::boolean;
            out.text = c == 't' ? "true" : "false";
            return literal(c == 't' ? "true" : "false");
        }
        if (c == 'n') {
            return literal("null");
        }
        const size_t start = at;
        while (at < size && std::strchr("+-0123456789.eE", text[at]) != nullptr && text[at] != '\0') {
            ++at;
        }
        if (at == start) {
            return fault("the JSON is broken");
        }
        out.kind = JsonValue::Kind::number;
        out.text.assign(text + start, at - start);
        return true;
    }
};

// The text of a member as the TMX reader holds attributes: a number as written, empty when absent.
std::string memberText(const JsonValue& object, const char* name) {
    const JsonValue* value = object.member(name);
    return value != nullptr && value->kind != JsonValue::Kind::array && value->kind != JsonValue::Kind::object
               ? value->text
               : std::string();
}

// The tile layers of a layers array, groups' layers in their place, met; a reason when one is broken.
bool collectTmjLayers(const JsonValue& list, const std::string& layerName, LayersMet& met,
                      std::string& reason) {
    for (const JsonValue& entry : list.items) {
        const std::string type = memberText(entry, "type");
        if (type == "group") {
            if (const JsonValue* inner = entry.member("layers")) {
                if (!collectTmjLayers(*inner, layerName, met, reason)) {
                    return false;
                }
            }
            continue;
        }
        if (type != "tilelayer") {
            continue;
        }
        LayerFound found;
        found.name = memberText(entry, "name");
        const JsonValue* data = entry.member("data");
        if (data != nullptr && data->kind == JsonValue::Kind::array &&
            (!data->items.empty() || data->holdsOther)) {
            reason = "tile layer " + quotedName(found.name) + ": its data holds a value that is not a number";
            return false;
        }
        if (!meetLayer(met, found.name, layerName)) {
            continue;
        }
        found.widthText = memberText(entry, "width");
        found.heightText = memberText(entry, "height");
        found.chunked = entry.member("chunks") != nullptr;
        found.hasData = data != nullptr;
        if (data != nullptr && data->kind == JsonValue::Kind::array) {
            // Numbers: the same as CSV data.
            found.encoding = "csv";
            found.data = data->numbers;
        } else if (data != nullptr && data->kind == JsonValue::Kind::string) {
            found.encoding = memberText(entry, "encoding");
            found.encoding = found.encoding.empty() ? "base64" : found.encoding;
            found.compression = memberText(entry, "compression");
            found.data = data->text;
        }
        met.chosen = std::move(found);
    }
    return true;
}

// The properties array of a JSON owner as the TMX reader holds them: a value's text as written.
void collectTmjProperties(const JsonValue& owner, std::vector<PropertyFound>& properties) {
    const JsonValue* list = owner.member("properties");
    if (list == nullptr) {
        return;
    }
    for (const JsonValue& entry : list->items) {
        PropertyFound& property = properties.emplace_back();
        property.name = memberText(entry, "name");
        property.type = memberText(entry, "type");
        property.value = memberText(entry, "value");
        // Tiled's JSON names a string's type; TMX leaves it out.
        property.type = property.type == "string" ? std::string() : property.type;
    }
}

// The object layers of a layers array, groups' in their place: their properties and objects.
void collectTmjObjects(const JsonValue& list, ExtrasFound& found) {
    found.objectLayers += static_cast<int32_t>(list.bareObjectLayers);
    for (const JsonValue& entry : list.items) {
        const std::string type = memberText(entry, "type");
        if (type == "group") {
            if (const JsonValue* inner = entry.member("layers")) {
                collectTmjObjects(*inner, found);
            }
            continue;
        }
        if (type != "objectgroup") {
            continue;
        }
        ++found.objectLayers;
        collectTmjProperties(entry, found.layerProperties);
        const JsonValue* objects = entry.member("objects");
        if (objects == nullptr) {
            continue;
        }
        for (const JsonValue& item : objects->items) {
            ObjectFound& object = found.objects.emplace_back();
            object.id = memberText(item, "id");
            object.type =
                memberText(item, "type").empty() ? memberText(item, "class") : memberText(item, "type");
            object.x = memberText(item, "x");
            object.y = memberText(item, "y");
            object.height = memberText(item, "height");
            object.tileObject = item.member("gid") != nullptr;
            collectTmjProperties(item, object.properties);
        }
    }
}

} // namespace

bool isTmjText(const char* text, size_t size) {
    size_t at = 0;
    while (at < size && (text[at] == ' ' || text[at] == '\t' || text[at] == '\n' || text[at] == '\r')) {
        ++at;
    }
    return at < size && text[at] == '{';
}

bool readTmjLayer(const char* text, size_t size, const std::string& path, const std::string& layerName,
                  TmxLayer& layer, std::string& error, TiledExtras* extras) {
    layer = TmxLayer{};
    const auto fail = [&](const std::string& reason) {
        error = "error: " + path + ": " + reason + "!";
        return false;
    };
    if (size > tmxFileLimit) {
        return fail(tooLargeText());
    }
    JsonReader reader{text, size, 0, {}};
    JsonValue map;
    if (!reader.value(map, 0)) {
        return fail(reader.failure);
    }
    reader.skipSpaces();
    if (reader.at != size) {
        return fail("the JSON goes on after the map, at byte " + std::to_string(reader.at));
    }
    if (map.kind != JsonValue::Kind::object || memberText(map, "type") != "map") {
        return fail("the file is not a Tiled map: its JSON has no \"type\": \"map\"");
    }
    if (memberText(map, "infinite") == "true") {
        return fail(
            "an infinite map cannot be read: make it a fixed-size map (Map Properties, Infinite off)");
    }
    bool haveFirstGid = false;
    uint32_t firstGid = 0;
    if (const JsonValue* tilesets = map.member("tilesets");
        tilesets != nullptr && (!tilesets->items.empty() || tilesets->numberCount > 0)) {
        const std::string value =
            tilesets->startsWithNumber ? std::string() : memberText(tilesets->items.front(), "firstgid");
        if (!readUnsigned(value, firstGid) || firstGid == 0) {
            return fail("the first tileset's firstgid \"" + value.substr(0, 20) +
                        "\" is not a whole number of 1 or more");
        }
        haveFirstGid = true;
    }
    LayersMet met;
    std::string reason;
    if (const JsonValue* list = map.member("layers");
        list != nullptr && !collectTmjLayers(*list, layerName, met, reason)) {
        return fail(reason);
    }
    if (!takeLayer(met, layerName, memberText(map, "width"), memberText(map, "height"), haveFirstGid,
                   firstGid, path, layer, error)) {
        return false;
    }
    if (extras == nullptr) {
        return true;
    }
    ExtrasFound found;
    found.tileWidth = memberText(map, "tilewidth");
    found.tileHeight = memberText(map, "tileheight");
    if (const JsonValue* tilesets = map.member("tilesets"); tilesets != nullptr && !tilesets->items.empty()) {
        const JsonValue& first = tilesets->items.front();
        collectTmjProperties(first, found.tilesetProperties);
        if (const JsonValue* tiles = first.member("tiles")) {
            for (const JsonValue& tile : tiles->items) {
                TileFound& entry = found.tiles.emplace_back();
                entry.id = memberText(tile, "id");
                collectTmjProperties(tile, entry.properties);
            }
        }
    }
    if (const JsonValue* list = map.member("layers")) {
        collectTmjObjects(*list, found);
    }
    return takeExtras(found, path, layer.width, layer.height, *extras, error);
}
