// Helpers of the fuzz targets: readers that take a path get the input through a scratch file.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

// A file of this process in the scratch folder ($TMPDIR, else /tmp), rewritten with each input.
inline std::string scratchPath(const char* name) {
    const char* folder = std::getenv("TMPDIR");
    std::string path = folder != nullptr && *folder != '\0' ? folder : "/tmp";
    return path + "/cpctiles-fuzz-" + std::to_string(getpid()) + "-" + name;
}

inline void writeScratch(const std::string& path, const uint8_t* data, size_t size) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        std::abort(); // the fuzzer's own set-up failed: better stop than fuzz nothing
    }
    if (size > 0 && std::fwrite(data, 1, size, file) != size) {
        std::abort();
    }
    std::fclose(file);
}

// Removes the scratch file when the fuzzer exits normally.
struct ScratchFile {
    std::string path;
    explicit ScratchFile(const char* name) : path(scratchPath(name)) {}
    ~ScratchFile() { std::remove(path.c_str()); }
};

// A BMP sheet of 8-bit pixels, each 8 x 8 piece of its own palette index and colour.
inline std::vector<uint8_t> pieceSheetBmp(int width, int height) {
    const int offset = 14 + 40 + 256 * 4;
    std::vector<uint8_t> file(static_cast<size_t>(offset + width * height), 0);
    auto put32 = [&](size_t at, uint32_t value) {
        for (int i = 0; i < 4; ++i) {
            file[at + i] = static_cast<uint8_t>(value >> (8 * i));
        }
    };
    file[0] = 'B';
    file[1] = 'M';
    put32(2, static_cast<uint32_t>(file.size()));
    put32(10, offset);
    put32(14, 40);
    put32(18, width);
    put32(22, height);
    file[26] = 1;
    file[28] = 8;
    for (uint32_t i = 0; i < 256; ++i) {
        put32(54 + 4 * i, i * 0x010203u);
    }
    for (int i = 0; i < width * height; ++i) {
        file[offset + i] = static_cast<uint8_t>((i % width) / 8 + 8 * ((i / width) / 8));
    }
    return file;
}

// Take a length-prefixed part of the input; a short input gives what there is.
inline std::pair<const uint8_t*, size_t> takePart(const uint8_t*& data, size_t& size) {
    size_t length = 0;
    if (size >= 2) {
        length = data[0] | data[1] << 8;
        data += 2;
        size -= 2;
    } else {
        data += size;
        size = 0;
    }
    length = length < size ? length : size;
    const std::pair<const uint8_t*, size_t> part{data, length};
    data += length;
    size -= length;
    return part;
}
