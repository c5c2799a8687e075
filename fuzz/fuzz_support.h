// Helpers of the fuzz targets: readers that take a path get the input through a scratch file.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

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
