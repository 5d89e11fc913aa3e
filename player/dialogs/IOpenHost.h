// IOpenHost.h: what the Open and Add dialog needs of the player: the modes
// that decide its rows, the audiobook marks and the seeded random start of a
// list, the recently modified playlist, the favorites sources changed from
// inside it, and what plays (for the streams manager it opens).
#pragma once

#include "kernel/CString.h"
#include "playback/INowPlaying.h"
#include "playlist/FavoriteLists.h"

class CWnd;

class IOpenHost : public INowPlaying {
public:
    // Changer mode is on.
    virtual BOOL InChangerMode() const = 0;
    // A list starts at a random file (the shuffle modes that shuffle its tracks).
    virtual BOOL StartsListAtRandom() const = 0;
    // A number below count from the player's seeded sequence, which every
    // random draw of the player shares.
    virtual int DrawRandom(int count) = 0;
    // The file an audiobook list (a lower-cased path) was left at; empty for none.
    virtual CString AudiobookLastFile(const CString& listKey) const = 0;
    // The recently modified playlist's path (the default playlist file);
    // empty while the player has none.
    virtual CString RecentPlaylistPath() const = 0;
    // Writes the player's own lists that wait to be written, at once.
    virtual void FlushPlaylistWrites() = 0;
    // The favorites sources chosen anew over parent (the marks written first);
    // after a change the structure is built again behind a wait window and
    // the current favorite found in it. TRUE when the sources changed.
    virtual BOOL ChangeFavoritesSources(CWnd* parent) = 0;
    // The favorites' sources and structure as they stand.
    virtual FavoriteLists Favorites() const = 0;

protected:
    ~IOpenHost() = default;
};
