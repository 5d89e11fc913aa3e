// DlgFavSource.h: CDlgFavSource, one favorites entry: a folder or playlist
// with its flags. The caller sets m_path and m_flags, and reads both after
// IDOK; a playlist comes back with 0x400 in m_flags (FAV_FLAG_PLAYLIST),
// which only the favorites dialogs know and which is never written.
#pragma once

#include "VellAfx.h"
#include "afx/CeCommandBar.h"

#define IDD_FAV_SOURCE 421
#define IDC_FAV_SOURCE_BROWSE 1024
#define IDC_FAV_ONLY_PLAYLISTS 12407
#define IDC_FAV_SUBFOLDERS 12409
#define IDC_FAV_AUDIOBOOK 12410
#define IDC_FAV_HIDE_MAIN 15018
#define IDC_FAV_SOURCE_PATH 15050
#define IDC_FAV_AUDIOBOOK_HELP 15060
#define IDC_FAV_SOURCE_LABEL 15065

// The favorites entry flags (bits 0-3 as the favorites files keep them) and
// the dialogs' own playlist mark.
#define FAV_FLAG_SUBFOLDERS 0x01
#define FAV_FLAG_ONLY_PLAYLISTS 0x02
#define FAV_FLAG_HIDE_MAIN 0x04
#define FAV_FLAG_AUDIOBOOK 0x08
#define FAV_FLAG_PLAYLIST 0x400

class CDlgFavSource : public CDialog {
    DECLARE_DYNAMIC(CDlgFavSource)
public:
    explicit CDlgFavSource(CWnd* parent);

    BOOL OnInitDialog() override;
    void OnOK() override;

    BOOL m_audiobook = FALSE;
    CString m_path;
    BOOL m_onlyPlaylists = FALSE;
    BOOL m_hideMainFolder = FALSE;
    BOOL m_subfolders = FALSE;
    CString m_lastPath;  // the path at the last update; empty: a new path takes the defaults
    WORD m_flags = 0;
    CCeCommandBar m_commandBar;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void Update();
    void OnBrowse();
    void OnAudiobookHelp();

    BOOL m_updating = FALSE;

    DECLARE_MESSAGE_MAP()
};
