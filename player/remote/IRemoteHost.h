// IRemoteHost.h: what the media-player objects of the remote core need of
// the player beyond its playback: the list's rows, the title shown, the
// volume slider, the play modes and its commands. The frame is the host
// (frame/FrameHosts.cpp).
#pragma once

#include "kernel/CString.h"
#include "kernel/WinTypes.h"

class CPlayback;

class IRemoteHost {
public:
    virtual CPlayback& Playback() = 0;
    virtual int ListCount() const = 0;
    virtual int SelectedRow() const = 0;
    // The path of the list loaded, empty for none.
    virtual CString ListPath() const = 0;
    // The selection goes back to the playing row, telling no one.
    virtual void SelectPlayingRow() = 0;
    // What the track title label shows.
    virtual CString TrackTitle() = 0;
    // The volume slider's position, 0 to 255; setting it tells no one.
    virtual int VolumePosition() = 0;
    virtual void SetVolumePosition(int position) = 0;
    virtual BYTE RepeatMode() const = 0;
    virtual BYTE ShuffleMode() const = 0;
    // Runs a command of the player's (WM_COMMAND) and waits until it ran.
    virtual void RunCommand(UINT id) = 0;

protected:
    ~IRemoteHost() = default;
};

namespace wmp {
// The player's host; null before its window is made and after it shut down.
IRemoteHost* Host();
}  // namespace wmp
