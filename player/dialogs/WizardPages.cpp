// WizardPages.cpp: the install wizard's pages.
#include "dialogs/WizardPages.h"

#include "skindialogs/DialogConventions.h"
#include "resources/TextIds.h"
#include "text/Translate.h"
#include "VellPlayerApp.h"

// ---- the page base -------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CWizardPage, CDialog)

BEGIN_MESSAGE_MAP(CWizardPage, CDialog)
    ON_WM_SIZE()
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CWizardPage::CWizardPage(UINT templateId, CWnd* parent) : CDialog(templateId, parent) {}

// The derived pages call this first and then fill their own controls. It ends by calling OnSize by
// hand, because sizes that arrive before m_stretchedFound is set are ignored.
BOOL CWizardPage::OnInitDialog() {
    CDialog::OnInitDialog();
    theApp.CreateDialogCommandBar(m_commandBar, this, m_okTextId);
    m_commandBar.Show(TRUE);
    SetWindowText(Translate(IDS_WIZARD));
    // The controls still stand at their template places: those reaching the
    // right margin follow the client width from now on.
    RECT margin{0, 0, WIZARD_TEMPLATE_RIGHT, 0};
    // The margin is given in dialog units; this turns it into pixels for the dialog's font, so
    // that it can be compared with the window rectangles below.
    MapDialogRect(&margin);
    for (CWnd* child = GetWindow(GW_CHILD); child; child = child->GetWindow(GW_HWNDNEXT)) {
        RECT r;
        child->GetWindowRect(&r);
        ScreenToClient(&r);
        // One pixel of slack absorbs rounding in the unit conversion: with a margin mapped to 272,
        // a control ending at 271 still counts. Controls without a positive id are left out,
        // because OnSize has to find them again by id.
        if (r.right >= margin.right - 1 && child->GetDlgCtrlID() > 0) m_stretched.Add((DWORD)child->GetDlgCtrlID());
    }
    m_stretchedFound = TRUE;
    RECT client;
    GetClientRect(&client);
    OnSize(SIZE_RESTORED, client.right, client.bottom);
    return TRUE;
}

// Pairs ids[i] with textIds[i], so both arrays must hold at least count entries in the same order.
void CWizardPage::SetTexts(const int* ids, const UINT* textIds, int count) {
    for (int i = 0; i < count; ++i) SetDlgItemText(ids[i], Translate(textIds[i]));
}

void CWizardPage::OnSize(UINT nType, int cx, int cy) {
    CDialog::OnSize(nType, cx, cy);
    // A minimized window has no client width worth laying out for, and before OnInitDialog has
    // searched the controls there is no list to go through.
    if (nType == SIZE_MINIMIZED || !m_stretchedFound) return;
    for (int i = 0; i < m_stretched.GetSize(); ++i) StretchToRightMargin(this, GetDlgItem((int)m_stretched[i]), cx);
}

// Takes the base class's answer for all controls but the description. For that one the colours are
// set on the DC and the brush is a member, created on first use, because Windows still paints with
// the returned handle after this call.
HBRUSH CWizardPage::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
    HBRUSH brush = CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
    if (pWnd && pWnd->GetDlgCtrlID() == IDC_WIZ_DESCRIPTION) {
        // The descriptions are black on white, read-only or not.
        if (!m_whiteBrush.m_hObject) m_whiteBrush.CreateSolidBrush(0xFFFFFF);
        pDC->SetTextColor(0x000000);
        pDC->SetBkColor(0xFFFFFF);
        return (HBRUSH)m_whiteBrush.m_hObject;
    }
    return brush;
}

// ---- volume slider ---------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CDlgWizVolSlider, CWizardPage)

BEGIN_MESSAGE_MAP(CDlgWizVolSlider, CWizardPage)
    ON_CBN_SELCHANGE(IDC_WIZ_VOL_COMBO, OnItemChanged)
END_MESSAGE_MAP()

CDlgWizVolSlider::CDlgWizVolSlider(CWnd* parent) : CWizardPage(IDD_WIZ_VOL_SLIDER, parent) {}

// The combo is attached during the base class's OnInitDialog, which is why the page can add
// strings to it right after that call.
void CDlgWizVolSlider::DoDataExchange(CDataExchange* pDX) {
    CWizardPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_WIZ_VOL_COMBO, m_combo);
    DDX_Text(pDX, IDC_WIZ_DESCRIPTION, m_description);
}

BOOL CDlgWizVolSlider::OnInitDialog() {
    CWizardPage::OnInitDialog();
    SetDlgItemText(IDC_WIZ_LABEL, Translate(IDS_VOLUME_LABEL));
    for (UINT id : {IDS_VOLUME_RELATIVE, IDS_VOLUME_SYSTEM, IDS_VOLUME_PREAMP}) m_combo.AddString(Translate(id));
    // Folds two flags into one item: swapped sliders give 2 whatever the other flag says,
    // otherwise relative gives 0 and neither gives 1. The numbers must match the order of the
    // strings added above.
    m_combo.SetCurSel(m_swapVolSliders ? 2 : m_relativePreamp ? 0 : 1);
    // Selecting an item from code sends no CBN_SELCHANGE, so the description is filled in by hand.
    OnItemChanged();
    return TRUE;
}

void CDlgWizVolSlider::OnItemChanged() {
    const int item = m_combo.GetCurSel();
    if (item < 0) return;
    // The help ids must be consecutive and in combo order: item 2 reads IDS_HELP_VOLUME_RELATIVE +
    // 2.
    m_description = Translate(IDS_HELP_VOLUME_RELATIVE + item);
    SetDlgItemText(IDC_WIZ_DESCRIPTION, m_description);
}

// Turns the item back into the flags: item 0 gives swap FALSE and relative TRUE, item 1 gives both
// FALSE, item 2 gives both TRUE.
void CDlgWizVolSlider::OnOK() {
    const int item = m_combo.GetCurSel();
    m_swapVolSliders = item == 2;
    m_relativePreamp = item != 1;
    CWizardPage::OnOK();
}

// ---- favorites mode --------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CDlgWizFavMode, CWizardPage)

BEGIN_MESSAGE_MAP(CDlgWizFavMode, CWizardPage)
    ON_BN_CLICKED(IDC_WIZ_CHANGER_HELP, OnChangerHelp)
    ON_BN_CLICKED(IDC_WIZ_PLAYLIST_HELP, OnPlaylistHelp)
    ON_BN_CLICKED(IDC_WIZ_FAVORITES_HELP, OnFavoritesHelp)
END_MESSAGE_MAP()

CDlgWizFavMode::CDlgWizFavMode(CWnd* parent) : CWizardPage(IDD_WIZ_FAV_MODE, parent) {}

BOOL CDlgWizFavMode::OnInitDialog() {
    CWizardPage::OnInitDialog();
    static const int kIds[] = {IDC_WIZ_NO_FAVORITES, IDC_WIZ_CHANGER, IDC_WIZ_PLAYLIST, IDC_WIZ_LABEL,
                               IDC_WIZ_FAVORITES_HELP};
    static const UINT kTexts[] = {IDS_NO_FAVORITES, IDS_CHANGER_MODE, IDS_PLAYLIST_MODE, IDS_WIZARD_FAVORITE_MODE,
                                  IDS_WIZARD_HELP_FAVORITES};
    SetTexts(kIds, kTexts, 5);
    // m_noFavorites takes precedence, so just one button is ticked even if both flags come in as
    // TRUE.
    const int ticked = m_noFavorites ? IDC_WIZ_NO_FAVORITES : m_useChanger ? IDC_WIZ_CHANGER : IDC_WIZ_PLAYLIST;
    // One by one: the changer's id lies outside the range of the other two.
    for (int radio : {IDC_WIZ_NO_FAVORITES, IDC_WIZ_CHANGER, IDC_WIZ_PLAYLIST})
        CheckDlgButton(radio, radio == ticked ? BST_CHECKED : BST_UNCHECKED);
    return TRUE;
}

// Playlist mode has no flag of its own: it is what remains when both are FALSE. The buttons are
// read before the base class's OnOK ends the dialog.
void CDlgWizFavMode::OnOK() {
    m_useChanger = IsDlgButtonChecked(IDC_WIZ_CHANGER) == BST_CHECKED;
    m_noFavorites = IsDlgButtonChecked(IDC_WIZ_NO_FAVORITES) == BST_CHECKED;
    CWizardPage::OnOK();
}

void CDlgWizFavMode::OnChangerHelp() { ShowHelpPage(nullptr, u"changerMode"); }
void CDlgWizFavMode::OnPlaylistHelp() { ShowHelpPage(nullptr, u"playlistMode"); }
void CDlgWizFavMode::OnFavoritesHelp() { ShowHelpPage(nullptr, u"favorites"); }

// ---- start list ------------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CDlgWizStartList, CWizardPage)

BEGIN_MESSAGE_MAP(CDlgWizStartList, CWizardPage)
    ON_CBN_SELCHANGE(IDC_WIZ_START_COMBO, OnItemChanged)
    ON_BN_CLICKED(IDC_WIZ_RECENT_HELP, OnRecentHelp)
END_MESSAGE_MAP()

namespace {

// The start list's results by item, and the item of a StartMode.
const StartMode kStartModes[] = {StartNothing, StartLastList, StartLastFavorite, StartAllFavorites};

// Gives the combo item for a mode; a mode that also plays shares the item of its quiet form, so
// StartLastListPlay and StartLastList both give 1. Without favorites the combo has items 0 and 1
// alone, so the noFavorites test must come before the last line, which can return 2 or 3.
int StartItem(StartMode startMode, BOOL noFavorites) {
    if (startMode == StartNothing) return 0;
    if (startMode == StartLastList || startMode == StartLastListPlay) return 1;
    if (noFavorites) return 1;
    return StartsWithLastFavorite(startMode) ? 2 : 3;
}

}  // namespace

CDlgWizStartList::CDlgWizStartList(CWnd* parent) : CWizardPage(IDD_WIZ_START_LIST, parent) {}

void CDlgWizStartList::DoDataExchange(CDataExchange* pDX) {
    CWizardPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_WIZ_START_COMBO, m_combo);
    DDX_Text(pDX, IDC_WIZ_DESCRIPTION, m_description);
}

BOOL CDlgWizStartList::OnInitDialog() {
    CWizardPage::OnInitDialog();
    SetDlgItemText(IDC_WIZ_LABEL, Translate(IDS_WIZARD_START_MODE));
    SetDlgItemText(IDC_WIZ_RECENT_HELP, Translate(IDS_WIZARD_HELP_REC_MOD_PLAYLIST));
    m_combo.AddString(Translate(IDS_EMPTY_PLAYLIST));
    m_combo.AddString(Translate(IDS_START_RECENT_PLAYLIST));
    // The favorites items stand last, so leaving them out does not shift items 0 and 1, which
    // index kStartModes and the help ids.
    if (!theApp.m_noFavorites) {
        m_combo.AddString(Translate(IDS_START_RECENT_FAVORITE));
        m_combo.AddString(Translate(IDS_START_ALL_IN_PLAYLIST));
    }
    m_combo.SetCurSel(StartItem(theApp.m_startMode, theApp.m_noFavorites));
    OnItemChanged();
    return TRUE;
}

void CDlgWizStartList::OnItemChanged() {
    const int item = m_combo.GetCurSel();
    if (item < 0) return;
    // The help ids must run in the same item order as kStartModes: item 3 reads the fourth id from
    // here.
    m_description = Translate(IDS_HELP_START_EMPTY_PLAYLIST + item);
    SetDlgItemText(IDC_WIZ_DESCRIPTION, m_description);
}

void CDlgWizStartList::OnOK() {
    const int item = m_combo.GetCurSel();
    // No selection (-1) gives StartNothing. The table holds quiet modes alone: a page opened with
    // StartLastListPlay selects item 1 and, confirmed unchanged, returns StartLastList.
    m_result = item >= 0 && item < 4 ? kStartModes[item] : StartNothing;
    CWizardPage::OnOK();
}

void CDlgWizStartList::OnRecentHelp() { ShowHelpPage(nullptr, u"recentPlaylist"); }

// ---- start playback --------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CDlgWizStartPlay, CWizardPage)

BEGIN_MESSAGE_MAP(CDlgWizStartPlay, CWizardPage)
    ON_BN_CLICKED(IDC_WIZ_CONTINUE_TRACK, OnContinueTrack)
END_MESSAGE_MAP()

CDlgWizStartPlay::CDlgWizStartPlay(CWnd* parent) : CWizardPage(IDD_WIZ_START_PLAY, parent) {}

// No OnOK of its own is needed: these calls fill the boxes when the page opens, and the base
// class's OnOK runs them again in the other direction to store the answers.
void CDlgWizStartPlay::DoDataExchange(CDataExchange* pDX) {
    CWizardPage::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_WIZ_CONTINUE_TRACK, m_continueTrack);
    DDX_Check(pDX, IDC_WIZ_CONTINUE_POS, m_continuePos);
    DDX_Check(pDX, IDC_WIZ_START_PLAYBACK, m_startPlayback);
}

BOOL CDlgWizStartPlay::OnInitDialog() {
    CWizardPage::OnInitDialog();
    static const int kIds[] = {IDC_WIZ_START_PLAYBACK, IDC_WIZ_CONTINUE_TRACK, IDC_WIZ_CONTINUE_POS};
    static const UINT kTexts[] = {IDS_WIZARD_AUTO_PLAY, IDS_WIZARD_CONTINUE_TRACK, IDS_WIZARD_CONTINUE_POS};
    SetTexts(kIds, kTexts, 3);
    // Called once by hand, after the exchange has set the boxes, so that the position box starts
    // out enabled or disabled to match.
    OnContinueTrack();
    return TRUE;
}

// The position box can be used only while the track box is ticked. Disabling it does not clear its
// tick, so m_continuePos can come back TRUE with m_continueTrack FALSE.
void CDlgWizStartPlay::OnContinueTrack() {
    GetDlgItem(IDC_WIZ_CONTINUE_POS)->EnableWindow(IsDlgButtonChecked(IDC_WIZ_CONTINUE_TRACK) == BST_CHECKED);
}

// ---- after a favorite --------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CDlgWizAfterFav, CWizardPage)

CDlgWizAfterFav::CDlgWizAfterFav(CWnd* parent) : CWizardPage(IDD_WIZ_AFTER_FAV, parent) {}

// Carries both ticks in and out, so the page needs no handlers.
void CDlgWizAfterFav::DoDataExchange(CDataExchange* pDX) {
    CWizardPage::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_WIZ_START_FILE, m_startfileSelect);
    DDX_Check(pDX, IDC_WIZ_AUTO_PLAY, m_autoPlay);
}

BOOL CDlgWizAfterFav::OnInitDialog() {
    CWizardPage::OnInitDialog();
    static const int kIds[] = {IDC_WIZ_LABEL, IDC_WIZ_START_FILE, IDC_WIZ_AUTO_PLAY};
    static const UINT kTexts[] = {IDS_AFTER_OPEN_FAV, IDS_SELECT_START_TRACK, IDS_FAV_AUTO_PLAY};
    SetTexts(kIds, kTexts, 3);
    return TRUE;
}

// ---- favorites update --------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CDlgWizFavUpdate, CWizardPage)

BEGIN_MESSAGE_MAP(CDlgWizFavUpdate, CWizardPage)
    ON_BN_CLICKED(IDC_WIZ_UPDATE_HELP, OnUpdateHelp)
END_MESSAGE_MAP()

namespace {

// FavUpd by item: at the first start every day, at every start, only manually.
const int kFavUpdValues[] = {2, 0, 1};

}  // namespace

CDlgWizFavUpdate::CDlgWizFavUpdate(CWnd* parent) : CWizardPage(IDD_WIZ_FAV_UPDATE, parent) {
    // Set in the constructor because the base class's OnInitDialog reads it when it creates the
    // command bar; a later change would not show there.
    m_okTextId = IDS_WIZARD_FINISHED;
}

void CDlgWizFavUpdate::DoDataExchange(CDataExchange* pDX) {
    CWizardPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_WIZ_UPDATE_COMBO, m_combo);
}

BOOL CDlgWizFavUpdate::OnInitDialog() {
    CWizardPage::OnInitDialog();
    SetDlgItemText(IDC_WIZ_LABEL, Translate(IDS_FAV_UPD_LABEL));
    SetDlgItemText(IDC_WIZ_UPDATE_HELP, Translate(IDS_HELP_TITLE));
    for (UINT id : {IDS_FAV_UPD_DAILY, IDS_FAV_UPD_ALWAYS, IDS_FAV_UPD_MANUAL}) m_combo.AddString(Translate(id));
    // Looks the value up backwards: 2 selects item 0, 0 selects item 1 and 1 selects item 2.
    // Another value matches nothing and leaves the combo without a selection, so that OnOK keeps
    // it.
    for (int item = 0; item < 3; ++item)
        if (kFavUpdValues[item] == m_result) m_combo.SetCurSel(item);
    return TRUE;
}

void CDlgWizFavUpdate::OnOK() {
    // No item chosen: FavUpd stays as it was.
    const int item = m_combo.GetCurSel();
    if (item >= 0 && item < 3) m_result = kFavUpdValues[item];
    CWizardPage::OnOK();
}

void CDlgWizFavUpdate::OnUpdateHelp() { ShowHelpPage(nullptr, u"favUpd"); }
