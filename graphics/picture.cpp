// Loading of tile sheet pictures: the shared picture reader, its indices and colours turned into pixels.
#include "graphics/graphics.h"

#include "picture.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// A file larger than this cannot hold a picture we accept in any form we read.
constexpr size_t maximumFileSize = size_t{1} << 30;

// The first bytes of a picture file hold its kind and its header: enough for every check made before the
// pixels are read (a BMP's headers take at most 138 bytes, a PNG's header chunk ends at byte 33).
constexpr size_t headLength = 4096;

// Opens path and reads its first bytes into head; the reason names the path.
std::FILE* openPicture(const std::string& path, std::vector<uint8_t>& head, std::string& reason) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        reason = path + ": " + std::strerror(errno);
        return nullptr;
    }
    head.resize(headLength);
    head.resize(std::fread(head.data(), 1, head.size(), file));
    if (std::ferror(file) != 0) {
        reason = path + ": read error";
        std::fclose(file);
        return nullptr;
    }
    return file;
}

// The header in the first bytes, checked: a file that is neither BMP nor PNG, or whose header is broken,
// is refused before the rest is read.
bool headerOf(const std::string& path, const std::vector<uint8_t>& head, PictureHeader& header,
              std::string& reason) {
    if (!readPictureHeader(head.data(), head.size(), header, reason)) {
        reason = path + ": " + reason;
        return false;
    }
    return true;
}

// The rest of the file after its first bytes, which bytes holds already.
bool readRest(const std::string& path, std::FILE* file, std::vector<uint8_t>& bytes, std::string& reason) {
    uint8_t block[65536];
    size_t got = 0;
    while ((got = std::fread(block, 1, sizeof block, file)) > 0) {
        if (bytes.size() + got > maximumFileSize) {
            char text[100];
            std::snprintf(text, sizeof text, ": file of more than %ld bytes is too large for a picture",
                          static_cast<long>(maximumFileSize));
            reason = path + text;
            return false;
        }
        bytes.insert(bytes.end(), block, block + got);
    }
    if (std::ferror(file) != 0) {
        reason = path + ": read error";
        return false;
    }
    return true;
}

} // namespace

bool readPictureSize(const std::string& path, int32_t& width, int32_t& height, std::string& reason) {
    width = 0;
    height = 0;
    std::vector<uint8_t> head;
    std::FILE* file = openPicture(path, head, reason);
    if (file == nullptr) {
        return false;
    }
    std::fclose(file);
    PictureHeader header;
    if (!headerOf(path, head, header, reason)) {
        return false;
    }
    width = header.width;
    height = header.height;
    return true;
}

bool loadPicture(const std::string& path, Bitmap& picture, std::string& reason) {
    picture = Bitmap{};
    std::vector<uint8_t> bytes;
    std::FILE* file = openPicture(path, bytes, reason);
    if (file == nullptr) {
        return false;
    }
    PictureHeader header;
    const bool read = headerOf(path, bytes, header, reason) && readRest(path, file, bytes, reason);
    std::fclose(file);
    if (!read) {
        return false;
    }
    Picture decoded;
    if (!decodePicture(bytes.data(), bytes.size(), decoded, reason)) {
        if (reason.rfind(path, 0) != 0) {
            reason = path + ": " + reason;
        }
        return false;
    }
    // The sheet shows colours only: alpha is dropped, and pixels an RLE picture skips are black.
    picture.width = decoded.header.width;
    picture.height = decoded.header.height;
    const size_t count = static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height);
    picture.pixels.resize(count);
    if (decoded.header.indexed) {
        for (size_t i = 0; i < count; ++i) {
            const bool skipped = !decoded.skipped.empty() && decoded.skipped[i] != 0;
            picture.pixels[i] = skipped ? 0u : decoded.palette[decoded.indices[i]] & 0x00FFFFFFu;
        }
    } else {
        for (size_t i = 0; i < count; ++i) {
            picture.pixels[i] = decoded.colours[i] & 0x00FFFFFFu;
        }
    }
    return true;
}
