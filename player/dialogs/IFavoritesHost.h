// IFavoritesHost.h: what the favorites dialogs (the quick setup and the
// manager) need of the player: the favorites group file it uses, and the
// change to another group, which stops playback and carries the audiobook
// marks over.
#pragma once

#include "kernel/CString.h"

class IFavoritesHost {
public:
    // The favorites group file in use (empty: none chosen).
    virtual CString FavoritesFile() const = 0;
    // Names the group file without anything else following (empty: none).
    virtual void SetFavoritesFile(const CString& file) = 0;
    // Moves to another group file: playback stops and releases the engine,
    // the marks of the old group are written, the new group's are read.
    virtual void SwitchFavoritesFile(const CString& file) = 0;

protected:
    ~IFavoritesHost() = default;
};
