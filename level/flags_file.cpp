// The flags file beside the description: read when the level is, written only when its flags changed.
#include "level/files.h"

#include <cerrno>
#include <cstdio>
#include <string>
#include <system_error>
#include <vector>

bool loadMetatileFlags(Level& level, std::string& error) {
    level.flagsPath = flagsPathOf(level.descriptionPath);
    std::FILE* file = std::fopen(level.flagsPath.c_str(), "rb");
    if (file == nullptr) {
        if (errno == ENOENT) {
            level.flags = MetatileFlags{};
            level.flagsInFile = level.flags;
            return true; // no flags file: no flags
        }
        error = "error: cannot open " + level.flagsPath + "!\n" +
                std::error_code(errno, std::generic_category()).message();
        return false;
    }
    std::string text;
    char buffer[4096];
    size_t count = 0;
    while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        text.append(buffer, count);
    }
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) {
        error = "error: cannot read " + level.flagsPath + "!";
        return false;
    }
    MetatileFlags flags;
    if (!readMetatileFlags(text, level.flagsPath, flags, error)) {
        return false;
    }
    level.flags = flags;
    level.flagsInFile = flags;
    return true;
}

bool metatileFlagsChanged(const Level& level) {
    return level.flags != level.flagsInFile;
}

bool writeMetatileFlags(Level& level) {
    if (!metatileFlagsChanged(level)) {
        return true;
    }
    const std::string text = metatileFlagsText(level.flags);
    if (!writeFileSafely(level.flagsPath, std::vector<uint8_t>(text.begin(), text.end()))) {
        return false;
    }
    level.flagsInFile = level.flags;
    return true;
}
