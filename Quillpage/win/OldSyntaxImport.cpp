// Import's way from the chosen old-syntax file to the shown file: keep the file, convert, and put
// the site back as it was when the conversion fails. A conversion counts only when the converter
// ends with 0 and leaves a file that is not empty, since Import runs whatever program stands at
// the converter's path.
#include "OldSyntaxImport.h"

#include "ModuleText.h"
#include "resource.h"

#include <Framework/FileAttributes.h>
#include <Framework/FileRead.h>
#include <Framework/ShellStart.h>

namespace Orvane { namespace Quillon {

namespace {

const wchar_t kBackupSuffix[] = L".bak";
constexpr DWORD kMoveFlags = MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH;

// Whether a file that is not empty stands at path (not a folder).
bool HoldsAFile(const std::wstring& path)
{
    Framework::FileAttributes attributes;
    return Framework::QueryFileAttributes(path, attributes) == 0 && !attributes.IsDirectory() && attributes.size != 0;
}

}

void ImportOldSyntaxFile(HWND owner, const std::wstring& converter, const std::wstring& chosen,
                         const std::wstring& target)
{
    const std::wstring backup = target + kBackupSuffix;
    const bool savedOld = ::MoveFileExW(target.c_str(), backup.c_str(), kMoveFlags) != FALSE;
    // Only a file that is not there yet may be converted without a backup.
    if (!savedOld && !Framework::IsMissingFileError(::GetLastError())) {
        ShowModuleError(owner, IDS_IMPORT_NO_BACKUP);
        return;
    }
    DWORD exitCode = 0;
    const bool started =
        Framework::RunAndWait(owner, converter, L"\"" + chosen + L"\" \"" + target + L"\"", SW_SHOWNORMAL, exitCode);
    if (started && exitCode == 0 && HoldsAFile(target))
        return;
    if (savedOld) {
        if (!::MoveFileExW(backup.c_str(), target.c_str(), kMoveFlags)) {
            ShowModuleError(owner, IDS_IMPORT_NOT_RESTORED, backup);
            return;
        }
        ShowModuleError(owner, started ? IDS_IMPORT_FAILED : IDS_CANT_OPEN_CONVERTER);
        return;
    }
    // There was no file: what the converter left goes. A folder it made is not removed, and is
    // named like a file that cannot be.
    if (started && !::DeleteFileW(target.c_str()) && !Framework::IsMissingFileError(::GetLastError())) {
        ShowModuleError(owner, IDS_IMPORT_LEFT, target);
        return;
    }
    ShowModuleError(owner, started ? IDS_IMPORT_FAILED_NO_FILE : IDS_CANT_OPEN_CONVERTER);
}

}}
