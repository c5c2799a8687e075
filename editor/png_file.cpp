// Writing a bitmap as a PNG file through stb_image_write, compiled here once for both programs.
#include "png_file.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

void appendBytes(void* context, void* data, int size) {
    auto* bytes = static_cast<std::vector<unsigned char>*>(context);
    const auto* first = static_cast<const unsigned char*>(data);
    bytes->insert(bytes->end(), first, first + size);
}

} // namespace

bool writePngFile(const Bitmap& picture, const std::string& path) {
    std::vector<unsigned char> rgb;
    rgb.reserve(picture.pixels.size() * 3);
    for (const uint32_t pixel : picture.pixels) {
        rgb.push_back(static_cast<unsigned char>(pixel >> 16));
        rgb.push_back(static_cast<unsigned char>(pixel >> 8));
        rgb.push_back(static_cast<unsigned char>(pixel));
    }
    // The whole file is made in memory first: only then is the target opened.
    std::vector<unsigned char> png;
    if (stbi_write_png_to_func(appendBytes, &png, picture.width, picture.height, 3, rgb.data(),
                               picture.width * 3) == 0) {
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
