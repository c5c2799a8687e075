// Writing a bitmap as a PNG file: through zlib at its fastest level where the build has zlib, otherwise
// through stb_image_write, compiled here once for both programs.
#include "png_file.h"

#include <cstdio>
#include <cstring>
#include <vector>

#if CPCTILES_HAVE_ZLIB
#include <zlib.h>
#else
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#endif

namespace {

#if CPCTILES_HAVE_ZLIB

void putBigEndian(std::vector<unsigned char>& bytes, uint32_t value) {
    for (const int shift : {24, 16, 8, 0}) {
        bytes.push_back(static_cast<unsigned char>(value >> shift));
    }
}

// One chunk: its length, type and data, and the CRC of type and data.
void putChunk(std::vector<unsigned char>& png, const char* type, const unsigned char* data, size_t size) {
    putBigEndian(png, static_cast<uint32_t>(size));
    const size_t typeAt = png.size();
    png.insert(png.end(), type, type + 4);
    if (size > 0) {
        png.insert(png.end(), data, data + size);
    }
    const uLong crc = crc32(0L, png.data() + typeAt, static_cast<uInt>(size + 4));
    putBigEndian(png, static_cast<uint32_t>(crc));
}

// The PNG file of an 8-bit RGB picture: rows without a filter, compressed at zlib's fastest level, which
// suits tile pictures (long runs and repeats) and takes a fraction of a thorough encoder's time. Rows are
// converted and compressed one at a time, straight into the file's bytes.
bool encodePng(const Bitmap& picture, std::vector<unsigned char>& png) {
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    png.assign(signature, signature + 8);
    std::vector<unsigned char> header;
    putBigEndian(header, static_cast<uint32_t>(picture.width));
    putBigEndian(header, static_cast<uint32_t>(picture.height));
    header.insert(header.end(), {8, 2, 0, 0, 0}); // 8 bits, RGB, deflate, adaptive filters, no interlace
    putChunk(png, "IHDR", header.data(), header.size());

    // The IDAT chunk: its length is filled in once the data is complete.
    const size_t lengthAt = png.size();
    putBigEndian(png, 0);
    png.insert(png.end(), {'I', 'D', 'A', 'T'});
    const size_t dataAt = png.size();
    z_stream stream{};
    if (deflateInit(&stream, 1) != Z_OK) {
        return false;
    }
    std::vector<unsigned char> row(1 + static_cast<size_t>(picture.width) * 3);
    std::vector<unsigned char> out(65536);
    bool ok = true;
    for (int32_t y = 0; y <= picture.height && ok; ++y) {
        const bool last = y == picture.height;
        if (!last) {
            const uint32_t* pixel = picture.pixels.data() + static_cast<size_t>(y) * picture.width;
            row[0] = 0; // filter type None
            for (int32_t x = 0; x < picture.width; ++x) {
                row[1 + 3 * x] = static_cast<unsigned char>(pixel[x] >> 16);
                row[2 + 3 * x] = static_cast<unsigned char>(pixel[x] >> 8);
                row[3 + 3 * x] = static_cast<unsigned char>(pixel[x]);
            }
        }
        stream.next_in = row.data();
        stream.avail_in = last ? 0 : static_cast<uInt>(row.size());
        // Compressed bytes come out through a small buffer and are added to the file's bytes.
        int result = Z_OK;
        do {
            stream.next_out = out.data();
            stream.avail_out = static_cast<uInt>(out.size());
            result = deflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
            png.insert(png.end(), out.begin(), out.end() - stream.avail_out);
        } while (result == Z_OK && (stream.avail_out == 0 || (last && result != Z_STREAM_END)));
        ok = last ? result == Z_STREAM_END : result == Z_OK || result == Z_BUF_ERROR;
    }
    deflateEnd(&stream);
    if (!ok) {
        return false;
    }
    const size_t dataSize = png.size() - dataAt;
    for (int i = 0; i < 4; ++i) {
        png[lengthAt + i] = static_cast<unsigned char>(dataSize >> (24 - 8 * i));
    }
    const uLong crc = crc32(0L, png.data() + dataAt - 4, static_cast<uInt>(dataSize + 4));
    putBigEndian(png, static_cast<uint32_t>(crc));
    putChunk(png, "IEND", nullptr, 0);
    return true;
}

#else

void appendBytes(void* context, void* data, int size) {
    auto* bytes = static_cast<std::vector<unsigned char>*>(context);
    const auto* first = static_cast<const unsigned char*>(data);
    bytes->insert(bytes->end(), first, first + size);
}

bool encodePng(const Bitmap& picture, std::vector<unsigned char>& png) {
    std::vector<unsigned char> rgb;
    rgb.reserve(picture.pixels.size() * 3);
    for (const uint32_t pixel : picture.pixels) {
        rgb.push_back(static_cast<unsigned char>(pixel >> 16));
        rgb.push_back(static_cast<unsigned char>(pixel >> 8));
        rgb.push_back(static_cast<unsigned char>(pixel));
    }
    return stbi_write_png_to_func(appendBytes, &png, picture.width, picture.height, 3, rgb.data(),
                                  picture.width * 3) != 0;
}

#endif

} // namespace

bool writePngFile(const Bitmap& picture, const std::string& path) {
    // The whole file is made in memory first: only then is the target opened.
    std::vector<unsigned char> png;
    if (picture.width < 1 || picture.height < 1 || !encodePng(picture, png)) {
        return false;
    }
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    const bool written = std::fwrite(png.data(), 1, png.size(), file) == png.size();
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        std::remove(path.c_str());
        return false;
    }
    return true;
}

bool mayWritePngOver(const std::string& path, std::string& error) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return true;
    }
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    unsigned char head[8] = {};
    const size_t count = std::fread(head, 1, sizeof head, file);
    const bool readFailed = std::ferror(file) != 0; // a folder opens but cannot be read
    std::fclose(file);
    if (readFailed || count == 0 ||
        (count == sizeof head && std::memcmp(head, signature, sizeof head) == 0)) {
        return true;
    }
    error = "error: " + path + " exists and is not a PNG file: not written over!";
    return false;
}
