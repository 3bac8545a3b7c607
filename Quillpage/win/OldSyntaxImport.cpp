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

// The size of the file at path; false for a folder and for a path that cannot be queried.
bool FileSize(const std::wstring& path, unsigned long long& size)
{
    Framework::FileAttributes attributes;
    if (Framework::QueryFileAttributes(path, attributes) != 0 || attributes.IsDirectory())
        return false;
    size = attributes.size;
    return true;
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
    unsigned long long size = 0;
    if (started && exitCode == 0 && FileSize(target, size) && size != 0)
        return;
    if (savedOld) {
        if (!::MoveFileExW(backup.c_str(), target.c_str(), kMoveFlags)) {
            ShowModuleError(owner, IDS_IMPORT_NOT_RESTORED, backup);
            return;
        }
    } else if (FileSize(target, size) && size == 0 && !::DeleteFileW(target.c_str()) &&
               !Framework::IsMissingFileError(::GetLastError())) {
        ShowModuleError(owner, IDS_IMPORT_EMPTY_LEFT, target);
        return;
    }
    ShowModuleError(owner, started ? IDS_IMPORT_FAILED : IDS_CANT_OPEN_CONVERTER);
}

}}
