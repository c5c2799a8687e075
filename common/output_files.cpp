// The output transaction: the one same-file check, temporary files beside the targets, renames at the end.
#include "output_files.h"

#include <cerrno>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#if defined(_WIN32)
#include <io.h>
#include <process.h>
#else
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

#if defined(_WIN32)
constexpr int createFlags = _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY;
constexpr int deviceFlags = _O_WRONLY | _O_BINARY;
int openFile(const char* path, int flags) {
    return _open(path, flags, _S_IREAD | _S_IWRITE);
}
int writeSome(int file, const char* bytes, std::size_t size) {
    return _write(file, bytes, static_cast<unsigned>(size > 0x40000000 ? 0x40000000 : size));
}
int flushFile(int file) {
    return _commit(file);
}
int closeFile(int file) {
    return _close(file);
}
int processId() {
    return _getpid();
}
bool mayWrite(const char* path) {
    return _access(path, 2) == 0;
}
#else
constexpr int createFlags = O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW;
constexpr int deviceFlags = O_WRONLY | O_CLOEXEC;
int openFile(const char* path, int flags) {
    return open(path, flags, 0666);
}
long writeSome(int file, const char* bytes, std::size_t size) {
    return write(file, bytes, size);
}
int flushFile(int file) {
    // A pipe or a terminal cannot be synced; that is no failure of the write.
    return fsync(file) == 0 || errno == EINVAL || errno == EROFS ? 0 : -1;
}
int closeFile(int file) {
    return close(file);
}
int processId() {
    return static_cast<int>(getpid());
}
bool mayWrite(const char* path) {
    return access(path, W_OK) == 0;
}
#endif

// Writes all of bytes to file; the system's error number, or 0.
int writeAll(int file, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const auto wrote = writeSome(file, bytes.data() + done, bytes.size() - done);
        if (wrote < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        if (wrote == 0) {
            return ENOSPC;
        }
        done += static_cast<std::size_t>(wrote);
    }
    return 0;
}

// The absolute form of a path that may not exist: its existing folders resolved, the rest lexically.
fs::path resolvedForm(const std::string& path) {
    std::error_code ignored;
    return fs::weakly_canonical(fs::absolute(finalTarget(path), ignored), ignored).lexically_normal();
}

// One output on its way: the file it lands on, and the temporary file written for it.
struct PendingOutput {
    std::string target;    // the file the output finally replaces (links followed)
    std::string temporary; // beside target; empty for a device or pipe written directly
    bool created = false;  // the temporary file exists and is ours to remove
};

void removeTemporaries(std::vector<PendingOutput>& pending) {
    for (PendingOutput& output : pending) {
        if (output.created) {
            std::error_code ignored;
            fs::remove(output.temporary, ignored);
            output.created = false;
        }
    }
}

// Creates a new temporary file beside target, never opening a name that exists; the open file, or -1 with
// errno set.
int createTemporary(const std::string& target, std::string& temporary) {
    static unsigned counter = 0;
    const fs::path place(target);
    for (int attempt = 0; attempt < 100; ++attempt) {
        ++counter;
        std::string name = ".";
        name.append(place.filename().string()).append(".").append(std::to_string(processId()));
        name.append("-").append(std::to_string(counter)).append(".saving");
        temporary = (place.parent_path() / name).string();
        const int file = openFile(temporary.c_str(), createFlags);
        if (file >= 0 || errno != EEXIST) {
            return file;
        }
    }
    errno = EEXIST;
    return -1;
}

} // namespace

std::string finalTarget(const std::string& path) {
    fs::path current(path);
    for (int hop = 0; hop < 40; ++hop) {
        std::error_code code;
        if (!fs::is_symlink(fs::symlink_status(current, code))) {
            break;
        }
        const fs::path next = fs::read_symlink(current, code);
        if (code) {
            break;
        }
        current = next.is_absolute() ? next : current.parent_path() / next;
    }
    return current.string();
}

bool sameFile(const std::string& first, const std::string& second) {
    std::error_code code;
    if (fs::equivalent(first, second, code)) {
        return true;
    }
    if (fs::exists(first, code) || fs::exists(second, code)) {
        return false;
    }
    return resolvedForm(first) == resolvedForm(second);
}

OutputClash findOutputClash(const std::vector<std::string>& outputs, const std::vector<std::string>& inputs) {
    for (std::size_t k = 0; k < outputs.size(); ++k) {
        if (outputs[k].empty()) {
            continue;
        }
        for (std::size_t i = 0; i < inputs.size(); ++i) {
            if (!inputs[i].empty() && sameFile(outputs[k], inputs[i])) {
                return {static_cast<int>(k), static_cast<int>(i), -1};
            }
        }
        for (std::size_t j = 0; j < k; ++j) {
            if (!outputs[j].empty() && sameFile(outputs[k], outputs[j])) {
                return {static_cast<int>(k), -1, static_cast<int>(j)};
            }
        }
    }
    return {};
}

FileError probeOutput(const std::string& path) {
    const std::string target = finalTarget(path);
    std::error_code code;
    const fs::file_status status = fs::status(target, code);
    if (fs::is_directory(status)) {
        FileError error = fileError(FileAction::create, path, EISDIR);
        error.note = "it is a folder";
        return error;
    }
    if (fs::exists(status) && !fs::is_regular_file(status)) {
        const int file = openFile(target.c_str(), deviceFlags);
        if (file < 0) {
            return fileError(FileAction::open, path, errno);
        }
        closeFile(file);
        return {};
    }
    if (fs::exists(status) && !mayWrite(target.c_str())) {
        return fileError(FileAction::create, path, errno);
    }
    std::string temporary;
    const int file = createTemporary(target, temporary);
    if (file < 0) {
        return fileError(FileAction::create, path, errno);
    }
    closeFile(file);
    fs::remove(temporary, code);
    return {};
}

FileError writeOutputs(const std::vector<OutputFile>& outputs, std::size_t* failedOutput) {
    std::vector<PendingOutput> pending(outputs.size());
    const auto fail = [&](std::size_t index, FileError error) {
        removeTemporaries(pending);
        if (failedOutput != nullptr) {
            *failedOutput = index;
        }
        return error;
    };
    // Every regular file first, into its temporary file.
    for (std::size_t k = 0; k < outputs.size(); ++k) {
        const OutputFile& output = outputs[k];
        PendingOutput& state = pending[k];
        state.target = finalTarget(output.path);
        std::error_code code;
        const fs::file_status status = fs::status(state.target, code);
        if (fs::is_directory(status)) {
            FileError error = fileError(FileAction::create, output.path, EISDIR);
            error.note = "it is a folder";
            return fail(k, error);
        }
        if (fs::exists(status) && !fs::is_regular_file(status)) {
            continue; // a device or pipe: written directly below
        }
        // A file we may not write stays as it is: renaming over it would get round its read-only mark.
        if (fs::exists(status) && !mayWrite(state.target.c_str())) {
            return fail(k, fileError(FileAction::create, output.path, errno));
        }
        std::string earlier;
        if (output.append && fs::exists(status)) {
            FileError error = readWholeFile(state.target, earlier);
            if (error.failed()) {
                error.path = output.path;
                return fail(k, error);
            }
        }
        const int file = createTemporary(state.target, state.temporary);
        if (file < 0) {
            FileError error = fileError(FileAction::create, output.path, errno);
            return fail(k, error);
        }
        state.created = true;
        int error = writeAll(file, earlier);
        if (error == 0) {
            error = writeAll(file, output.bytes);
        }
#if !defined(_WIN32)
        // The replaced file's permissions stay; a new file gets what the umask allows, as any new file.
        struct stat old {};
        if (error == 0 && fs::exists(status) && stat(state.target.c_str(), &old) == 0 &&
            fchmod(file, old.st_mode & 07777) != 0) {
            error = errno;
        }
#endif
        if (error == 0 && flushFile(file) != 0) {
            error = errno;
        }
        if (closeFile(file) != 0 && error == 0) {
            error = errno;
        }
        if (error != 0) {
            return fail(k, fileError(FileAction::write, output.path, error));
        }
    }
    // Devices and pipes, which cannot be replaced, once every regular file is ready.
    for (std::size_t k = 0; k < outputs.size(); ++k) {
        if (!pending[k].temporary.empty()) {
            continue;
        }
        const int file = openFile(pending[k].target.c_str(), deviceFlags);
        if (file < 0) {
            return fail(k, fileError(FileAction::open, outputs[k].path, errno));
        }
        int error = writeAll(file, outputs[k].bytes);
        if (closeFile(file) != 0 && error == 0) {
            error = errno;
        }
        if (error != 0) {
            return fail(k, fileError(FileAction::write, outputs[k].path, error));
        }
    }
    for (std::size_t k = 0; k < outputs.size(); ++k) {
        if (pending[k].temporary.empty()) {
            continue;
        }
        std::error_code code;
        fs::rename(pending[k].temporary, pending[k].target, code);
        if (code) {
            FileError error;
            error.action = FileAction::rename;
            error.path = outputs[k].path;
            error.reason = code;
            return fail(k, error);
        }
        pending[k].created = false;
    }
    return {};
}
