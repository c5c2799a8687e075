// The file error value's words: the action's verb and the system's reason in a few words.
#include "file_error.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>

FileError fileError(FileAction action, const std::string& path, int error) {
    FileError result;
    result.action = action;
    result.path = path;
    // The generic category keeps the value comparable with errno constants such as ENOENT in
    // fileErrorReason.
    result.reason = std::error_code(error, std::generic_category());
    return result;
}

const char* fileActionVerb(FileAction action) {
    switch (action) {
    case FileAction::open:
        return "open";
    case FileAction::read:
        return "read";
    case FileAction::write:
        return "write";
    case FileAction::create:
        return "create";
    case FileAction::rename:
        return "rename";
    case FileAction::none:
        break;
    }
    // none, and any value outside the named cases, gives "use".
    return "use";
}

std::string fileErrorReason(const FileError& error) {
    // A note of our own wins over every system reason.
    if (!error.note.empty()) {
        return error.note;
    }
    std::error_code ignored;
    // The path is tested now, not when it failed; a failing test counts as not a folder, and a
    // rename error is never worded as a folder.
    if (error.action != FileAction::rename && std::filesystem::is_directory(error.path, ignored)) {
        return "it is a folder";
    }
    if (!error.reason) {
        return "unknown reason";
    }
    const int code = error.reason.value();
    if (code == ENOENT) {
        // For example, "out/a.map" with no out folder gives "its folder out is not there"; a bare
        // name has an empty parent and gives "not found".
        const std::filesystem::path folder = std::filesystem::path(error.path).parent_path();
        if (!folder.empty() && !std::filesystem::is_directory(folder, ignored)) {
            return "its folder " + folder.string() + " is not there";
        }
        return "not found";
    }
    if (code == EACCES || code == EPERM) {
        return "no permission";
    }
    if (code == ENOSPC) {
        return "the disk is full";
    }
    if (code == EISDIR) {
        return "it is a folder";
    }
    // Any other code is worded by the system's own message.
    return error.reason.message();
}

std::string fileErrorLine(const FileError& error, const char* what) {
    std::string line = "cannot ";
    line.append(fileActionVerb(error.action)).append(" ");
    // A null or empty what is left out: "cannot open x.map: not found".
    if (what != nullptr && *what != '\0') {
        line.append(what).append(" ");
    }
    line.append(error.path).append(": ").append(fileErrorReason(error));
    return line;
}

FileError readWholeFile(const std::string& path, std::string& bytes) {
    // Cleared first, so after a read error bytes holds only what came before it.
    bytes.clear();
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return fileError(FileAction::open, path, errno);
    }
    char buffer[1 << 14];
    std::size_t got;
    // Chunks of 16 KiB until fread returns 0, at the end or on an error; ferror then tells the two
    // apart.
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        bytes.append(buffer, got);
    }
    const bool failed = std::ferror(file) != 0;
    // errno is taken before fclose, which may change it.
    const int error = errno;
    std::fclose(file);
    return failed ? fileError(FileAction::read, path, error) : FileError{};
}
