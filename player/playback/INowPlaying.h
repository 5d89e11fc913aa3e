// INowPlaying.h: what a dialog may read of what the player plays: the file
// or stream address open now (empty when nothing is).
#pragma once

#include "kernel/CString.h"

class INowPlaying {
public:
    virtual CString CurrentFile() const = 0;

protected:
    ~INowPlaying() = default;
};
