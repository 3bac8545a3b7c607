/*
 * Opens an existing file with the caller's access and sharing, returning it as an owning handle.
 */
#include "TestSupport/HeldFile.h"

namespace TestSupport {

Framework::ScopedFile HoldFile(const std::filesystem::path& path, DWORD access, DWORD share)
{
    return Framework::ScopedFile(
        ::CreateFileW(path.wstring().c_str(), access, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
}

}
