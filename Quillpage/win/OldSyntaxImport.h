#pragma once
// The page's Import command once the user has chosen the old-syntax file: the conversion into the
// shown file, with the file that was there kept as "<name>.bak", and the site left as it was when
// the conversion fails.
#include <windows.h>

#include <string>

namespace Orvane { namespace Quillon {

// Keeps target as target + ".bak" (only a target that is not there goes without one), runs the
// converter on "chosen" "target" and waits for it. A converter that could not start, failed or
// wrote nothing leaves the site as it was: the backup is moved back over whatever the converter
// wrote, or, where there was no file before, whatever the converter left is removed. Every
// failure is told in an error box over owner; one whose way back fails names the file that is not
// as it was: the backup that could not be put back, or what the converter left.
void ImportOldSyntaxFile(HWND owner, const std::wstring& converter, const std::wstring& chosen,
                         const std::wstring& target);

}}
