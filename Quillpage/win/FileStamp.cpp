/*
 * Takes a file's stamp from its folder's directory listing, so the file itself is never opened.
 * StampFile splits the path at its last separator, and FindInFolder lists that folder in batches
 * until an entry's name matches without regard to case. When the folder cannot be listed,
 * StampFile falls back to an attribute query by name, which leaves id and changeTime at 0. A stamp
 * that neither step could settle stays Unknown.
 */
#include "FileStamp.h"

#include <windows.h>

#include <Framework/FileAttributes.h>
#include <Framework/FileRead.h>
#include <Framework/Handles.h>

#include <vector>

namespace Orvane { namespace Quillon {

namespace {

// Room for the listing of many entries at a time; FILE_ID_BOTH_DIR_INFO needs 8-byte alignment.
constexpr std::size_t kListingWords = 8 * 1024;

// Found: the stamp is filled in. NotThere: the listing ended without the name, or the folder
// itself is missing. NotListed: the folder could not be opened or listed, so the caller falls
// back.
enum class Listed { Found, NotThere, NotListed };

// Looks for name in the listing of folder; stamp takes what the listing says of it.
Listed FindInFolder(const std::wstring& folder, const std::wstring& name, FileStamp& stamp)
{
    // FILE_FLAG_BACKUP_SEMANTICS is what lets CreateFileW open a folder. Sharing read, write and
    // delete keeps this handle from blocking other programs' renames in the folder.
    Framework::ScopedFile listing(::CreateFileW(folder.c_str(), FILE_LIST_DIRECTORY,
                                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!listing)
        return Framework::IsMissingFileError(::GetLastError()) ? Listed::NotThere : Listed::NotListed;
    std::vector<unsigned long long> buffer(kListingWords);
    const DWORD bytes = static_cast<DWORD>(buffer.size() * sizeof(buffer[0]));
    // The Restart class starts the listing at its first entry. Each later call asks for the plain
    // class and goes on from the previous batch.
    FILE_INFO_BY_HANDLE_CLASS part = FileIdBothDirectoryRestartInfo;
    while (::GetFileInformationByHandleEx(listing.Get(), part, buffer.data(), bytes)) {
        part = FileIdBothDirectoryInfo;
        const unsigned char* at = reinterpret_cast<const unsigned char*>(buffer.data());
        for (;;) {
            const FILE_ID_BOTH_DIR_INFO& entry = *reinterpret_cast<const FILE_ID_BOTH_DIR_INFO*>(at);
            // FileNameLength counts bytes and the name has no terminating NUL, so the length is
            // passed in characters; for example, 22 bytes make 11 characters.
            const int length = static_cast<int>(entry.FileNameLength / sizeof(wchar_t));
            // Names on the file system are told apart without regard to case.
            if (::CompareStringOrdinal(entry.FileName, length, name.c_str(), static_cast<int>(name.size()), TRUE) ==
                CSTR_EQUAL) {
                stamp.state = FileStamp::State::Present;
                stamp.id = static_cast<unsigned long long>(entry.FileId.QuadPart);
                stamp.size = static_cast<unsigned long long>(entry.EndOfFile.QuadPart);
                stamp.lastWriteTime = static_cast<unsigned long long>(entry.LastWriteTime.QuadPart);
                stamp.changeTime = static_cast<unsigned long long>(entry.ChangeTime.QuadPart);
                return Listed::Found;
            }
            // An offset of 0 marks the last entry of this batch, so the next call fetches more
            // entries.
            if (entry.NextEntryOffset == 0)
                break;
            at += entry.NextEntryOffset;
        }
    }
    // The loop ends only when a call fails. ERROR_NO_MORE_FILES means the whole folder was listed
    // without a match.
    return ::GetLastError() == ERROR_NO_MORE_FILES ? Listed::NotThere : Listed::NotListed;
}

}

bool FileStamp::operator==(const FileStamp& other) const noexcept
{
    // Present never equals Missing. Two Missing stamps keep every field at 0 and so compare equal.
    if (state == State::Unknown || other.state == State::Unknown || state != other.state)
        return false;
    // Two fallback stamps both hold 0 for id and changeTime, so they are compared by size and
    // last-write time alone.
    return id == other.id && size == other.size && lastWriteTime == other.lastWriteTime &&
           changeTime == other.changeTime;
}

FileStamp StampFile(const std::wstring& path)
{
    FileStamp stamp;
    // Either slash counts as a separator. For "C:\site\.htaccess" the folder is "C:\site\" and the
    // name is ".htaccess"; a path with no separator, or one ending in a separator, goes straight
    // to the attribute query.
    const std::size_t end = path.find_last_of(L"\\/");
    if (end != std::wstring::npos && end + 1 < path.size()) {
        switch (FindInFolder(path.substr(0, end + 1), path.substr(end + 1), stamp)) {
        case Listed::Found:
            return stamp;
        case Listed::NotThere:
            stamp.state = FileStamp::State::Missing;
            return stamp;
        case Listed::NotListed:
            break;
        }
    }
    Framework::FileAttributes attributes;
    const DWORD error = Framework::QueryFileAttributes(path, attributes);
    if (!error) {
        stamp.state = FileStamp::State::Present;
        stamp.size = attributes.size;
        stamp.lastWriteTime = attributes.lastWriteTime;
    } else if (Framework::IsMissingFileError(error)) {
        stamp.state = FileStamp::State::Missing;
    }
    return stamp;
}

}}
