#pragma once
// Which configuration file the site property page shows for its node, and the folders whose
// changes may change that file or its text.
#include <functional>
#include <string>
#include <vector>

namespace Orvane::Quillon {

// What the choice depends on. A copy is all that the page's watcher needs to choose as the page does.
struct ShownFileSource {
    bool serverLevel = false;
    // The server's "httpd.conf" beside the module: shown at the server level; its AccessFileName
    // list names a site's file.
    std::wstring serverFile;
    // The site's folder, ending with a separator; empty at the server level and when it is not known.
    std::wstring siteFolder;
    // The server file's AccessFileName list, in its order.
    std::vector<std::wstring> accessFileNames;
};

// Whether path exists as a file (not a folder).
using IsFileQuery = std::function<bool(const std::wstring& path)>;

// True for a site whose folder is known: its file is named by the server file's list, so the page
// cannot choose it while the server file cannot be read.
bool ChoiceNeedsServerFile(const ShownFileSource& source);

// The server file at the server level; for a site, the first name of the list that is a file in
// the site's folder, else where the first name would be (ChooseAccessFile); empty for a site whose
// folder is not known (joined to an empty folder, a name would point into the current drive's root).
std::wstring ChooseShownFile(const ShownFileSource& source, const IsFileQuery& isFile);

// The folders of every file that ChooseShownFile may choose, each once, in the order of the list:
// each file's path up to its last "\" or "/" (a path without either has none).
std::vector<std::wstring> WatchedFolders(const ShownFileSource& source);

}
