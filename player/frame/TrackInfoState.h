// TrackInfoState.h: the track information of the frame (a base of
// CMainFrame): the position shown, the worker that reads the selected and
// the next track's texts and pictures, the current and next track's cover,
// the Today item the texts go to, and the Remote and MediaPlayer values.
// Its code is in FrameTrackInfo.cpp.
#pragma once

#include <mutex>

#include "frame/PacedUpdate.h"
#include "kernel/CString.h"
#include "kernel/WinTypes.h"
#include "playback/TrackFileInfo.h"

class CSkinBitmap;

struct TrackInfoState {
    // The texts of a track as the labels show them ("&" doubled).
    struct TrackTexts {
        CString title, album, artist, year, number, channels, rate, bitrate;
    };
    // What an engine told of the file it had open: its tag, format and the
    // tag's picture (freed with free).
    using FileInfo = TrackFileInfo;
    using CoverData = TrackFileInfo::Cover;
    // The cover picture the frame owns (the Cover label only points to it).
    struct CoverPicture {
        CoverPicture() = default;
        CoverPicture(const CoverPicture&) = delete;
        CoverPicture& operator=(const CoverPicture&) = delete;
        ~CoverPicture() { Reset(nullptr); }
        void Reset(CSkinBitmap* picture);
        CSkinBitmap* bitmap = nullptr;
    };

    int m_posDisplay = 0;
    int m_refreshTimer = -1;
    HWND m_todayWnd = nullptr;
    DWORD m_todayVersion = 300;
    int m_position = 0;          // the last position read, ms
    int m_lastShownSecond = -1;  // -1: the next position update shows
    // The worker's handle and id, and the events' resets, change only under
    // m_trackInfoControl (the UI thread and the monitor both start and stop
    // workers). It is taken after the list's lock, never before it.
    std::mutex m_trackInfoControl;
    HANDLE m_trackInfoThread = nullptr;
    DWORD m_trackInfoThreadId = 0;
    CoverPicture m_coverPicture;  // the cover found for the current track
    CoverData m_coverData;        // the current track's embedded picture
    // The next track's information, read ahead.
    CString m_nextInfoPath;
    TrackTexts m_nextInfo;
    CoverData m_nextCoverData;
    // A station may send a new title in every metadata block: the labels take
    // the latest a few times a second, the Remote values what changed at most
    // once a second; the monitor's pass runs what was held back.
    CPacedUpdate m_streamTitlePace{250};
    CPacedUpdate m_streamValuesPace{1000};

    void StopTrackInfoThread();
    void ResumeTrackInfoThread();
    BOOL FindTodayItem();
    // One text to the Today item (nothing while it is not known).
    void SendTodayText(LPCTSTR text);
    // Deletes the nine HKCU\System\State\MediaPlayer values.
    static void DeleteMediaPlayerValues();
    // A Remote value, when WriteTrackInfos is set.
    static void WriteRemoteText(LPCTSTR name, LPCTSTR text);
    // The combined track text by the skin's format ("<separator>|part|part",
    // "\n" a line feed and "\I" a "|" in the separator; parts with %track%,
    // %artist%, %album%); the title alone without artist and album, else an
    // empty format gives an empty text.
    static CString CombineTrackTexts(const CString& format, const CString& title, const CString& artist,
                                     const CString& album);
    // The stop itself, with m_trackInfoControl held.
    void StopTrackInfoThreadLocked();
};
