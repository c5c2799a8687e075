// Which file a stream is: the script redirected from a file, or a terminal.
#include "file_identity.h"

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

// Whether the script is the file at path: standard input redirected from it.
bool scriptIsFile(std::FILE* script, const char* path) {
#if defined(_WIN32)
    // On Windows the stream's descriptor maps to an OS handle. Only a disk file has an identity to
    // compare, so an invalid handle, a pipe or a console answers false at once.
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(script)));
    BY_HANDLE_FILE_INFORMATION scriptInfo;
    if (handle == INVALID_HANDLE_VALUE || GetFileType(handle) != FILE_TYPE_DISK ||
        !GetFileInformationByHandle(handle, &scriptInfo)) {
        return false;
    }
    // Path is opened with no access rights, only to read its identity. The share flags keep the
    // open from failing while another handle holds the file, and FILE_FLAG_BACKUP_SEMANTICS lets a
    // directory open too.
    HANDLE file = CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    BY_HANDLE_FILE_INFORMATION fileInfo;
    const bool known = GetFileInformationByHandle(file, &fileInfo) != 0;
    CloseHandle(file);
    // Two handles name the same file when the volume serial number and both halves of the file
    // index match.
    return known && fileInfo.dwVolumeSerialNumber == scriptInfo.dwVolumeSerialNumber &&
           fileInfo.nFileIndexHigh == scriptInfo.nFileIndexHigh &&
           fileInfo.nFileIndexLow == scriptInfo.nFileIndexLow;
#else
    struct stat scriptInfo {};
    struct stat fileInfo {};
    // Elsewhere it is the same file when device and inode match, and only a regular file counts,
    // so a pipe or terminal on standard input gives false.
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
