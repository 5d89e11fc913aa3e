// StartItemKind.h: how the start goes on with the item the command line
// handed to the player, as CItemOpener::OpenCommandLine leaves it.
#pragma once

enum StartItemKind : int {
    StartItemNone = 0,     // no item: the start mode decides
    StartItemFiles = 1,    // a folder or a single file: listed in the default sorting, the old list closed
    StartItemStream = 2,   // a stream: the old list closed
    StartItemList = 3,     // a playlist, or a favorites file as one list: its favorite looked up
    StartItemChanger = 4,  // a favorites file played in changer mode (Settings\VDLShuffle 2 or more)
};
