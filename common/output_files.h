// A run's outputs written whole or not at all: each built in memory, checked against the inputs and the
// other outputs, written to a temporary file beside its target, and renamed into place only when every
// one was written.
#pragma once

#include "file_error.h"

#include <cstddef>
#include <string>
#include <vector>

// One file a run writes.
struct OutputFile {
    std::string path;    // as the user gave it
    std::string bytes;   // the whole new content, or with append what goes after the current content
    bool append = false; // keep what the file holds now in front of bytes
};

// Whether two paths name one file: files that exist are compared as files (device and inode, or volume
// and file index on Windows), so that links and "./" spellings count; a path that does not exist yet is
// compared by its resolved absolute form (links followed), so "./new.h" and "new.h" are one file too.
bool sameFile(const std::string& first, const std::string& second);

// The first output that is one of the inputs or an earlier output: its index in outputs, and the index of
// the input (other < 0: input is set) or of the earlier output it is. output is -1 when none clash.
struct OutputClash {
    int output = -1;
    int input = -1;
    int other = -1;
};
OutputClash findOutputClash(const std::vector<std::string>& outputs, const std::vector<std::string>& inputs);

// The file a path finally names: symbolic links followed to their end, also a dangling one (to the name
// it points at). The path itself when it is no link or cannot be read.
std::string finalTarget(const std::string& path);

// Whether an output can be written at path, found before a run does its work: a file can be created beside
// the file it replaces (created exclusively and removed again), or the device or pipe it names opens for
// writing. Changes nothing.
FileError probeOutput(const std::string& path);

// Writes every output, in order: a temporary file created exclusively beside each target (for a link,
// beside the file it finally names), filled, flushed and given the permissions of the file it replaces;
// a device or pipe is written directly. A file we may not write is not replaced (its read-only mark
// stands), and no file is ever written in place. Only when all of them were written are the temporary files
// renamed over their targets, in the order given. On a failure no target has changed and the temporary
// files are removed; the error names the output's path as given, and failedOutput (when not null) its
// index. A rename that fails after others succeeded leaves the earlier outputs renamed.
FileError writeOutputs(const std::vector<OutputFile>& outputs, std::size_t* failedOutput = nullptr);
