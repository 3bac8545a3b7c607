#pragma once
// Loading configuration objects from their files (Htaccess::LoadFromFile, defined here), and the
// page's choice of the file it shows, asked of the disk.
#include <core/ShownFile.h>

#include <string>

namespace Orvane::Quillon {

// Whether path exists as a file (not a folder).
bool IsFileOnDisk(const std::wstring& path);

// ChooseShownFile with IsFileOnDisk.
std::wstring ChooseShownFileOnDisk(const ShownFileSource& source);

}
