// ITrackInfoListener.h: what the track display (CTrackInfoDisplay) tells
// the one who shows it (the frame): the list's name is due on its label, a
// track's labels are being filled and then shown (the frame's status pass
// waits meanwhile), and where the restore point now stands.
#pragma once

class ITrackInfoListener {
public:
    // The list's name label is due again (a track shows, a stream stopped):
    // the frame makes it from the list. Any thread that shows a track.
    virtual void ShowListName() = 0;
    // A track's labels are being filled: the status pass waits until they
    // are shown (OnTrackShown). Any thread that shows a track.
    virtual void OnTrackShowing() = 0;
    // A track's labels, their scrolling and its cover are shown; on the UI thread.
    virtual void OnTrackShown() = 0;
    // The restore point names the track shown, at positionMs: the position
    // is saved again once playback passes it by the autosave span.
    virtual void OnRestorePointWritten(int positionMs) = 0;

protected:
    ~ITrackInfoListener() = default;
};
