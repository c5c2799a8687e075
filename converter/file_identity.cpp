// Which file a path or a stream is: two paths of one file, the script redirected from a file, a terminal.
#include "file_identity.h"

#include <filesystem>

#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <io.h>
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

// Whether two paths name the same file: the files themselves compared (device and inode, or the volume and
// file index on Windows), so that links and "./" spellings count; two paths of which neither exists yet
// are compared as whole absolute paths.
bool sameFile(const char* first, const char* second) {
    std::error_code code;
    if (std::filesystem::equivalent(first, second, code)) {
        return true;
    }
    if (std::filesystem::exists(first, code) || std::filesystem::exists(second, code)) {
        return false;
    }
    const auto whole = [](const char* path) {
        std::error_code ignored;
        return std::filesystem::weakly_canonical(std::filesystem::absolute(path, ignored), ignored);
    };
    return whole(first) == whole(second);
}

// Whether the script is the file at path: standard input redirected from it.
bool scriptIsFile(std::FILE* script, const char* path) {
#if defined(_WIN32)
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(script)));
    BY_HANDLE_FILE_INFORMATION scriptInfo;
    if (handle == INVALID_HANDLE_VALUE || GetFileType(handle) != FILE_TYPE_DISK ||
        !GetFileInformationByHandle(handle, &scriptInfo)) {
        return false;
    }
    HANDLE file = CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    BY_HANDLE_FILE_INFORMATION fileInfo;
    const bool known = GetFileInformationByHandle(file, &fileInfo) != 0;
    CloseHandle(file);
    return known && fileInfo.dwVolumeSerialNumber == scriptInfo.dwVolumeSerialNumber &&
           fileInfo.nFileIndexHigh == scriptInfo.nFileIndexHigh &&
           fileInfo.nFileIndexLow == scriptInfo.nFileIndexLow;
#else
    struct stat scriptInfo {};
    struct stat fileInfo {};
    return fstat(fileno(script), &scriptInfo) == 0 && S_ISREG(scriptInfo.st_mode) &&
           stat(path, &fileInfo) == 0 && fileInfo.st_dev == scriptInfo.st_dev &&
           fileInfo.st_ino == scriptInfo.st_ino;
#endif
}

bool fromTerminal(std::FILE* script) {
#if defined(_WIN32)
    return _isatty(_fileno(script)) != 0;
#else
    return isatty(fileno(script)) != 0;
#endif
}
