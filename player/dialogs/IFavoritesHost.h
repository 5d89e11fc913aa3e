// IFavoritesHost.h: what the favorites dialogs (the quick setup and the
// manager) need of the player: the favorites group file it uses, the change
// to another group, which stops playback and carries the audiobook marks
// over, and the sources of the favorites, which the playlist keeps.
#pragma once

#include "kernel/CString.h"
#include "playlist/FavoriteLists.h"

class IFavoritesHost {
public:
    // The favorites group file in use (empty: none chosen).
    virtual CString FavoritesFile() const = 0;
    // Names the group file without anything else following (empty: none).
    virtual void SetFavoritesFile(const CString& file) = 0;
    // Moves to another group file: playback stops and releases the engine,
    // the marks of the old group are written, the new group's are read.
    virtual void SwitchFavoritesFile(const CString& file) = 0;
    // The sources of the favorites as they stand, and the sources chosen anew
    // (the structure follows when it is built again).
    virtual FavoriteLists Favorites() const = 0;
    virtual void SetFavoriteSources(const CStringArray& sources, const CDWordArray& flags) = 0;

protected:
    ~IFavoritesHost() = default;
};
