// Reading the source picture and packing its rows into screen bytes of modes 0, 1 and 2.
#include "converter.h"

#include "picture.h"

#include <cstring>
#include <vector>

namespace {

// Pixels packed into one byte, or 0 for a mode that packs nothing.
std::int32_t pixelsPerByte(std::int32_t mode) {
    switch (mode) {
    case 0:
        return 2;
    case 1:
        return 4;
    case 2:
        return 8;
    default:
        return 0;
    }
}

// For bits 7 down to 0 of a table entry: the bit of the index that goes there.
// Mode 0 index: p0 in bits 7-4, p1 in bits 3-0. Mode 1 index: p0 in bits 7-6 ... p3 in bits 1-0.
constexpr int mode0SourceBits[8] = {4, 0, 6, 2, 5, 1, 7, 3};
constexpr int mode1SourceBits[8] = {6, 4, 2, 0, 7, 5, 3, 1};

// Bytes that hold a picture's header: a PNG's signature and header chunk; a BMP's file header and its
// longest info header.
constexpr std::size_t pngHeaderBytes = 33;
constexpr std::size_t bmpHeaderBytes = 14 + 124;

// Reads from source until file holds size bytes or the source ends.
void readUpTo(std::FILE* source, std::vector<std::uint8_t>& file, std::size_t size) {
    const std::size_t had = file.size();
    if (had < size) {
        file.resize(size);
        file.resize(had + std::fread(file.data() + had, 1, size - had, source));
    }
}

// Squared RGB distance between two 0x..RRGGBB colours.
std::int32_t colourDistance(std::uint32_t a, std::uint32_t b) {
    std::int32_t sum = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const std::int32_t d =
            static_cast<std::int32_t>((a >> shift) & 255) - static_cast<std::int32_t>((b >> shift) & 255);
        sum += d * d;
    }
    return sum;
}

// Whether the info header read so far says the source is something other than an uncompressed 8-bit
// picture with a full info header (those keep the plain reader below): got bytes from file byte 14 on.
bool needsWholeReader(const unsigned char* header, std::size_t got) {
    const bool core = got >= 4 && (header[0] | header[1] << 8 | header[2] << 16 | header[3] << 24) == 12;
    const bool notEightBits = got >= 16 && (header[14] | header[15] << 8) != 8;
    const bool compressed = got >= 20 && (header[16] | header[17] | header[18] | header[19]) != 0;
    return core || notEightBits || compressed;
}

// Reads the rest of source after the bytes already in file, up to maximumSourceBytes. Returns why not.
std::string readRest(std::FILE* source, std::vector<std::uint8_t>& file, const char* sourceName) {
    std::uint8_t block[16384];
    for (;;) {
        const std::size_t got = std::fread(block, 1, sizeof block, source);
        if (static_cast<long>(file.size() + got) > maximumSourceBytes) {
            return formatText("source %s is too large for a picture: more than %ld bytes", sourceName,
                              maximumSourceBytes);
        }
        file.insert(file.end(), block, block + got);
        if (got < sizeof block) {
            return std::ferror(source) != 0 ? formatText("source %s cannot be read", sourceName)
                                            : std::string();
        }
    }
}

// The source as a whole file: its header checked against the settings and the limits before the rest is
// read, then decoded, every pixel turned into its pen and each row packed. file holds the bytes read so
// far.
std::string readWholePicture(Converter& converter, const ConverterSettings& settings, std::FILE* source,
                             std::vector<std::uint8_t>& file) {
    const char* sourceName = settings.sourcePath;
    const std::int32_t mode = settings.mode;
    PictureHeader header;
    std::string reason;
    bool headerRead = readPictureHeader(file.data(), file.size(), header, reason);
    // A header that the bytes so far cannot show is looked at again with the whole file.
    std::string failure = headerRead ? std::string() : readRest(source, file, sourceName);
    if (!failure.empty()) {
        return failure;
    }
    if (!headerRead && !readPictureHeader(file.data(), file.size(), header, reason)) {
        return formatText("source %s is not a usable picture: %s", sourceName, reason.c_str());
    }
    if (!header.indexed && settings.penCount == 0) {
        return formatText("source %s has %d bits per pixel and no palette: give the pens' colours with -p",
                          sourceName, header.bitsPerPixel);
    }
    if (header.height > packedPictureRows) {
        return formatText("source %s is too tall: %d rows, at most %d", sourceName, header.height,
                          packedPictureRows);
    }
    const std::int32_t rowLength = packedRowLength(mode, header.width);
    if (rowLength > packedRowBytes) {
        return formatText("source %s is too wide for mode %d: %d pixels pack into %d bytes a row, at most %d",
                          sourceName, mode, header.width, rowLength, packedRowBytes);
    }
    if (headerRead) {
        failure = readRest(source, file, sourceName);
        if (!failure.empty()) {
            return failure;
        }
    }
    Picture picture;
    if (!decodePicture(file.data(), file.size(), picture, reason)) {
        return formatText("source %s is not a usable picture: %s", sourceName, reason.c_str());
    }

    // The pen of every palette entry; entries the palette does not hold are black.
    unsigned char penOfIndex[256];
    for (int i = 0; i < 256; ++i) {
        const std::uint32_t colour = i < picture.paletteSize ? picture.palette[i] : 0xFF000000u;
        penOfIndex[i] = static_cast<unsigned char>(settings.penCount > 0 ? nearestPen(settings, colour) : i);
    }
    // Colours already met and their pens: real pictures hold few colours, so most pixels are found here.
    constexpr std::uint32_t cacheSize = 4096;
    static std::uint32_t cachedColour[cacheSize];
    static unsigned char cachedPen[cacheSize];
    static bool cacheUsed[cacheSize];
    std::memset(cacheUsed, 0, sizeof cacheUsed);

    const std::int32_t width = picture.header.width;
    converter.pictureWidth = width;
    converter.pictureHeight = picture.header.height;
    converter.pictureBytes = packedRowLength(settings.mode, width);
    converter.pictureRows = picture.header.height;
    unsigned char* pens = converter.outputBuffer;
    for (std::int32_t row = 0; row < picture.header.height; ++row) {
        const std::size_t first = static_cast<std::size_t>(row) * static_cast<std::size_t>(width);
        if (picture.header.indexed) {
            const std::uint8_t* indices = picture.indices.data() + first;
            for (std::int32_t x = 0; x < width; ++x) {
                pens[x] = penOfIndex[indices[x]];
            }
            // Pixels an RLE picture skips are pen 0, with or without -p.
            if (!picture.skipped.empty()) {
                for (std::int32_t x = 0; x < width; ++x) {
                    pens[x] = picture.skipped[first + static_cast<std::size_t>(x)] != 0 ? 0 : pens[x];
                }
            }
        } else {
            const std::uint32_t* colours = picture.colours.data() + first;
            for (std::int32_t x = 0; x < width; ++x) {
                const std::uint32_t colour = colours[x];
                const std::uint32_t slot = (colour * 0x9E3779B1u) >> 20;
                if (!cacheUsed[slot] || cachedColour[slot] != colour) {
                    cacheUsed[slot] = true;
                    cachedColour[slot] = colour;
                    cachedPen[slot] = static_cast<unsigned char>(nearestPen(settings, colour));
                }
                pens[x] = cachedPen[slot];
            }
        }
        packRow(converter, mode, pens, width, converter.packedPicture[row]);
    }
    return {};
}

} // namespace

std::int32_t packedRowLength(std::int32_t mode, std::int32_t width) {
    std::int32_t groupSize = pixelsPerByte(mode);
    return groupSize == 0 ? 0 : (width + groupSize - 1) / groupSize;
}

void buildPackTable(Converter& converter, std::int32_t mode) {
    if (mode != 0 && mode != 1) {
        return;
    }
    const int* sourceBits = mode == 0 ? mode0SourceBits : mode1SourceBits;
    for (int index = 0; index < 256; ++index) {
        int entry = 0;
        for (int k = 0; k < 8; ++k) {
            entry |= ((index >> sourceBits[k]) & 1) << (7 - k);
        }
        converter.packTable[index] = static_cast<unsigned char>(entry);
    }
}

void packRow(const Converter& converter, std::int32_t mode, const unsigned char* pixels, std::int32_t count,
             unsigned char* destination) {
    std::int32_t groupSize = pixelsPerByte(mode);
    if (groupSize == 0) {
        return;
    }
    // Whole groups straight from the row: one lookup (or one multiply in mode 2) a byte, no per-pixel loop.
    const std::int32_t wholeGroups = count > 0 ? count / groupSize : 0;
    const unsigned char* table = converter.packTable;
    if (mode == 0) {
        for (std::int32_t i = 0; i < wholeGroups; ++i) {
            const unsigned char* p = pixels + 2 * i;
            destination[i] = table[(p[0] & 15) << 4 | (p[1] & 15)];
        }
    } else if (mode == 1) {
        for (std::int32_t i = 0; i < wholeGroups; ++i) {
            const unsigned char* p = pixels + 4 * i;
            destination[i] = table[(p[0] & 3) << 6 | (p[1] & 3) << 4 | (p[2] & 3) << 2 | (p[3] & 3)];
        }
    } else {
        for (std::int32_t i = 0; i < wholeGroups; ++i) {
            // The low bit of each of the 8 pixels, at bits 0, 8, ..., 56 (the first pixel lowest); the
            // multiply moves pixel k's bit to bit 63 - k, every partial product on a bit of its own.
            std::uint64_t bits;
            std::memcpy(&bits, pixels + 8 * i, 8);
            bits &= 0x0101010101010101u;
            destination[i] = static_cast<unsigned char>((bits * 0x8040201008040201u) >> 56);
        }
    }
    pixels += wholeGroups * groupSize;
    count -= wholeGroups * groupSize;
    destination += wholeGroups;
    // The incomplete last group, if any, padded with zero pixels.
    for (std::int32_t first = 0; first < count; first += groupSize) {
        int p[8] = {}; // pixels past the end of the row pack as 0
        for (std::int32_t k = 0; k < groupSize && first + k < count; ++k) {
            p[k] = pixels[first + k];
        }
        int packed = 0;
        if (mode == 0) {
            packed = converter.packTable[(p[0] & 15) << 4 | (p[1] & 15)];
        } else if (mode == 1) {
            packed = converter.packTable[(p[0] & 3) << 6 | (p[1] & 3) << 4 | (p[2] & 3) << 2 | (p[3] & 3)];
        } else {
            for (int k = 0; k < 8; ++k) {
                packed |= (p[k] & 1) << (7 - k);
            }
        }
        *destination++ = static_cast<unsigned char>(packed);
    }
}

std::uint32_t firmwareColour(std::int32_t number) {
    constexpr std::uint32_t levels[3] = {0, 128, 255};
    const std::uint32_t red = levels[number / 3 % 3];
    const std::uint32_t green = levels[number / 9 % 3];
    const std::uint32_t blue = levels[number % 3];
    return red << 16 | green << 8 | blue;
}

std::int32_t nearestPen(const ConverterSettings& settings, std::uint32_t colour) {
    if (settings.transparentPen >= 0 && colour >> 24 == 0) {
        return settings.transparentPen;
    }
    std::int32_t best = 0;
    std::int32_t bestDistance = 0x7FFFFFFF;
    for (std::int32_t pen = 0; pen < settings.penCount; ++pen) {
        const std::int32_t distance = colourDistance(colour, firmwareColour(settings.penColours[pen]));
        if (distance < bestDistance) {
            best = pen;
            bestDistance = distance;
        }
    }
    return best;
}

std::string readSourcePicture(Converter& converter, std::int32_t mode, std::FILE* source,
                              const char* sourceName) {
    ConverterSettings settings;
    settings.mode = mode;
    settings.sourcePath = sourceName;
    return readSourcePicture(converter, settings, source);
}

std::string readSourcePicture(Converter& converter, const ConverterSettings& settings, std::FILE* source) {
    const std::int32_t mode = settings.mode;
    const char* sourceName = settings.sourcePath;
    unsigned char* buffer = converter.outputBuffer;

    // The file header: only the low half of the pixel data offset is used.
    std::size_t got = std::fread(buffer, 1, 14, source);
    if (std::ferror(source) != 0) {
        return "cannot open source"; // a folder opens but cannot be read
    }
    if (got < 14) {
        return formatText("source %s is not a usable picture: %d bytes are too short for its headers",
                          sourceName, static_cast<int>(got));
    }
    std::vector<std::uint8_t> file(buffer, buffer + 14);
    const PictureFormat format = pictureFormat(buffer, 14);
    if (format == PictureFormat::unknown) {
        return formatText("source %s is not a picture: neither a BMP nor a PNG file", sourceName);
    }
    if (format == PictureFormat::png) {
        readUpTo(source, file, pngHeaderBytes);
        return readWholePicture(converter, settings, source, file);
    }
    std::int32_t pixelOffset = buffer[10] | buffer[11] << 8;
    if (settings.penCount > 0) {
        readUpTo(source, file, bmpHeaderBytes);
        return readWholePicture(converter, settings, source, file); // the pens need the palette's colours
    }
    if (pixelOffset < 24) {
        return formatText("source %s is not a usable picture: pixel data offset %d is below 24", sourceName,
                          pixelOffset);
    }

    // The info header and the palette, over the file header; file byte n is now buffer byte n - 14.
    std::size_t headerRest = static_cast<std::size_t>(pixelOffset - 14);
    got = std::fread(buffer, 1, headerRest, source);
    if (needsWholeReader(buffer, got)) {
        file.insert(file.end(), buffer, buffer + got);
        return readWholePicture(converter, settings, source, file);
    }
    if (got < headerRest) {
        return formatText(
            "source %s is not a usable picture: it ends at byte %d, before its pixel data at byte %d",
            sourceName, static_cast<int>(14 + got), pixelOffset);
    }
    std::int32_t width = buffer[4] | buffer[5] << 8;
    std::int32_t height = buffer[8] | buffer[9] << 8;
    // A negative height, read from all 32 bits, marks rows stored top row first.
    bool topDown = false;
    if (pixelOffset >= 26) {
        auto fullHeight = static_cast<std::int32_t>(static_cast<std::uint32_t>(height) |
                                                    static_cast<std::uint32_t>(buffer[10]) << 16 |
                                                    static_cast<std::uint32_t>(buffer[11]) << 24);
        if (fullHeight < 0) {
            topDown = true;
            long long rows = -static_cast<long long>(fullHeight);
            if (rows > packedPictureRows) {
                return formatText("source %s is too tall: %lld rows, at most %d", sourceName, rows,
                                  packedPictureRows);
            }
            height = static_cast<std::int32_t>(rows);
        }
    }
    if (height > packedPictureRows) {
        return formatText("source %s is too tall: %d rows, at most %d", sourceName, height,
                          packedPictureRows);
    }
    std::int32_t rowLength = packedRowLength(mode, width);
    if (rowLength > packedRowBytes) {
        return formatText("source %s is too wide for mode %d: %d pixels pack into %d bytes a row, at most %d",
                          sourceName, mode, width, rowLength, packedRowBytes);
    }

    converter.pictureWidth = width;
    converter.pictureHeight = height;
    converter.pictureBytes = rowLength;
    converter.pictureRows = height;

    // Stored rows are padded to a multiple of 4 bytes; the last row may lack its pad bytes.
    std::size_t stride = static_cast<std::size_t>((width + 3) & ~3);
    for (std::int32_t rowsRead = 0; rowsRead < height; ++rowsRead) {
        got = std::fread(buffer, 1, stride, source);
        if (got < static_cast<std::size_t>(width)) {
            return formatText("source %s is truncated: its pixel data ends in row %d of %d", sourceName,
                              rowsRead + 1, height);
        }
        std::int32_t row = topDown ? rowsRead : height - 1 - rowsRead;
        packRow(converter, mode, buffer, width, converter.packedPicture[row]);
    }
    return {};
}
