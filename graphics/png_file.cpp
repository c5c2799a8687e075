// Writing a bitmap as a PNG file, through the shared writer (pngwrite/png_writer.h).
#include "graphics/png_file.h"

#include "png_writer.h"

#include <cstdio>
#include <cstring>
#include <vector>

// Refuses a bitmap whose pixel count differs from width x height before the writer sees it;
// writePng reports success with an empty string.
bool writePngFile(const Bitmap& picture, const std::string& path) {
    if (picture.pixels.size() != static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height)) {
        return false;
    }
    return writePng(picture.pixels.data(), picture.width, picture.height, path).empty();
}

std::string encodePngBytes(const Bitmap& picture, std::string& png) {
    // Cleared first so a refused bitmap leaves png empty; on an encoder failure png still receives
    // whatever bytes the encoder put in bytes.
    png.clear();
    if (picture.pixels.size() != static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height)) {
        return "the picture's pixels do not fill its size";
    }
    std::vector<unsigned char> bytes;
    std::string failure = encodePng(picture.pixels.data(), picture.width, picture.height, bytes);
    png.assign(bytes.begin(), bytes.end());
    return failure;
}

bool mayWritePngOver(const std::string& path, std::string& error) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    // A path that cannot be opened is allowed, so the write itself reports why.
    if (file == nullptr) {
        return true;
    }
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    unsigned char head[8] = {};
    const size_t count = std::fread(head, 1, sizeof head, file);
    const bool readFailed = std::ferror(file) != 0; // a folder opens but cannot be read
    std::fclose(file);
    // An empty file or one that cannot be read is allowed; a nonempty file shorter than the 8-byte
    // signature, say 5 bytes, is refused because count is neither 0 nor 8.
    if (readFailed || count == 0 ||
        (count == sizeof head && std::memcmp(head, signature, sizeof head) == 0)) {
        return true;
    }
    error = "error: " + path + " exists and is not a PNG file: not written over!";
    return false;
}
