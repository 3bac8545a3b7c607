#pragma once
// One attribute query of a file or folder by its wide path, without opening it: what it is, its
// size and its last-write time.
#include <windows.h>

#include <string>

namespace Framework {

struct FileAttributes {
    DWORD attributes = 0;                  // FILE_ATTRIBUTE_ flags
    unsigned long long size = 0;           // in bytes
    unsigned long long lastWriteTime = 0;  // the FILETIME as one number
    bool IsDirectory() const noexcept { return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }
};

// 0 and the path's attributes, or the system error code (IsMissingFileError of FileRead.h tells a
// path that does not exist); attributes are left as they were on failure.
DWORD QueryFileAttributes(const std::wstring& path, FileAttributes& attributes);

}
