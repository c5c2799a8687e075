// Loading of tile sheet pictures: the shared picture reader, its indices and colours turned into pixels.
#include "graphics/graphics.h"

#include "picture.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// A file larger than this cannot hold a picture we accept in any form we read.
constexpr long maximumFileSize = 1L << 30;

bool readFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& reason) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        reason = path + ": " + std::strerror(errno);
        return false;
    }
    bool ok = std::fseek(file, 0, SEEK_END) == 0;
    const long size = ok ? std::ftell(file) : -1;
    ok = ok && size >= 0 && std::fseek(file, 0, SEEK_SET) == 0;
    if (!ok) {
        reason = path + ": cannot find the file's length";
    } else if (size > maximumFileSize) {
        char text[100];
        std::snprintf(text, sizeof text, ": file of %ld bytes is too large for a picture", size);
        reason = path + text;
        ok = false;
    } else {
        bytes.resize(static_cast<size_t>(size));
        if (std::fread(bytes.data(), 1, bytes.size(), file) != bytes.size()) {
            reason = path + ": read error";
            ok = false;
        }
    }
    std::fclose(file);
    return ok;
}

} // namespace

bool loadPicture(const std::string& path, Bitmap& picture, std::string& reason) {
    picture = Bitmap{};
    std::vector<uint8_t> bytes;
    if (!readFile(path, bytes, reason)) {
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
