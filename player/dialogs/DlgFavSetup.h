// DlgFavSetup.h: CDlgFavSetup, the favorites quick setup: one music and one
// audiobook path, written as the current favorites group. DoModal returns
// IDOK (group written, the application's entries replaced), IDCANCEL, or
// IDC_FAV_ADVANCED when the user asks for the favorites manager. A first
// group, named by default, becomes the host's group file (host may be null).
#pragma once

#include "VellAfx.h"
#include "afx/CeCommandBar.h"
#include "dialogs/IFavoritesHost.h"

#define IDD_FAV_SETUP 424
#define IDC_FAV_AUDIOBOOK_BROWSE 1025
#define IDC_FAV_SETUP_LABEL 15002
#define IDC_FAV_AUDIOBOOK_PATH 15086
#define IDC_FAV_MUSIC_LABEL 16091
#define IDC_FAV_AUDIOBOOK_LABEL 16092
#define IDC_FAV_MUSIC_PATH 16093
#define IDC_FAV_MUSIC_BROWSE 16094
#define IDC_FAV_ONLY_SUBFOLDERS 16097
// The quick setup's "Advanced configuration" button, also its result.
#define IDC_FAV_ADVANCED 13803

class CDlgFavSetup : public CDialog {
    DECLARE_DYNAMIC(CDlgFavSetup)
public:
    CDlgFavSetup(IFavoritesHost* host, CWnd* parent);

    BOOL OnInitDialog() override;
    void OnOK() override;

    CString m_audiobookPath;
    CString m_musicPath;
    BOOL m_showOnlySubfolders = FALSE;
    CCeCommandBar m_commandBar;

protected:
    IFavoritesHost* m_host;

    void DoDataExchange(CDataExchange* pDX) override;
    void OnMusicChanged();
    void OnBrowseMusic();
    void OnBrowseAudiobook();
    void OnAdvanced();
    void OnSize(UINT nType, int cx, int cy);
    // The folder chooser from path (or MRU\FavoritesPath); FALSE when cancelled.
    BOOL Browse(CString& path);
    // A missing path is used only when the user says so.
    BOOL ConfirmPath(const CString& path);

    DECLARE_MESSAGE_MAP()
};
