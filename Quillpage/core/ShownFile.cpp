/*
 * Works out, from one ShownFileSource, the page's file and the folders to watch for it.
 * ChooseShownFile and WatchedFolders branch alike: the server file at the server level, the
 * access-file names joined to a known site folder, and nothing when that folder is empty.
 */
#include "ShownFile.h"

#include "AccessFileChoice.h"

#include <algorithm>

namespace Orvane::Quillon {

bool ChoiceNeedsServerFile(const ShownFileSource& source)
{
    return !source.serverLevel && !source.siteFolder.empty();
}

std::wstring ChooseShownFile(const ShownFileSource& source, const IsFileQuery& isFile)
{
    if (source.serverLevel)
        return source.serverFile;
    if (source.siteFolder.empty())
        return std::wstring();
    return ChooseAccessFile(source.siteFolder, source.accessFileNames, isFile);
}

std::vector<std::wstring> WatchedFolders(const ShownFileSource& source)
{
    std::vector<std::wstring> files;
    if (source.serverLevel) {
        files.push_back(source.serverFile);
    } else if (!source.siteFolder.empty()) {
        // An empty list yields the default name's path, so the site's folder is still watched.
        if (source.accessFileNames.empty())
            files.push_back(source.siteFolder + kDefaultAccessFileName);
        for (const std::wstring& name : source.accessFileNames)
            files.push_back(source.siteFolder + name);
    }
    std::vector<std::wstring> folders;
    for (const std::wstring& file : files) {
        const std::size_t end = file.find_last_of(L"\\/");
        if (end == std::wstring::npos)
            continue;
        // end + 1 keeps the separator: "C:\site\.htaccess" gives "C:\site\".
        std::wstring folder = file.substr(0, end + 1);
        // A linear search keeps the first-seen order; a site's plain names all give its one
        // folder.
        if (std::find(folders.begin(), folders.end(), folder) == folders.end())
            folders.push_back(std::move(folder));
    }
    return folders;
}

}
