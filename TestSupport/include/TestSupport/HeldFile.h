#pragma once
// A file held open as another program holds it while the code under test reads, writes, renames
// or deletes it.
#include <windows.h>

#include "Framework/Handles.h"

#include <filesystem>

namespace TestSupport {

// Opens an existing file with the access and sharing the other program asks for; null when the
// open failed (GetLastError tells why). The file is let go when the handle goes.
Framework::ScopedFile HoldFile(const std::filesystem::path& path, DWORD access, DWORD share);

}
