// DlgAbout.cpp: the about box.
#include "dialogs/DlgAbout.h"

#include <algorithm>

#include "skincontrols/SkinHostWnd.h"
#include "skindialogs/DialogConventions.h"
#include "resources/TextIds.h"
#include "skin/ImageLoaders.h"
#include "skin/SkinBitmap.h"
#include "text/Translate.h"
#include "VellPlayerApp.h"

// Builds the about box, keeps it covering the screen and scrolls its credits. OnInitDialog binds
// the controls, makes the fonts and loads the picture, then calls ShowFullScreen, whose MoveWindow
// leads to OnSize, where the layout is worked out. From then on a timer drives OnTimer, which
// repeats ShowFullScreen after a change of screen height and moves the credits on. OnOK, OnCancel
// and the destructor all go through Release, so the timer and the bitmap are let go whichever way
// the box ends.
IMPLEMENT_DYNAMIC(CDlgAbout, CDialog)

BEGIN_MESSAGE_MAP(CDlgAbout, CDialog)
    ON_WM_SIZE()
    ON_WM_TIMER()
    ON_COMMAND(ID_ABOUT_MANUAL, OnManual)
END_MESSAGE_MAP()

namespace {

const TCHAR kTitle[] = u"VellPlayer 1.0";
const TCHAR kInfoRight[] = u"MP3, Ogg, WAVE";

}  // namespace

CDlgAbout::CDlgAbout() : CDialog(IDD_ABOUT, nullptr) {}

CDlgAbout::~CDlgAbout() { Release(); }

void CDlgAbout::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_ABOUT_TITLE, m_title);
    DDX_Control(pDX, IDC_ABOUT_INFO_LEFT, m_infoLeft);
    DDX_Control(pDX, IDC_ABOUT_INFO_RIGHT, m_infoRight);
    DDX_Control(pDX, IDC_ABOUT_CREDITS, m_credits);
    DDX_Control(pDX, IDC_ABOUT_PICTURE, m_picture);
}

BOOL CDlgAbout::OnInitDialog() {
    // The base call runs DoDataExchange and so comes first: Setup and SetText below need bound
    // controls.
    CDialog::OnInitDialog();
    SHSipPreference(m_hWnd, SIP_DOWN);
    static const UINT kTexts[] = {IDS_BACK, IDS_HELP_TITLE};
    OwnBarButton buttons[3];
    int n = 0;
    buttons[n++] = {IDCANCEL, 2, 0};
    if (IsOsVersion4()) buttons[n++] = {0, 0, 0};
    buttons[n++] = {ID_ABOUT_MANUAL, 3, 1};
    CreateOwnCommandBar(m_commandBar, this, kTexts, 2, buttons, n);
    m_commandBar.Show(TRUE);

    CSkinHostWnd* host = CSkinHostWnd::GetMain();
    // With no main skin window, or a scale not above zero, 96/72 is used: the font heights become
    // 12 * 96 / 72 = 16 and 9 * 96 / 72 = 12.
    const double scale = host && host->m_scale > 0 ? host->m_scale : 96.0 / 72.0;
    m_boldFont.CreateFont(int(12 * scale), 0, 0, 0, 700, FALSE, FALSE, FALSE, 0, 0, 0, 0, 0, u"Tahoma");
    m_regularFont.CreateFont(int(9 * scale), 0, 0, 0, 400, FALSE, FALSE, FALSE, 0, 0, 0, 0, 0, u"Tahoma");
    m_creditsFont.CreateFont(int(9 * scale), 0, 0, 0, 400, FALSE, FALSE, FALSE, 0, 0, 0, 0, 0, u"Frutiger Linotype");

    m_title.Setup(0x660000, (COLORREF)-1, (COLORREF)-1, &m_boldFont, nullptr, nullptr, FALSE);
    m_title.SetTextAlign(1);
    m_title.SetText(kTitle, FALSE);
    m_infoLeft.Setup(0x330000, 0xFFFFFF, (COLORREF)-1, &m_regularFont, nullptr, nullptr, FALSE);
    m_infoLeft.SetText(Translate(IDS_ABOUT_INFO), FALSE);
    m_infoRight.Setup(0x330000, 0xFFFFFF, (COLORREF)-1, &m_regularFont, nullptr, nullptr, FALSE);
    m_infoRight.SetText(kInfoRight, FALSE);
    m_credits.Setup(0x000066, 0xFFFFFF, (COLORREF)-1, &m_creditsFont, nullptr, nullptr, FALSE);
    m_credits.SetText(Translate(IDS_ABOUT_CREDITS), FALSE);
    m_picture.Setup(0xAAAAAA, 0xAAAAAA, 0xAAAAAA, nullptr, nullptr, nullptr, FALSE);
    m_image = LoadImageFile(CVellPlayerApp::GetProgramFilePath(u"velly.png"), m_hWnd, SKIN_COLOR_NONE, -1, -1);
    // A null image is accepted: the box opens without it and Release has nothing to delete.
    if (m_image) m_picture.SetImageBitmap(m_image, FALSE);
    SetDlgItemText(IDCANCEL, Translate(IDS_BACK));
    SetDlgItemText(ID_ABOUT_MANUAL, Translate(IDS_HELP_TITLE));

    ShowFullScreen();
    SetTimer(ABOUT_TIMER, ABOUT_TIMER_PERIOD, nullptr);
    return TRUE;
}

void CDlgAbout::ShowFullScreen() {
    SHSipPreference(m_hWnd, SIP_DOWN);
    SHFullScreen(m_hWnd, SHFS_HIDESIPBUTTON | SHFS_HIDETASKBAR);
    MoveWindow(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    ShowWindow(SW_SHOW);
}

void CDlgAbout::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent != ABOUT_TIMER) {
        CDialog::OnTimer(nIDEvent);
        return;
    }
    // The window at (60, 60) may be one of the box's controls, so its parent is taken. If that is
    // not this dialog, another window lies over it and full screen is not forced.
    HWND at = ::WindowFromPoint(POINT{60, 60});
    if (at && at != m_hWnd) at = ::GetParent(at);
    RECT window;
    GetWindowRect(&window);
    // A window 320 high on a screen turned to a height of 240 is resized; with equal heights
    // nothing is done.
    if (at == m_hWnd && GetSystemMetrics(SM_CYSCREEN) != window.bottom - window.top) ShowFullScreen();
    m_credits.ScrollStep();
}

void CDlgAbout::OnSize(UINT nType, int cx, int cy) {
    CDialog::OnSize(nType, cx, cy);
    // WM_SIZE can arrive before the controls are bound. DoDataExchange binds m_picture last, so
    // its window stands for the others too.
    if (nType == SIZE_MINIMIZED || !m_picture.m_hWnd) return;
    // Places in pixels of a client up to 320 pixels wide, doubled above. A
    // portrait screen shows the 240-pixel column as it stands; where the
    // column is wider than that (landscape) it is centred, and where the
    // picture would reach under the command bar (landscape, square) it
    // shrinks to the height left above the bar, the credits staying centred
    // over it.
    const int k = cx > 320 ? 2 : 1;
    const int bar = m_commandBar.m_hWnd && m_commandBar.IsVisible() ? m_commandBar.Height() : 0;
    const int x = std::max(0, (cx / k - 240) / 2);
    // For a 320 by 240 client with a bar of 26, x is 40 and side is 240 - 26 - 50 = 164, so left
    // becomes 40 + 38 = 78. The outer max stops a very low client from giving a negative size.
    const int side = std::max(0, std::min(240, (cy - bar) / k - 50));
    m_title.MoveWindow((x + 26) * k, 5 * k, 188 * k, 17 * k);
    m_infoLeft.MoveWindow(x * k, 25 * k, 116 * k, 17 * k);
    m_infoRight.MoveWindow((x + 122) * k, 25 * k, 116 * k, 17 * k);
    const int left = x + (240 - side) / 2;
    m_picture.MoveWindow(left * k, 50 * k, side * k, side * k);
    // The picture stretches over its place, whatever place the last layout gave it.
    const RECT image{0, 0, side * k, side * k};
    m_picture.SetImageRect(&image);
    m_credits.MoveWindow((x + 45) * k, (50 + 16 * side / 240) * k, 150 * k, 54 * k);
    m_credits.SetScrollLineHeight(54 * k);
}

void CDlgAbout::OnManual() { ShowHelpPage(nullptr, nullptr); }

void CDlgAbout::Release() {
    // May run twice, from OnOK or OnCancel and again from the destructor: each step tests its
    // handle or pointer first. The control drops the image before the bitmap it was given is
    // deleted.
    if (m_hWnd) KillTimer(ABOUT_TIMER);
    if (m_picture.m_hWnd) m_picture.ClearImage();
    if (m_image) {
        m_image->Destroy();
        delete m_image;
        m_image = nullptr;
    }
}

void CDlgAbout::OnOK() {
    Release();
    CDialog::OnOK();
}

void CDlgAbout::OnCancel() {
    Release();
    CDialog::OnCancel();
}
