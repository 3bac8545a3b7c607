#pragma once
// The page's Import command once the user has chosen the old-syntax file: the conversion into the
// shown file, with the file that was there kept as "<name>.bak" and put back when it fails.
#include <windows.h>

#include <string>

namespace Orvane { namespace Quillon {

// Keeps target as target + ".bak" (only a target that is not there goes without one), runs the
// converter on "chosen" "target" and waits for it. A converter that could not start, failed or
// wrote nothing leaves target as it was: the backup is moved back, or the empty file it left is
// removed. Every failure is told in an error box over owner; one whose backup cannot be put back
// names where the previous file now is.
void ImportOldSyntaxFile(HWND owner, const std::wstring& converter, const std::wstring& chosen,
                         const std::wstring& target);

}}
