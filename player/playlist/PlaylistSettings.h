// PlaylistSettings.h: the settings the playlist reads (CPlaylist keeps a copy
// of its own, replaced under its lock at each load), as the player's settings
// loader leaves them: a part of the player's settings record (PlayerSettings),
// the defaults its members' initialisers. The plug-ins' extensions are no
// setting: the start finds them once. Names and widths are the loader's.
#pragma once

#include "kernel/Collections.h"
#include "kernel/CString.h"
#include "kernel/WinTypes.h"
#include "playback/RepeatMode.h"
#include "playback/ShuffleMode.h"

// Settings\OverwriteMode: a new list replaces the recent playlist without asking
// only at 1; any other value asks first.
enum OverwriteMode : BYTE { OverwriteAsking = 0, OverwriteWithoutAsking = 1 };

struct PlaylistSettings {
    CStringArray m_pluginExtensions;  // what the decoder plug-ins accept, lower case
    // The play modes of a start and of "repeat track" ending (Settings\RepeatPM ...).
    ShuffleMode m_shufflePM = ShuffleOff;  // the start modes, with 10 resolved through Restore
    RepeatMode m_repeatPM = RepeatAll;
    ShuffleMode m_shuffleCM = ShuffleLists;
    RepeatMode m_repeatCM = RepeatAll;
    int m_continueShuffle = 0;
    int m_repeatTrackMult = 0;
    int m_useChanger = 1;
    int m_vdlShuffle = 2;
    WORD m_shAllMaxFiles = 100;
    WORD m_shAllMaxPaths = 10;
    // How rows are labelled (PlaylistDisplay: 0 file names, 1 tags when read, 2 tags always).
    BYTE m_playlistDisplay = 0;
    BYTE m_playlistDisplayStyle = 1;
    BYTE m_defaultSorting = 0;
    int m_autoPlay = 1;
    int m_continueTrack = 1;
    int m_continuePos = 0;
    int m_playAssociatedFiles = 1;
    int m_dontSkipWhenPlaying = 1;
    BYTE m_overwriteMode = 1;
    // Audiobooks: which lists the walk to another list takes, and the marks.
    int m_autoBookmarkIgnoreMan = 1;
    int m_autoBookmarkIgnoreAuto = 2;
    int m_autoBookmarkRewind = 0;
    WORD m_autoBookmarkMinDiff = 10;
    int m_autoBookmarkLastFileOnly = 0;
    int m_autoBookmarkSetBack = 1;
    int m_preCopy = 0;
    int m_preCopyBG = 0;
    // Where the pre-copier copies to (Settings\PreCopyPath; the loader's
    // default: the program folder's Temp).
    CString m_preCopyFolder;
    // When the start takes the favorites structure from its cache (FavUpd).
    BYTE m_favUpd = 2;
};
