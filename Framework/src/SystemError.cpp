/*
 * Thin wrappers over GetLastError and FormatMessageW.
 */
#include "Framework/SystemError.h"

#include "Framework/Handles.h"

namespace Framework {

DWORD LastErrorOr(DWORD fallback) noexcept
{
    const DWORD error = ::GetLastError();
    // A zero last error after a failed call becomes fallback, so a nonzero fallback keeps the
    // failure from reading as success.
    return error ? error : fallback;
}

std::wstring SystemErrorText(DWORD code)
{
    wchar_t* buffer = nullptr;
    DWORD length = ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                        FORMAT_MESSAGE_IGNORE_INSERTS,
                                    nullptr, code, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT),
                                    reinterpret_cast<LPWSTR>(&buffer), 0, nullptr);
    ScopedLocal owner(buffer);
    if (!length || !buffer)
        return std::wstring();
    std::wstring text(buffer, length);
    // System texts end in a line break; a text ending in \r\n loses both characters.
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r'))
        text.pop_back();
    return text;
}

}
