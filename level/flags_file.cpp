// The flags file beside the description: read when the level is, written only when its flags changed.
#include "level/files.h"

#include <string>
#include <system_error>
#include <vector>

bool loadMetatileFlags(Level& level, std::string& error) {
    level.flagsPath = flagsPathOf(level.descriptionPath);
    std::string text;
    const FileError fault = readWholeFile(level.flagsPath, text);
    if (fault.failed()) {
        if (fault.reason == std::errc::no_such_file_or_directory) {
            level.flags = MetatileFlags{};
            level.flagsInFile = level.flags;
            return true; // no flags file: no flags
        }
        error = "error: cannot " + std::string(fileActionVerb(fault.action)) + " " + level.flagsPath + "!\n" +
                fileErrorReason(fault);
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

std::string metatileFlagsFileText(const Level& level) {
    return metatileFlagsText(level.flags);
}
