#pragma once
// How a read of a whole configuration file ended: the result of Htaccess::LoadFromFile, and of the
// readers of the program that defines it.
namespace Orvane { namespace Quillon {

// Only a missing file (or a folder missing on its path) is Missing; a file that is there but cannot
// be opened or read is Unreadable, and its settings are not known.
enum class FileReadResult { Read, Missing, Unreadable };

}}
