#pragma once
// System error codes and their texts.
#include <windows.h>

#include <string>

namespace Framework {

// The calling thread's last error code, or fallback where a failed call left none: a failure
// still counts as one.
DWORD LastErrorOr(DWORD fallback) noexcept;

// The system's message text for an error code (default language), without a trailing line break.
std::wstring SystemErrorText(DWORD code);

}
