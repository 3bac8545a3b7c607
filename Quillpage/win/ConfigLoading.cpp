#include "ConfigLoading.h"

#include "FileText.h"

#include <Framework/FileAttributes.h>
#include <RewriteConfig/Htaccess.h>

namespace Orvane::Quillon {

// The file is read as the page reads the files it shows, sharing it with writers: a file that
// another program writes is loaded as that program left it.
FileReadResult Htaccess::LoadFromFile()
{
    std::string text;
    const FileReadResult result = ReadWholeFile(fileName, text);
    if (result != FileReadResult::Read) {
        rewriteEngine = 0;
        return result;
    }
    std::string errors;
    ParseText(text, errors);
    return result;
}

bool IsFileOnDisk(const std::wstring& path)
{
    Framework::FileAttributes attributes;
    return Framework::QueryFileAttributes(path, attributes) == 0 && !attributes.IsDirectory();
}

std::wstring ChooseShownFileOnDisk(const ShownFileSource& source)
{
    return ChooseShownFile(source, &IsFileOnDisk);
}

}
