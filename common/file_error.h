// One error value for every file operation of the libraries: what failed, on which path, and the system's
// reason; the programs word it into their lines.
#pragma once

#include <string>
#include <system_error>

// What was being done to the file when it failed.
enum class FileAction { none, open, read, write, create, rename };

struct FileError {
    FileAction action = FileAction::none; // none: nothing failed
    std::string path;                     // the file as it was given
    std::error_code reason;               // the system's reason (errno), or empty
    std::string note;                     // a reason of our own when the system gives none, or empty

    bool failed() const { return action != FileAction::none; }
};

// The error of action on path from a system error number (errno).
FileError fileError(FileAction action, const std::string& path, int error);

// The verb of an action, for "cannot <verb> ...": "open", "read", "write", "create", "rename".
const char* fileActionVerb(FileAction action);

// The reason in a few words: "it is a folder", "its folder x is not there", "not found", "no permission",
// "the disk is full", else the system's own text.
std::string fileErrorReason(const FileError& error);

// The whole line: "cannot <verb> <what> <path>: <reason>", what ("target", "map") left out when empty.
std::string fileErrorLine(const FileError& error, const char* what);

// Reads the whole file at path into bytes.
FileError readWholeFile(const std::string& path, std::string& bytes);
