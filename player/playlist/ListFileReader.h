// ListFileReader.h: CListFileReader, the readers of list files and folders:
// extended M3U (also the player's own .vpl), PLS, ASX, WPL, RSS feeds with
// audio enclosures, a station's address (a list of its own) and a folder's
// files. Each fills a pair of path and label arrays with the entries it
// accepts (only audio files and stream addresses), made paths of the host
// ("\" or "/" stored; "/" handed on) and labelled as the settings say.
#pragma once

#include "kernel/Collections.h"
#include "kernel/WinTypes.h"
#include "PathKind.h"
#include "playlist/PlaylistSettings.h"
#include "SettingsSnapshot.h"

class CSoundEngine;

// The longest path or label, in characters, that an entry read from a list
// keeps; a longer one is cut to it, ending in "...". No path on the host is
// longer (PATH_MAX is 4096 bytes), so an entry cut so is listed but names
// nothing that can be opened, and every row, label and error line that
// shows it stays small.
constexpr int kMaxEntryName = 4096;

class CListFileReader {
public:
    explicit CListFileReader(const PlaylistSettings& settings) : m_settings(settings) {}
    // The settings a later read labels and classifies by (the playlist's, at
    // each load); a read that runs meanwhile goes on with those it began with.
    void SetSettings(const PlaylistSettings& settings);

    // The entries of a list file, a station or a folder (by its name) appended
    // to paths and labels. countOnly counts without appending; stop (a
    // manual-reset event, may be null) ends a folder's reading early, its
    // entries dropped. Counting: how many it accepts; else 2 for a list or a
    // station, 1 for a folder with files, -1 for an empty or stopped one. An
    // unreadable file gives 0 (2) and one error-list line.
    int Read(const CString& path, BOOL countOnly, HANDLE stop, CStringArray* paths, CStringArray* labels) const;

    // The entries of an extended M3U list (the player's own lists among them).
    int ReadM3u(const CString& path, CStringArray* paths, CStringArray* labels, BOOL countOnly) const;
    // What the path is, by its name or on disk (ClassifyMode), with the plug-ins' extensions.
    PathKind Classify(LPCTSTR path, int mode) const;
    // text: a path on entry, its label on return (a file name, or its tag's
    // text with PlaylistDisplay). *tagEngine is made on first need; the
    // caller destroys it after the batch.
    void MakeEntryLabel(CString& text, CSoundEngine** tagEngine) const;
    // The tag label of an MP3, MP2 or Ogg file in a label style; FALSE without one.
    static BOOL MakeTagLabel(CString path, BYTE style, CString* label, CSoundEngine** tagEngine);
    // The name of a path without its folder and extension.
    static CString BareFileName(const CString& path);
    // An entry of a list in playlistFolder as a path of the host (a URL as it is).
    static CString ResolveEntryPath(CString entry, CString playlistFolder);
    // name cut to kMaxEntryName characters, ending in "...", when longer.
    static CString BoundEntryName(const CString& name);
    // FALSE, with an error-list line, for a path that holds a TAB, CR or LF:
    // no line format of the player can store it.
    static BOOL CheckStorableName(const CString& path);
    // "http://host:port/...": a station, a list of its own; any other web
    // address names a list on the web (a feed or a playlist).
    static BOOL IsStationUrl(const CString& path);
    // How a label names a stream: its list label (a station's name) when it
    // has one of its own, else its host and path.
    static CString StationName(const CString& url, const CString& label);

private:
    class EntrySink;
    int ReadDirectory(const CString& folder, CStringArray* paths, CStringArray* labels, BOOL countOnly,
                      HANDLE stop) const;
    int ReadPls(const CString& path, CStringArray* paths, CStringArray* labels, BOOL countOnly) const;
    int ReadAsx(const CString& path, CStringArray* paths, CStringArray* labels, BOOL countOnly) const;
    int ReadWpl(const CString& path, CStringArray* paths, CStringArray* labels, BOOL countOnly) const;
    int ReadRss(const CString& path, CStringArray* paths, CStringArray* labels, BOOL countOnly) const;

    // Read by whoever reads a list, on any thread: the playlist under its
    // lock, the track-information worker and the wait window's without it.
    CSettingsSnapshot<PlaylistSettings> m_settings;
};
