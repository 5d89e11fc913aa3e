// PathKind.h: what a path is, as ClassifyPath tells it.
#pragma once

#include "kernel/Collections.h"

enum PathKind : int {
    PathMissing = -1,      // the file does not exist (asked of the file system only)
    PathUnknown = 0,
    PathFolder = 1,        // asked of the file system only
    PathStream = 2,        // "http://" without a known extension
    PathPlaylist = 3,      // vpl, m3u, pls, asx, wpl, xml
    PathAudioFile = 4,     // mp3, mp2, mpa, ogg, wav and the plug-ins' extensions
    PathFavoritesFile = 5, // vdl
    PathSkin = 6,          // vps
};

// How ClassifyPath looks at a path.
enum ClassifyMode : int {
    ClassifyByName = 0,
    ClassifyOnDisk = 1,       // also asks the file system
    ClassifyNoStream = 2,     // by name, never a stream
};

// What path is: by its name (its extension, pluginExtensions among the audio
// files' in any case), or also asked of the file system.
PathKind ClassifyPath(LPCTSTR path, int mode, const CStringArray& pluginExtensions);
