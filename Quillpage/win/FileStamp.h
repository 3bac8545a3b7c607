#pragma once
// What tells one state of a file from another without reading its bytes: which file stands at the
// path (its id: a file moved over it is another one), its size, and its last-write and change
// times. A copy tool may give a new text the old file's last-write time, and a coarse clock may
// give two saves the same one; the change time moves with every write and is not set back with the
// other times.
#include <string>

namespace Orvane { namespace Quillon {

struct FileStamp {
    enum class State {
        Present,
        Missing,
        // Nothing could be queried: such a stamp equals no other, so that the file is read again.
        Unknown,
    };
    State state = State::Unknown;
    unsigned long long id = 0;
    unsigned long long size = 0;
    unsigned long long lastWriteTime = 0;
    unsigned long long changeTime = 0;

    bool operator==(const FileStamp& other) const noexcept;
    bool operator!=(const FileStamp& other) const noexcept { return !(*this == other); }
};

// The stamp of the file at path, read from the listing of its folder: the file itself is not
// opened, since a rename over a file that someone holds open fails, and the editor saves by such a
// rename. Where the folder cannot be listed, the attribute query by name gives the size and the
// last-write time alone.
FileStamp StampFile(const std::wstring& path);

}}
