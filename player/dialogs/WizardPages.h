// WizardPages.h: the install wizard's pages, small modal dialogs that
// CMainFrame::RunSetupWizard shows one after another. Each page takes its
// start values in its members, and leaves the user's answers there after
// IDOK. The pages share a base: the command bar ("Next >", or "Finished" on
// the last page) and the layout that stretches every control reaching the
// template's right margin to the client width.
//
// The pages are small and alike, so they live together here.
#pragma once

#include "VellAfx.h"
#include "afx/CeCommandBar.h"
#include "afx/ComboBox.h"
#include "resources/TextIds.h"
#include "StartMode.h"

#define IDD_WIZ_FAV_MODE 133
#define IDD_WIZ_START_LIST 134
#define IDD_WIZ_START_PLAY 135
#define IDD_WIZ_FAV_UPDATE 410
#define IDD_WIZ_VOL_SLIDER 420
#define IDD_WIZ_AFTER_FAV 423

#define IDC_WIZ_LABEL 12108
#define IDC_WIZ_DESCRIPTION 15072
#define IDC_WIZ_VOL_COMBO 15075
#define IDC_WIZ_NO_FAVORITES 11033
#define IDC_WIZ_CHANGER 11003
#define IDC_WIZ_PLAYLIST 15068
#define IDC_WIZ_FAVORITES_HELP 15069
#define IDC_WIZ_CHANGER_HELP 15070
#define IDC_WIZ_PLAYLIST_HELP 15071
#define IDC_WIZ_START_COMBO 13911
#define IDC_WIZ_RECENT_HELP 15073
#define IDC_WIZ_START_PLAYBACK 13107
#define IDC_WIZ_CONTINUE_TRACK 14001
#define IDC_WIZ_CONTINUE_POS 14002
#define IDC_WIZ_START_FILE 15081
#define IDC_WIZ_AUTO_PLAY 15082
#define IDC_WIZ_UPDATE_COMBO 15079
#define IDC_WIZ_UPDATE_HELP 15078

// The template's right margin: a control that reaches it is stretched.
#define WIZARD_TEMPLATE_RIGHT 136

class CWizardPage : public CDialog {
    DECLARE_DYNAMIC(CWizardPage)
public:
    CWizardPage(UINT templateId, CWnd* parent);
    BOOL OnInitDialog() override;

    UINT m_okTextId = IDS_WIZARD_NEXT;  // "Next >"; IDS_WIZARD_FINISHED "Finished"
    CCeCommandBar m_commandBar;

protected:
    // The texts of the page's controls, by string id.
    void SetTexts(const int* ids, const UINT* textIds, int count);
    void OnSize(UINT nType, int cx, int cy);
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);

    // The controls whose template place reaches the right margin, found once.
    CDWordArray m_stretched;
    BOOL m_stretchedFound = FALSE;
    CBrush m_whiteBrush;

    DECLARE_MESSAGE_MAP()
};

class CDlgWizVolSlider : public CWizardPage {
    DECLARE_DYNAMIC(CDlgWizVolSlider)
public:
    explicit CDlgWizVolSlider(CWnd* parent);
    BOOL OnInitDialog() override;
    void OnOK() override;

    BOOL m_swapVolSliders = FALSE;
    BOOL m_relativePreamp = FALSE;
    CComboBox m_combo;
    CString m_description;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnItemChanged();
    DECLARE_MESSAGE_MAP()
};

class CDlgWizFavMode : public CWizardPage {
    DECLARE_DYNAMIC(CDlgWizFavMode)
public:
    explicit CDlgWizFavMode(CWnd* parent);
    BOOL OnInitDialog() override;
    void OnOK() override;

    BOOL m_useChanger = FALSE;
    BOOL m_noFavorites = FALSE;

protected:
    void OnChangerHelp();
    void OnPlaylistHelp();
    void OnFavoritesHelp();
    DECLARE_MESSAGE_MAP()
};

class CDlgWizStartList : public CWizardPage {
    DECLARE_DYNAMIC(CDlgWizStartList)
public:
    explicit CDlgWizStartList(CWnd* parent);
    BOOL OnInitDialog() override;
    void OnOK() override;

    CComboBox m_combo;
    CString m_description;
    StartMode m_result = StartNothing;  // without playback: nothing, last list, last favorite, all favorites

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnItemChanged();
    void OnRecentHelp();
    DECLARE_MESSAGE_MAP()
};

class CDlgWizStartPlay : public CWizardPage {
    DECLARE_DYNAMIC(CDlgWizStartPlay)
public:
    explicit CDlgWizStartPlay(CWnd* parent);
    BOOL OnInitDialog() override;

    BOOL m_continueTrack = FALSE;
    BOOL m_continuePos = FALSE;
    BOOL m_startPlayback = FALSE;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnContinueTrack();
    DECLARE_MESSAGE_MAP()
};

class CDlgWizAfterFav : public CWizardPage {
    DECLARE_DYNAMIC(CDlgWizAfterFav)
public:
    explicit CDlgWizAfterFav(CWnd* parent);
    BOOL OnInitDialog() override;

    BOOL m_startfileSelect = FALSE;
    BOOL m_autoPlay = FALSE;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

class CDlgWizFavUpdate : public CWizardPage {
    DECLARE_DYNAMIC(CDlgWizFavUpdate)
public:
    explicit CDlgWizFavUpdate(CWnd* parent);
    BOOL OnInitDialog() override;
    void OnOK() override;

    int m_result = 2;  // the FavUpd value; kept when no item is chosen
    CComboBox m_combo;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnUpdateHelp();
    DECLARE_MESSAGE_MAP()
};
