// Reading the source picture: every pixel becomes a pen, every row is packed into packedPicture.
#include "source_picture.h"
#include "auto_palette.h"
#include "format_text.h"
#include "packing.h"
#include "palette_choice.h"
#include "plus.h"
#include "screen_mode.h"

#include "picture.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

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

// A colour is far from the pen it became when its squared RGB distance to the pen's firmware colour is
// more than 3 x 64 x 64: an error of more than 64 a channel, half the step between two firmware levels.
// Every colour lies within that distance of some firmware colour, so a colour beyond it from its pen is
// nearer a firmware colour the -p list does not hold: the list is most likely wrong. The small differences
// between the palettes that paint programs and emulators use for the firmware colours stay well inside.
constexpr std::int32_t farDistance = 3 * 64 * 64;

// The most colours far from every pen that a run names, one warning each.
constexpr std::size_t farColoursNamed = 3;

// What the pixels of one picture hold that its output cannot show, gathered while its rows are read.
struct PixelNotes {
    std::uint32_t indexPixels[256] = {};   // without -p: the pixels of each palette index
    std::vector<std::uint32_t> farColours; // with -p: the colours far from every pen, as first met
    bool moreFarColours = false;           // more far colours than farColoursNamed
};

// Notes a colour far from every pen at (x, y), once, as a warning.
void noteFarColour(Converter& converter, const ConverterSettings& settings, PixelNotes& notes,
                   std::uint32_t colour, std::int32_t x, std::int32_t y) {
    colour &= 0xFFFFFFu;
    for (std::uint32_t known : notes.farColours) {
        if (known == colour) {
            return;
        }
    }
    if (notes.farColours.size() == farColoursNamed) {
        notes.moreFarColours = true;
        return;
    }
    notes.farColours.push_back(colour);
    const std::int32_t pen = nearestPen(settings, colour | 0xFF000000u);
    const std::int32_t firmware = settings.penColours[pen];
    converter.warnings.push_back(formatText(
        "source %s: colour #%06X (first at x %d, y %d) is far from every -p colour: it became pen %d, "
        "firmware colour %d (#%06X)",
        settings.sourcePath, static_cast<unsigned>(colour), static_cast<int>(x), static_cast<int>(y),
        static_cast<int>(pen), static_cast<int>(firmware), static_cast<unsigned>(firmwareColour(firmware))));
}

// Whether a colour (0xAARRGGBB) becomes a pen far from it under -p; transparent pixels under -t never do.
bool isFarColour(const ConverterSettings& settings, std::uint32_t colour) {
    if ((settings.transparentPen >= 0 || settings.plusSprites) && colour >> 24 == 0) {
        return false;
    }
    if (settings.plusPalette) {
        return false; // the colours were chosen for the picture itself
    }
    const std::int32_t pen = nearestPen(settings, colour);
    return colourDistance(colour, firmwareColour(settings.penColours[pen])) > farDistance;
}

// The warnings the notes give once the whole picture is read: palette indices past the mode's pens (only
// their low bits are packed), more colours far from every pen than were named.
void addPixelWarnings(Converter& converter, const ConverterSettings& settings, const PixelNotes& notes) {
    const std::int32_t pens = pensOfMode(settings.mode);
    std::uint32_t pixels = 0;
    std::string indices;
    std::int32_t firstIndex = -1;
    for (std::int32_t index = pens; index < 256; ++index) {
        if (notes.indexPixels[index] > 0) {
            pixels += notes.indexPixels[index];
            indices += formatText(indices.empty() ? "%d" : ", %d", static_cast<int>(index));
            firstIndex = firstIndex < 0 ? index : firstIndex;
        }
    }
    if (pixels > 0) {
        converter.warnings.push_back(formatText(
            "source %s: %u pixel%s use%s palette indices past mode %d's %d pens (%s): only the index's low "
            "bits count, so index %d becomes pen %d",
            settings.sourcePath, static_cast<unsigned>(pixels), pixels == 1 ? "" : "s",
            pixels == 1 ? "s" : "", static_cast<int>(settings.mode), static_cast<int>(pens), indices.c_str(),
            static_cast<int>(firstIndex), static_cast<int>(firstIndex & (pens - 1))));
    }
    if (notes.moreFarColours) {
        converter.warnings.push_back(
            formatText("source %s: more colours are far from every -p colour than the %d named",
                       settings.sourcePath, static_cast<int>(farColoursNamed)));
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
    const bool byColour = settings.penCount > 0;
    unsigned char penOfIndex[256];
    bool farIndex[256] = {};
    bool anyFarIndex = false;
    for (int i = 0; i < 256; ++i) {
        const std::uint32_t colour = i < picture.paletteSize ? picture.palette[i] : 0xFF000000u;
        penOfIndex[i] = static_cast<unsigned char>(byColour ? nearestPen(settings, colour) : i);
        farIndex[i] = byColour && isFarColour(settings, colour);
        anyFarIndex = anyFarIndex || farIndex[i];
    }
    if (!byColour && picture.header.indexed) {
        std::copy_n(picture.palette, 256, converter.sourcePalette);
        converter.sourcePaletteSize = picture.paletteSize;
    }
    PixelNotes notes;
    std::memset(converter.cacheUsed, 0, sizeof converter.cacheUsed);

    const std::int32_t width = picture.header.width;
    converter.pictureWidth = width;
    converter.pictureHeight = picture.header.height;
    converter.pictureBytes = packedRowLength(settings.mode, width);
    converter.pictureRows = picture.header.height;
    unsigned char* pens = converter.outputBuffer;
    // -d: every pixel's pen at once, since each one's error moves to its neighbours.
    std::vector<unsigned char> dithered;
    if (settings.dithering != Dithering::none) {
        const std::vector<std::uint32_t> colours = pictureColours(picture);
        std::uint32_t penColours[16];
        for (std::int32_t pen = 0; pen < settings.penCount; ++pen) {
            penColours[pen] = penRgb(settings, pen);
        }
        dithered = ditherPens(colours.data(), width, picture.header.height, penColours,
                              settings.plusPalette && settings.plusSprites ? 1 : 0, settings.penCount,
                              settings.dithering, settings.plusSprites ? 0 : settings.transparentPen);
    }
    for (std::int32_t row = 0; row < picture.header.height; ++row) {
        const std::size_t first = static_cast<std::size_t>(row) * static_cast<std::size_t>(width);
        if (!dithered.empty()) {
            std::copy_n(dithered.begin() + static_cast<std::ptrdiff_t>(first), width, pens);
        } else if (picture.header.indexed) {
            const std::uint8_t* indices = picture.indices.data() + first;
            for (std::int32_t x = 0; x < width; ++x) {
                pens[x] = penOfIndex[indices[x]];
            }
            // Pixels an RLE picture skips are pen 0, with or without -p.
            const std::uint8_t* skipped = picture.skipped.empty() ? nullptr : picture.skipped.data() + first;
            if (skipped != nullptr) {
                for (std::int32_t x = 0; x < width; ++x) {
                    pens[x] = skipped[x] != 0 ? 0 : pens[x];
                }
            }
            for (std::int32_t x = 0; x < width && (anyFarIndex || !byColour); ++x) {
                if (skipped != nullptr && skipped[x] != 0) {
                    continue;
                }
                if (!byColour) {
                    ++notes.indexPixels[indices[x]];
                } else if (farIndex[indices[x]]) {
                    noteFarColour(converter, settings, notes, picture.palette[indices[x]], x, row);
                }
            }
        } else {
            const std::uint32_t* colours = picture.colours.data() + first;
            for (std::int32_t x = 0; x < width; ++x) {
                const std::uint32_t colour = colours[x];
                const std::uint32_t slot = (colour * 0x9E3779B1u) >> 20;
                if (!converter.cacheUsed[slot] || converter.cachedColour[slot] != colour) {
                    converter.cacheUsed[slot] = true;
                    converter.cachedColour[slot] = colour;
                    converter.cachedPen[slot] = static_cast<unsigned char>(nearestPen(settings, colour));
                    if (isFarColour(settings, colour)) {
                        noteFarColour(converter, settings, notes, colour, x, row);
                    }
                }
                pens[x] = converter.cachedPen[slot];
            }
        }
        packRow(converter, mode, pens, width, converter.packedPicture[row]);
    }
    addPixelWarnings(converter, settings, notes);
    return {};
}

// The palette of an uncompressed 8-bit BMP with a full info header, for the preview: the entries after the
// info header that lie before the pixel data. header holds got bytes from file byte 14 on.
void readPlainPalette(Converter& converter, const unsigned char* header, std::size_t got) {
    const std::uint32_t headerSize =
        header[0] | header[1] << 8 | header[2] << 16 | static_cast<std::uint32_t>(header[3]) << 24;
    const std::uint32_t used = got >= 36 ? header[32] | header[33] << 8 | header[34] << 16 |
                                               static_cast<std::uint32_t>(header[35]) << 24
                                         : 0;
    const std::size_t stored = got > headerSize ? (got - headerSize) / 4 : 0;
    const std::size_t count = std::min<std::size_t>({used == 0 || used > 256 ? 256 : used, stored, 256});
    for (std::size_t i = 0; i < count; ++i) {
        const unsigned char* entry = header + headerSize + 4 * i;
        converter.sourcePalette[i] = 0xFF000000u | static_cast<std::uint32_t>(entry[2]) << 16 |
                                     static_cast<std::uint32_t>(entry[1]) << 8 | entry[0];
    }
    converter.sourcePaletteSize = static_cast<std::int32_t>(count);
}

// The plain reader of an uncompressed 8-bit BMP with a full info header, gfxcut's first and most common
// input. It stays beside the whole-file reader because its results are part of what gfxcut always did:
// it reads the file row by row (a truncated file fails at the row where it ends), takes only the low 16
// bits of the pixel data offset, width and height (and the sign of the full height), and does not look at
// the palette. infoHeader holds the file's bytes from 14 up to the pixel data.
std::string readPlainBmp(Converter& converter, const ConverterSettings& settings, std::FILE* source,
                         const unsigned char* infoHeader) {
    const std::int32_t mode = settings.mode;
    const char* sourceName = settings.sourcePath;
    std::int32_t width = infoHeader[4] | infoHeader[5] << 8;
    std::int32_t height = infoHeader[8] | infoHeader[9] << 8;
    // Only the low 16 bits of the width are read, but a negative one is named as it is.
    const auto fullWidth = static_cast<std::int32_t>(static_cast<std::uint32_t>(width) |
                                                     static_cast<std::uint32_t>(infoHeader[6]) << 16 |
                                                     static_cast<std::uint32_t>(infoHeader[7]) << 24);
    if (fullWidth < 0) {
        return formatText("source %s has a negative width: %d pixels", sourceName, fullWidth);
    }
    // A negative height, read from all 32 bits, marks rows stored top row first.
    bool topDown = false;
    auto fullHeight = static_cast<std::int32_t>(static_cast<std::uint32_t>(height) |
                                                static_cast<std::uint32_t>(infoHeader[10]) << 16 |
                                                static_cast<std::uint32_t>(infoHeader[11]) << 24);
    if (fullHeight < 0) {
        topDown = true;
        long long rows = -static_cast<long long>(fullHeight);
        if (rows > packedPictureRows) {
            return formatText("source %s is too tall: %lld rows, at most %d", sourceName, rows,
                              packedPictureRows);
        }
        height = static_cast<std::int32_t>(rows);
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
    PixelNotes notes;
    unsigned char* buffer = converter.outputBuffer;
    std::size_t stride = static_cast<std::size_t>((width + 3) & ~3);
    for (std::int32_t rowsRead = 0; rowsRead < height; ++rowsRead) {
        std::size_t got = std::fread(buffer, 1, stride, source);
        if (got < static_cast<std::size_t>(width)) {
            return formatText("source %s is truncated: its pixel data ends in row %d of %d", sourceName,
                              rowsRead + 1, height);
        }
        for (std::int32_t x = 0; x < width; ++x) {
            ++notes.indexPixels[buffer[x]];
        }
        std::int32_t row = topDown ? rowsRead : height - 1 - rowsRead;
        packRow(converter, mode, buffer, width, converter.packedPicture[row]);
    }
    addPixelWarnings(converter, settings, notes);
    return {};
}

} // namespace

std::int32_t nearestPen(const ConverterSettings& settings, std::uint32_t colour) {
    if (settings.transparentPen >= 0 && colour >> 24 == 0) {
        return settings.transparentPen;
    }
    if (settings.plusSprites && colour >> 24 == 0) {
        return 0; // a Plus sprite's transparent pen
    }
    if (settings.plusPalette) {
        return nearestPlusPen(settings.plusColours, settings.plusSprites ? 1 : 0, settings.penCount, colour);
    }
    return nearestFirmwarePen(settings.penColours, settings.penCount, colour);
}

std::string readSourcePicture(Converter& converter, const ConverterSettings& settings, std::FILE* source) {
    const char* sourceName = settings.sourcePath;
    // Past the picture the packed rows hold zeros, whatever an earlier run left there.
    std::memset(converter.packedPicture, 0, sizeof converter.packedPicture);
    converter.pictureWidth = converter.pictureHeight = 0;
    converter.pictureBytes = packedRowBytes;
    converter.pictureRows = packedPictureRows;
    converter.sourcePaletteSize = 0;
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

    // The info header and the palette, over the file header; file byte n is now buffer byte n - 14. Which
    // reader goes on is chosen here, once: the plain one for what it always read, the whole-file one for
    // every other BMP.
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
    readPlainPalette(converter, buffer, got);
    if (pixelOffset < 26) {
        // Too short a header for the height's upper half: only its low 16 bits count, as always.
        buffer[10] = buffer[11] = 0;
    }
    return readPlainBmp(converter, settings, source, buffer);
}
