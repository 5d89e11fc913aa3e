// IPlaylistReader.h: the player's reader of lists, as the folder and file
// choosers use it: a playlist file, feed or folder read into paths and
// labels as the player reads it into its own list.
#pragma once

#include "kernel/Collections.h"

class IPlaylistReader {
public:
    // Appends the entries of path; returns what the player's own reading
    // returns (the number of entries, or a negative code).
    virtual int ReadPlaylistInto(const CString& path, CStringArray* paths, CStringArray* labels) = 0;

protected:
    ~IPlaylistReader() = default;
};
