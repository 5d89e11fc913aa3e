// DlgSelectList.cpp: the full-screen choice dialog: its rows, its layout
// from the skin's selection screen and its keys.
#include "skindialogs/DlgSelectList.h"

#include "skincontrols/SkinApp.h"
#include "skincontrols/ToolkitResources.h"
#include "skindialogs/DialogConventions.h"
#include "skin/SkinFrameWnd.h"
#include "skin/SkinScale.h"
#include "text/Translate.h"

// Runs a modal list of rows and hands back the data word of the chosen one. Rows wait in two
// arrays until OnInitDialog copies them into the list control; OnSize places and colours
// everything from the skin's selection screen, or uses fixed colours when there is none. A tap,
// Return and the right key go to SelectCurrent, which starts a short timer; the timer posts IDOK,
// and OnOK reads the row once more and closes the dialog. GetHost, GetFrame and GetSelScreen look
// their object up anew at each call, so the layout follows the skin in use.
IMPLEMENT_DYNAMIC(CDlgSelectList, CDialog)

BEGIN_MESSAGE_MAP(CDlgSelectList, CDialog)
    ON_COMMAND(ID_LIST_SELCHANGE, OnSelChange)
    ON_COMMAND(ID_LIST_DBLCLICK, OnListDblClick)
    ON_COMMAND(IDC_SELECT_UP, SelectPrevious)
    ON_COMMAND(IDC_SELECT_DOWN, SelectNext)
    ON_WM_KEYDOWN()
    ON_WM_SIZE()
    ON_WM_CTLCOLOR()
    ON_WM_TIMER()
    ON_COMMAND(ID_SELECT_HELP, ShowHelp)
    ON_COMMAND(ID_SELECT_CUSTOMIZE, Customize)
END_MESSAGE_MAP()

namespace {

// The timer that ends the dialog after a choice.
const UINT_PTR kChoiceTimer = 1;
const UINT kChoiceDelay = 50;
// The device's volume keys: the dialog leaves them to the default procedure.
const UINT kVolumeUp = 0x75, kVolumeDown = 0x76;

// Colours of the buttons without a selection screen: readable on the black background.
const COLORREF kButtonText = 0xFFFFFF, kButtonPressedText = 0x000000, kButtonDisabledText = 0x777777,
               kButtonBack = 0x555555, kButtonBorder = 0xAAAAAA;

bool IsVolumeKey(UINT vk) { return vk == kVolumeUp || vk == kVolumeDown; }
bool IsArrowKey(UINT vk) { return vk >= VK_LEFT && vk <= VK_DOWN; }

// The skin's alignment as the controls take it: 0 left, 1 centred, 2 right.
BYTE AlignOf(BYTE skinAlign) {
    return skinAlign == SkinAlignLeft ? 0 : skinAlign == SkinAlignRight ? 2 : 1;
}

RECT Scaled(const RECT& r, int factor) {
    RECT out;
    ScaleRect(&out, &r, factor);
    return out;
}

// Places a child (dialog coordinates) and shows it; its place among its
// siblings stays that of the template.
void Place(CWnd& control, const RECT& r) {
    if (control.m_hWnd)
        ::SetWindowPos(control.m_hWnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                       SWP_NOZORDER | SWP_SHOWWINDOW | SWP_NOACTIVATE);
}

BOOL UseImages() {
    CSkinApp* app = CSkinApp::Get();
    return app && app->m_useImages;
}

}  // namespace

CDlgSelectList::CDlgSelectList(UINT titleTextId, CWnd* pParent) : CDialog(IDD_SELECT_LIST, pParent) {
    if (titleTextId != (UINT)-1) m_title = Translate(titleTextId);
    SetUpMoveButtons(m_upButton, m_downButton, 18, 19);
}

CDlgSelectList::~CDlgSelectList() {
    m_listFont.DeleteObject();
    m_titleFont.DeleteObject();
    m_backBrush.DeleteObject();
}

void CDlgSelectList::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    // Binding happens inside CDialog::OnInitDialog; until then the members have no window, which
    // OnSize and OnOK test for on m_list.
    DDX_Control(pDX, IDCANCEL, m_backButton);
    DDX_Control(pDX, IDOK, m_selectButton);
    DDX_Control(pDX, IDC_SELECT_UP, m_upButton);
    DDX_Control(pDX, IDC_SELECT_DOWN, m_downButton);
    DDX_Control(pDX, IDC_SELECT_BACKGROUND, m_background);
    DDX_Control(pDX, IDC_SELECT_LIST, m_list);
    DDX_Control(pDX, IDC_SELECT_TITLE, m_titleLabel);
}

// ---- rows ------------------------------------------------------------------------------------

void CDlgSelectList::AddItem(LPCTSTR text, DWORD data) {
    // The two arrays run in parallel: entry i of both makes one row. Rows added after OnInitDialog
    // do not reach the list.
    m_itemTexts.Add(text);
    m_itemData.Add(data);
}

void CDlgSelectList::AddItemById(UINT textId, DWORD data) {
    CString text = Translate(textId);
    text.Replace(u'\n', u' ');
    // Strips a whole run of these characters, but only at the end: "Sort by »" becomes "Sort by".
    text.TrimRight(u"»_ ");
    AddItem(text, data);
}

// ---- the frame and the skin ----------------------------------------------------------------------

CSkinHostWnd* CDlgSelectList::GetHost() const {
    auto* host = DYNAMIC_DOWNCAST(CSkinHostWnd, m_pParentWnd);
    return host ? host : CSkinHostWnd::GetMain();
}

CSkinFrameWnd* CDlgSelectList::GetFrame() const { return DYNAMIC_DOWNCAST(CSkinFrameWnd, GetHost()); }

CSkinSelScreen* CDlgSelectList::GetSelScreen() const {
    CSkinFrameWnd* frame = GetFrame();
    // Null without a skinned frame, too. The layout methods rely on this: where they have a
    // screen, they use GetFrame() untested.
    return frame ? frame->m_skin.FindSelectionScreen() : nullptr;
}

CFont* CDlgSelectList::OwnFont(CFont& font) {
    CSkinHostWnd* host = GetHost();
    // Made once and kept: at scale 2 the height is 28, and a later change of scale does not
    // rebuild it.
    if (!font.m_hObject && host)
        font.CreateFont((int)(14 * host->m_scale), 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, 255, 0, 0, 0, 0, u"Tahoma");
    return font.m_hObject ? &font : nullptr;
}

// ---- initialisation and screen mode ------------------------------------------------------------

BOOL CDlgSelectList::OnInitDialog() {
    // Order matters: the base call binds the controls, and the command bar must exist before
    // ApplyScreenMode so that it can be shown or hidden there.
    CDialog::OnInitDialog();
    SHSipPreference(m_hWnd, SIP_DOWN);
    CreateCommandBar();
    ApplyScreenMode();
    for (int i = 0; i < m_itemTexts.GetSize(); ++i) m_list.AddString(m_itemTexts[i], m_itemData[i], FALSE);
    if (m_selectedData != -1) {
        for (int i = 0; i < m_list.GetCount(); ++i) {
            if ((int)m_list.GetItemData(i) == m_selectedData) {
                m_list.SetCurSel(i, FALSE, TRUE);
                break;
            }
        }
    }
    return TRUE;
}

void CDlgSelectList::CreateCommandBar() {
    static const UINT kTexts[] = {IDS_OK, IDS_CANCEL};
    const OwnBarButton full[] = {{IDOK, 0, 0}, {0, 0, 0}, {IDCANCEL, 2, 1}, {0, 0, 0}, {ID_SELECT_HELP, 3, -1}};
    const OwnBarButton bare[] = {{IDOK, 0, 0}, {IDCANCEL, 2, 1}};
    if (IsOsVersion4())
        CreateOwnCommandBar(m_commandBar, this, kTexts, 2, full, 5);
    else
        CreateOwnCommandBar(m_commandBar, this, kTexts, 2, bare, 2);
}

void CDlgSelectList::ApplyScreenMode() {
    CSkinHostWnd* host = GetHost();
    if (!host) return;
    int height, top;
    ApplyBars(GetSelScreen(), height, top);
    SetWindowPos(&CWnd::wndTop, 0, top, host->m_screenWidth, height, SWP_SHOWWINDOW);
    m_titleLabel.SetText(m_title, TRUE);
    SetWindowText(m_title);
    ModifyStyle(WS_VSCROLL | WS_HSCROLL, 0);
    ModifyStyleEx(WS_EX_CLIENTEDGE, 0);
}

void CDlgSelectList::ApplyBars(CSkinSelScreen* s, int& height, int& top) {
    CSkinHostWnd* host = GetHost();
    const int M = host->m_menuBarHeight;
    // Both bars are taken off first and each hidden one is given back. With a 320-pixel screen and
    // bars of 26: 268 high from 26; menu hidden, 294 from 26; both hidden, 320 from 0.
    height = host->m_screenHeight - 2 * M;
    if (s && (s->m_flags & SKIN_HIDE_MENU)) {
        if (m_commandBar.m_hWnd) m_commandBar.Show(FALSE);
        SHFullScreen(m_hWnd, SHFS_HIDESIPBUTTON);
        height += M;
    } else {
        if (m_commandBar.m_hWnd) m_commandBar.Show(TRUE);
        SHFullScreen(m_hWnd, SHFS_SHOWSIPBUTTON);
    }
    if (s && (s->m_flags & SKIN_HIDE_TITLE)) {
        SHFullScreen(m_hWnd, SHFS_HIDETASKBAR);
        height += M;
        top = 0;
    } else {
        SHFullScreen(m_hWnd, SHFS_SHOWTASKBAR);
        top = M;
    }
}

// ---- layout ----------------------------------------------------------------------------------

void CDlgSelectList::OnSize(UINT nType, int cx, int cy) {
    // The SetWindowPos at the end of the layout can send WM_SIZE while the layout still runs;
    // without this flag OnSize would enter itself again. Once the flag is set, no path may return
    // without clearing it, or the dialog would ignore all later sizes.
    if (m_layoutRunning) return;
    CDialog::OnSize(nType, cx, cy);
    CSkinHostWnd* host = GetHost();
    if (!host || !m_list.m_hWnd) return;  // before the controls are bound
    m_layoutRunning = TRUE;

    CSkinSelScreen* s = GetSelScreen();
    const int W = host->m_screenWidth, H = host->m_screenHeight, M = host->m_menuBarHeight;
    const int f = s ? GetSkinScaleFactor(s->m_width, s->m_height) : GetSkinScaleFactor(240, 240);
    const int o = s ? s->m_orientation : host->m_orientation;
    // B is the height the skin allows for a bar, M the real one. Where B is larger, everything
    // moves down by the difference e. Without a screen, say H 320, M 20 and f 1: B is 26, e is 6
    // and E is 320 - 40 - 12 = 268, which leaves 6 pixels above and below in a dialog 280 high.
    const int B = (s ? GetBarHeight(s->m_width, s->m_height) : 26) * f;
    int e = B > M ? B - M : 0;
    // The picture height between the bars; what a hidden bar frees goes to it.
    int E = s ? f * s->m_height - 2 * B : H - 2 * M - 2 * e;
    int D, T;
    ApplyBars(s, D, T);
    if (s && (s->m_flags & SKIN_HIDE_MENU)) E += B;
    // With the title bar hidden the dialog starts at the screen's top edge, so the picture needs
    // no shift and takes in the bar's height as well.
    if (s && (s->m_flags & SKIN_HIDE_TITLE)) {
        e = 0;
        E += B;
    }

    // The background label under everything, the whole dialog.
    ::SetWindowPos(m_background.m_hWnd, HWND_BOTTOM, 0, 0, W, D, SWP_SHOWWINDOW | SWP_NOACTIVATE);
    RECT imageRect;
    if (s) {
        m_background.Setup(s->m_back, s->m_back, 0, nullptr, nullptr, nullptr, TRUE);
        imageRect = RECT{0, e, s->m_width * f, E + e};
        if (UseImages() && !s->m_backImage.IsEmpty())
            m_background.SetImage(s->m_backImage, TRUE);
        else
            m_background.ClearImage();
    } else {
        m_background.Setup(0xFFFFFF, 0x000000, 0, nullptr, nullptr, nullptr, TRUE);
        m_background.ClearImage();
        imageRect = RECT{0, e, W, E + e};
    }
    m_background.SetImageRect(&imageRect);

    CFont* listFont = nullptr;
    CSkinFrameWnd* frame = GetFrame();
    // Font numbers count from 1; 0 or a number beyond the skin's fonts falls back to the dialog's
    // own font. The frame cannot be null here, since s came from it.
    if (s && s->m_list.font >= 1 && s->m_list.font <= frame->m_skin.GetFontCount())
        listFont = frame->m_skin.GetFont(s->m_list.font, s->m_list.font);
    else
        listFont = OwnFont(m_listFont);
    LayoutList(s, f, o, e, listFont);
    LayoutButtons(s, f, o, e);
    LayoutTitle(s, f, e);

    ModifyStyle(WS_VSCROLL | WS_HSCROLL, 0);
    ModifyStyleEx(WS_EX_CLIENTEDGE, 0);
    SetWindowPos(&CWnd::wndTop, 0, T, W, D, SWP_SHOWWINDOW);
    m_layoutRunning = FALSE;
}

void CDlgSelectList::LayoutList(CSkinSelScreen* s, int f, int o, int e, CFont* font) {
    if (!s) {
        m_list.Setup(0x000000, 0xFFFFFF, 0x000000, 0x000000, 0xFFFFFF, 0x000000, 0xAAAAAA, 0x000000, 0x555555,
                     0x000000, 0xAAAAAA, 0xAAAAAA, font, 21 * f, 17 * f, nullptr, nullptr, 0, SKIN_NO_COLOR, 0);
        m_list.ClearBackgroundImage();
        m_list.ClearScrollImages();
        return;
    }
    const SkinListInfo& l = s->m_list;
    RECT r = l.rect;
    // The default places fit together: the portrait list ends at 233, above buttons that start at
    // 236; the landscape one ends at 257, left of buttons that start at 263. Change them only
    // along with those in LayoutButtons and LayoutTitle.
    if (IsRectEmpty(&r)) r = o == SKIN_LANDSCAPE ? RECT{2, 28, 257, 183} : o == SKIN_SQUARE ? RECT{2, 28, 239, 154}
                                                                                       : RECT{2, 28, 239, 233};
    r = Scaled(r, f);
    OffsetRect(&r, 0, e);
    Place(m_list, r);
    GetFrame()->m_skin.SetupList(m_list, l, font, f, &m_background, r, UseImages());
}

void CDlgSelectList::LayoutButtons(CSkinSelScreen* s, int f, int o, int e) {
    // This order is the index into the skin's m_buttons and the tables below, so all of them must
    // change together.
    CColorButton* const buttons[SkinSelButtonCount] = {&m_selectButton, &m_backButton, &m_upButton, &m_downButton};
    static const UINT kTexts[SkinSelButtonCount] = {IDS_SELECT, IDS_BACK, IDS_UP, IDS_DOWN};
    // Default places (x, y, width, height) in the pixels of a 240-pixel display.
    static const RECT kPortrait[SkinSelButtonCount] = {{2, 0, 67, 31}, {71, 0, 67, 31}, {144, 0, 46, 31}, {192, 0, 46, 31}};
    static const int kLandscapeTops[SkinSelButtonCount] = {141, 96, 4, 49};
    CSkinHostWnd* host = GetHost();
    CFont* font = nullptr;  // what Select and Back choose is handed on to Up and Down
    for (int i = 0; i < SkinSelButtonCount; ++i) {
        CColorButton& b = *buttons[i];
        b.SetText(Translate(kTexts[i]));
        if (!s) {
            b.Setup(kButtonText, kButtonPressedText, kButtonDisabledText, kButtonBack, kButtonBorder, nullptr, nullptr,
                    nullptr, TRUE);
            b.ClearImages();
            continue;
        }
        const SkinButtonInfo& k = s->m_buttons[i];
        CSkin& skin = GetFrame()->m_skin;
        // Up and Down take only a symbol size from their own font number; their font is the one
        // Back chose, the last to set it.
        if (i >= SkinSelUp)
            b.SetSymbolSize(skin.GetSymbolSize(k.font));
        else
            font = skin.GetFont(k.font, 2);
        const RECT labelRect = Scaled(k.labelRect, f), imageRect = Scaled(k.imageRect, f);
        b.SetLabelRect(&labelRect);
        b.SetImageRect(&imageRect);
        RECT r;
        if (!IsRectEmpty(&k.rect)) {
            r = Scaled(k.rect, f);
        } else {
            RECT place;
            if (o == SKIN_LANDSCAPE)
                place = RECT{263, kLandscapeTops[i], 318, kLandscapeTops[i] + 43};
            else {
                // Here p.right and p.bottom hold width and height: Back, {71, 0, 67, 31}, becomes
                // 71, 236, 138, 267 in portrait and 71, 156, 138, 187 on a square screen.
                const RECT& p = kPortrait[i];
                const int top = o == SKIN_SQUARE ? 156 : 236;
                place = RECT{p.left, top, p.left + p.right, top + p.bottom};
            }
            // Default places grow with the display's own factor, the skin's rectangles with f.
            r = Scaled(place, host->m_hiRes);
        }
        OffsetRect(&r, 0, e);
        if (k.hidden)
            b.ShowWindow(SW_HIDE);
        else
            Place(b, r);
        b.SetTextAlign(AlignOf(k.align));
        b.Setup(k.textColor, k.textPressed, k.textDisabled, k.back, k.border, font, &m_background, &r, TRUE);
        b.ClearImages();
        b.SetTransparentColor(skin.GetTransparency());
        if (UseImages() && !k.images.normal.IsEmpty())
            b.SetImages(k.images.normal, k.images.pressed, k.images.disabled, k.showLabel, 0);
        else
            b.SetImages(u"", u"", u"", k.showLabel, 0);
    }
}

void CDlgSelectList::LayoutTitle(CSkinSelScreen* s, int f, int e) {
    CFont* font = nullptr;
    if (s && s->m_titleFont >= 1 && s->m_titleFont <= GetFrame()->m_skin.GetFontCount())
        font = GetFrame()->m_skin.GetFont(s->m_titleFont, s->m_titleFont);
    else
        font = OwnFont(m_titleFont);
    if (!s) {
        // The template's place; white on the black background.
        RECT r;
        m_titleLabel.GetWindowRect(&r);
        ScreenToClient(&r);
        m_titleLabel.Setup(0xFFFFFF, SKIN_NO_COLOR, SKIN_NO_COLOR, font, &m_background, &r, TRUE);
        return;
    }
    CSkinHostWnd* host = GetHost();
    RECT r;
    if (!IsRectEmpty(&s->m_titleRect))
        r = Scaled(s->m_titleRect, f);
    else
        r = Scaled(host->m_orientation == SKIN_LANDSCAPE ? RECT{2, 1, 257, 27} : RECT{2, 1, 239, 27}, host->m_hiRes);
    OffsetRect(&r, 0, e);
    Place(m_titleLabel, r);
    CSkin& skin = GetFrame()->m_skin;
    m_titleLabel.SetTransparentColor(skin.GetTransparency());
    if (UseImages() && !s->m_titleImage.IsEmpty())
        m_titleLabel.SetImage(s->m_titleImage, TRUE);
    else
        m_titleLabel.ClearImage();
    m_titleLabel.SetTextAlign(AlignOf(s->m_titleAlign));
    m_titleLabel.Setup(s->m_titleText, s->m_titleBack, SKIN_NO_COLOR, font, &m_background, &r, TRUE);
}

HBRUSH CDlgSelectList::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
    HBRUSH brush = CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
    if (CSkinSelScreen* s = GetSelScreen()) {
        // The brush is a member because Windows paints with it after this returns; a local one
        // would be gone by then. It is made anew each time, as the skin's colour may have changed;
        // when that fails, the default brush is returned.
        m_backBrush.DeleteObject();
        pDC->SetBkColor(s->m_back);
        pDC->SetBkMode(OPAQUE);
        if (m_backBrush.CreateSolidBrush(s->m_back)) brush = (HBRUSH)m_backBrush.m_hObject;
    }
    return brush;
}

// ---- choosing --------------------------------------------------------------------------------

int CDlgSelectList::SelectCurrent() {
    const int row = m_list.GetCurSel();
    if (row < 0) return -1;
    m_selectedData = (int)m_list.GetItemData(row);
    // A second choice within the delay restarts the same timer and replaces the data. If no timer
    // can be had, the dialog ends at once.
    if (!SetTimer(kChoiceTimer, kChoiceDelay)) OnOK();
    return row;
}

void CDlgSelectList::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent != kChoiceTimer) {
        CDialog::OnTimer(nIDEvent);
        return;
    }
    // A timer repeats until it is killed and would post IDOK again.
    KillTimer(kChoiceTimer);
    PostMessage(WM_COMMAND, IDOK);
}

void CDlgSelectList::OnListDblClick() { SelectCurrent(); }

void CDlgSelectList::SelectPrevious() {
    const int count = m_list.GetCount();
    if (count == 0) return;
    const int row = m_list.GetCurSel();
    // Of three rows, 2 goes to 1, 0 goes to 2, and no selection (-1) goes to 2. The selection only
    // moves; SelectCurrent or OnOK makes it the choice.
    m_list.SetCurSel(row <= 0 ? count - 1 : row - 1, FALSE, TRUE);
}

void CDlgSelectList::SelectNext() {
    const int count = m_list.GetCount();
    if (count == 0) return;
    const int row = m_list.GetCurSel();
    m_list.SetCurSel(row < 0 || row >= count - 1 ? 0 : row + 1, FALSE, TRUE);
}

void CDlgSelectList::ShowHelp() { ShowHelpPage(nullptr, u"select"); }

// Does nothing here. The message map calls it as a virtual, so a derived dialog only has to
// override it and offer the command.
void CDlgSelectList::Customize() {}

// The Select button and the command bar's OK choose the selected row too,
// not the start row the keys may have moved away from.
void CDlgSelectList::OnOK() {
    const int row = m_list.m_hWnd ? m_list.GetCurSel() : -1;
    // With no row selected, the start value stays and still counts as a choice if it is 0 or more.
    if (row >= 0) m_selectedData = (int)m_list.GetItemData(row);
    // Data words are compared as int: 0x80000000 and above turn negative and would cancel, so rows
    // need data of at most 0x7FFFFFFF.
    if (m_selectedData >= 0)
        CDialog::OnOK();
    else
        OnCancel();
}

// ---- keys ------------------------------------------------------------------------------------

void CDlgSelectList::OnListKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
    if (nChar == VK_UP)
        SelectPrevious();
    else if (nChar == VK_DOWN)
        SelectNext();
    else
        DefWindowProc(WM_KEYDOWN, nChar, MAKELPARAM(nRepCnt, nFlags));
}

void CDlgSelectList::OnListKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags) {
    // Choosing and cancelling wait for the release, so that it is not left over for the window
    // beneath.
    if (nChar == VK_RETURN || nChar == VK_RIGHT) {
        if (m_list.GetCurSel() < 0)
            OnOK();
        else
            SelectCurrent();
    } else if (nChar == VK_LEFT) {
        OnCancel();
    } else {
        DefWindowProc(WM_KEYUP, nChar, MAKELPARAM(nRepCnt, nFlags));
    }
}

// Keys reach the dialog whichever control has the focus. Arrow keys act at
// every repetition, other keys once per press.
BOOL CDlgSelectList::PreTranslateMessage(MSG* pMsg) {
    if (pMsg->message != WM_KEYDOWN && pMsg->message != WM_KEYUP) return CDialog::PreTranslateMessage(pMsg);
    const UINT vk = (UINT)pMsg->wParam;
    const UINT repeat = LOWORD(pMsg->lParam), flags = HIWORD(pMsg->lParam);
    if (IsVolumeKey(vk)) {
        DefWindowProc(pMsg->message, pMsg->wParam, pMsg->lParam);
    } else if (pMsg->message == WM_KEYDOWN) {
        // The insertion reports true only for a key not yet held, so repetitions stop here; arrow
        // keys pass the first test and never enter the set.
        if (IsArrowKey(vk) || m_heldKeys.insert(vk).second) OnListKeyDown(vk, repeat, flags);
    } else {
        // A release counts only if a press reached the dialog first, so the mere release of a
        // Return pressed earlier chooses nothing. The arrow keys have no such check.
        if (IsArrowKey(vk) || m_heldKeys.erase(vk)) OnListKeyUp(vk, repeat, flags);
    }
    // TRUE ends the handling of these two messages: the focused control does not get them, and
    // Tab, Return and Escape lose their usual dialog meaning. A derived dialog with an edit field
    // has to allow for that.
    return TRUE;
}
