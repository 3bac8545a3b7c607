/*
 * Fills a FileAttributes from one GetFileAttributesExW call, joining the halves of the size and of
 * the write time into single 64-bit numbers.
 */
#include "Framework/FileAttributes.h"

#include "Framework/SystemError.h"

namespace Framework {

namespace {

unsigned long long Combine(DWORD high, DWORD low) noexcept
{
    // The high word goes into the upper 32 bits: high 1 and low 5 give 4294967301.
    return (static_cast<unsigned long long>(high) << 32) | low;
}

}

DWORD QueryFileAttributes(const std::wstring& path, FileAttributes& attributes)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data))
        return LastErrorOr(ERROR_INVALID_FUNCTION);
    attributes.attributes = data.dwFileAttributes;
    attributes.size = Combine(data.nFileSizeHigh, data.nFileSizeLow);
    attributes.lastWriteTime = Combine(data.ftLastWriteTime.dwHighDateTime, data.ftLastWriteTime.dwLowDateTime);
    return 0;
}

}
