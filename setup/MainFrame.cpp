// MainFrame.cpp: the editor's window: set-up, command bar, layout, keys,
// pen and the three ways of closing, with the save and its notification.
#include "MainFrame.h"

#include <algorithm>

#include "EditorMessage.h"
#include "SetupApp.h"
#include "SetupLanguage.h"
#include "SetupResources.h"
#include "kernel/Module.h"
#include "kernel/SystemInfo.h"
#include "user/TerminationRequest.h"

// Runs the editor's main window from set-up to closing. InitFrame reads the description into the
// application object, builds the command bar and the sub-page menu, lays the window out and posts
// the command that fills the page list. Keys, pen and soft keys then end in the same few handlers.
// Leaving goes through SaveAndExit, OnCancel or OnClose, which differ in whether they ask and
// whether they save; each finally reaches EndEditor. The value store's pending changes are the
// state on which those three decide.
IMPLEMENT_DYNCREATE(CMainFrame, CSkinHostWnd)

BEGIN_MESSAGE_MAP(CMainFrame, CSkinHostWnd)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_ERASEBKGND()
    ON_WM_ACTIVATE()
    ON_WM_CLOSE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_COMMAND(ID_SETUP_EXITNOSAVE, OnCancel)
    ON_COMMAND(ID_SETUP_SELCHANGE, OnSelChange)
    ON_COMMAND(ID_SETUP_DBLCLICKLIST, OnSelChange)
    ON_COMMAND(ID_SETUP_OK, OnOK)
    ON_COMMAND(ID_SETUP_BACK, OnBack)
    ON_UPDATE_COMMAND_UI(ID_SETUP_BACK, OnUpdateBack)
    ON_COMMAND(ID_SETUP_FILLLIST, OnFillList)
    ON_COMMAND(ID_SETUP_CANCEL, OnCancel)
    ON_COMMAND(ID_SETUP_MENU, OnMenu)
    ON_UPDATE_COMMAND_UI_RANGE(ID_SETUP_SUBPAGE_FIRST, ID_SETUP_SUBPAGE_LAST, OnUpdateSubPage)
    ON_COMMAND(ID_SETUP_BACKUP, OnBackup)
    ON_COMMAND(ID_SETUP_RESTORE, OnRestore)
    ON_COMMAND(ID_SETUP_ABOUT, OnAbout)
    ON_MESSAGE(WM_SETUP_TERMINATE, OnTerminationRequest)
END_MESSAGE_MAP()

namespace {

int MajorVersion() {
    OSVERSIONINFO version{};
    // GetVersionEx fails unless the structure's size is set beforehand.
    version.dwOSVersionInfoSize = sizeof version;
    GetVersionEx(&version);
    return (int)version.dwMajorVersion;
}

// The four button pictures of the application's toolbar image, at the size the screen asks.
BOOL AddToolbarImages(CCeCommandBar& bar, BOOL large) {
    CSetupApp* app = CSetupApp::Get();
    // FALSE tells the caller that no pictures were added, so its buttons must use I_IMAGENONE and
    // not an image index.
    if (!app || !app->m_toolbarImage) return FALSE;
    bar.SetBitmapSize(large ? CSize(32, 32) : CSize(16, 15));
    bar.AddBitmap(4, app->m_toolbarImage);
    return TRUE;
}

// A file name without its folder (either separator) and without ".exe".
CString ProgramName(const CString& path) {
    // The later of the two separators counts; with neither, both searches give -1 and Mid(0) keeps
    // the whole name. "/Apps/Tool.exe" becomes "Tool".
    CString name = path.Mid(std::max(path.ReverseFind(u'/'), path.ReverseFind(u'\\')) + 1);
    if (name.Right(4).CompareNoCase(u".exe") == 0) name = name.Left(name.GetLength() - 4);
    return name;
}

}  // namespace

CMainFrame::CMainFrame() = default;

CMainFrame::~CMainFrame() {
    // DestroyMenu also destroys the submenus attached below a menu, so the top handle is enough.
    if (m_subPageMenu) ::DestroyMenu(m_subPageMenu);
    if (m_softKeyMenu) ::DestroyMenu(m_softKeyMenu);
}

CSetupApp& CMainFrame::App() const { return *CSetupApp::Get(); }

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs) {
    // The frame is the whole screen: no border or caption around its client area.
    cs.style = WS_POPUP | WS_CLIPCHILDREN;
    cs.dwExStyle = 0;
    return CSkinHostWnd::PreCreateWindow(cs);
}

int CMainFrame::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CSkinHostWnd::OnCreate(lpCreateStruct) == -1) return -1;
    m_menuTracking = FALSE;
    return 0;
}

// ---- set-up ------------------------------------------------------------------------------------

void CMainFrame::InitFrame() {
    CSetupApp& app = App();
    CIniFile description;
    // When the file cannot be read the description stays empty, and the reads below return their
    // defaults.
    description.Load(app.m_descriptionPath, 0);

    // The language comes first, because the window title and the command bar take their words from
    // Texts().
    vsetup::LoadLanguage(app.m_descriptionPath, description.GetString(u"Setup", u"Title", u""));
    SetWindowText(vsetup::Texts().title);

    app.m_notifyExe = description.GetString(u"Setup", u"NotifyExe", u"");
    app.m_notifyWindow = description.GetString(u"Setup", u"NotifyWindow", u"");
    app.m_notifyMessage = description.GetInt(u"Setup", u"NotifyMessage", 0);

    HDC screen = ::GetDC(nullptr);
    app.m_design.Load(description, screen);
    ::ReleaseDC(nullptr, screen);
    app.m_backup.Load(description);
    app.m_backup.m_folder = GetSetupFolder();

    app.m_store.SetEntryBase(description.GetString(u"Setup", u"EntryBase", u"HKCU,Software\\Vell\\VellSetup"),
                             app.m_descriptionPath);
    app.LoadConfigDll(description.GetString(u"Setup", u"DLL", u""), this);

    // Needs the language texts and the backup settings loaded above, since m_present decides which
    // menu items and buttons are made.
    CreateCommandBar();

    m_background.SetHost(this);
    m_pageList.SetHost(this);
    m_instructionButton.SetHost(this);
    m_instructionButton.SetWrapStyle(SkinWrapEditorButton);
    SetBackgroundLabel(&m_background);
    m_drawables.RemoveAll();
    m_drawables.Add(&m_instructionButton);
    m_drawables.Add(&m_pageList);
    m_drawables.Add(&m_background);

    m_currentSection = app.m_startSection;
    m_parentPath.RemoveAll();
    m_menuSections.RemoveAll();
    m_menuPaths.RemoveAll();
    std::set<CString> onPath;
    // Built before the layout below, which enables the instruction line only when this menu
    // exists.
    m_subPageMenu = BuildSubListMenu(m_currentSection, CString(), nullptr, nullptr, onPath);
    m_rememberedTop = 0;
    m_rememberedEntry = -1;

    MoveWindow(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    // The frame was laid out when it was made, before the design was read:
    // again with the design's colours and fonts.
    RECT client;
    GetClientRect(&client);
    Layout(client.right, client.bottom);
    SHSipPreference(m_hWnd, SIP_DOWN);
    // Posted and not called, so the list is filled from the message loop, after this set-up has
    // returned.
    PostMessage(WM_COMMAND, ID_SETUP_FILLLIST);
    // From here a termination request arrives as a message and is handled by OnTerminationRequest,
    // until EndEditor changes that.
    PostOnTerminationRequest(m_hWnd, WM_SETUP_TERMINATE, 0, 0);
}

void CMainFrame::CreateCommandBar() {
    if (!m_commandBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_TOP, AFX_IDW_TOOLBAR)) return;
    // Both sides must exceed 320: a 480 by 640 screen gets the large pictures, a 320 by 320 one
    // the small.
    const BOOL large = GetSystemMetrics(SM_CXSCREEN) > 320 && GetSystemMetrics(SM_CYSCREEN) > 320;
    const BOOL images = AddToolbarImages(m_commandBar, large);
    const vsetup::LanguageTexts& t = vsetup::Texts();
    const BOOL backup = App().m_backup.m_present;

    // Kept in a member because the button goes on using the handle; the destructor destroys it.
    m_softKeyMenu = ::CreatePopupMenu();
    if (backup) {
        ::AppendMenu(m_softKeyMenu, MF_STRING, ID_SETUP_BACKUP, vsetup::MenuText(t.backup));
        ::AppendMenu(m_softKeyMenu, MF_STRING, ID_SETUP_RESTORE, vsetup::MenuText(t.restore));
        ::AppendMenu(m_softKeyMenu, MF_SEPARATOR, 0, nullptr);
    }
    ::AppendMenu(m_softKeyMenu, MF_STRING, ID_SETUP_OK, vsetup::MenuText(t.exitSave));
    ::AppendMenu(m_softKeyMenu, MF_STRING, ID_SETUP_EXITNOSAVE, vsetup::MenuText(t.exitNoSave));

    // The zero characters make four separate strings of the text. The call returns the index of
    // the first and the others follow it, so the order here must match back, ok, menu and cancel
    // below.
    const int first = m_commandBar.AddStrings(vsetup::MenuText(t.back) + u'\0' + vsetup::MenuText(t.ok) + u'\0' +
                                              vsetup::MenuText(t.menu) + u'\0' + vsetup::MenuText(t.cancel) + u'\0');
    const int back = first, ok = first + 1, menu = first + 2, cancel = first + 3;
    const BYTE dropDown = TBSTYLE_DROPDOWN | TBSTYLE_AUTOSIZE;
    // Above major version 4 there are just two keys, Back and Menu; saving and leaving are reached
    // through the menu.
    if (MajorVersion() > 4) {
        TBBUTTON buttons[2] = {
            {I_IMAGENONE, ID_SETUP_BACK, TBSTATE_ENABLED, TBSTYLE_AUTOSIZE, {}, 0, back},
            {I_IMAGENONE, ID_SETUP_MENU, TBSTATE_ENABLED, dropDown, {}, 0, menu},
        };
        m_commandBar.AddButtons(2, buttons);
        m_commandBar.SetButtonMenu(ID_SETUP_MENU, m_softKeyMenu);
    } else {
        auto picture = [images](int index) { return images ? index : I_IMAGENONE; };
        // State 0 starts Back disabled, until UpdateBack or OnUpdateBack finds a history. The last
        // place holds the menu when there is a backup, and otherwise a direct exit without saving.
        TBBUTTON buttons[5] = {
            {picture(2), ID_SETUP_BACK, 0, TBSTYLE_AUTOSIZE, {}, 0, back},
            {0, 0, TBSTATE_ENABLED, TBSTYLE_SEP, {}, 0, 0},
            {picture(0), ID_SETUP_OK, TBSTATE_ENABLED, TBSTYLE_AUTOSIZE, {}, 0, ok},
            {0, 0, TBSTATE_ENABLED, TBSTYLE_SEP, {}, 0, 0},
            backup ? TBBUTTON{I_IMAGENONE, ID_SETUP_MENU, TBSTATE_ENABLED, dropDown, {}, 0, menu}
                   : TBBUTTON{picture(1), ID_SETUP_EXITNOSAVE, TBSTATE_ENABLED, TBSTYLE_AUTOSIZE, {}, 0, cancel},
        };
        m_commandBar.AddButtons(5, buttons);
        // Without a backup this bar has no ID_SETUP_MENU button to which the menu could be
        // attached.
        if (backup) m_commandBar.SetButtonMenu(ID_SETUP_MENU, m_softKeyMenu);
    }
    m_commandBar.Show(TRUE);
}

BOOL CreateDialogCommandBar(CCeCommandBar& bar, CWnd* dialog, BOOL backOnly) {
    if (!bar.Create(dialog, WS_CHILD | WS_VISIBLE | CBRS_TOP, AFX_IDW_TOOLBAR)) return FALSE;
    HDC screen = ::GetDC(nullptr);
    // The picture size follows the dots per inch here, 192 or more giving the large ones, whereas
    // the frame's bar goes by the screen's size in pixels.
    const BOOL large = ::GetDeviceCaps(screen, LOGPIXELSY) >= 192;
    ::ReleaseDC(nullptr, screen);
    const BOOL images = AddToolbarImages(bar, large);
    const vsetup::LanguageTexts& t = vsetup::Texts();
    if (backOnly) {
        const int first = bar.AddStrings(vsetup::MenuText(t.back) + u'\0');
        // The single Back key sends ID_SETUP_OK, so in an entry dialog it runs OnOK and not
        // OnCancel.
        TBBUTTON button{images ? 0 : I_IMAGENONE, ID_SETUP_OK, TBSTATE_ENABLED, TBSTYLE_AUTOSIZE, {}, 0, first};
        return bar.AddButtons(1, &button);
    }
    const int first = bar.AddStrings(vsetup::MenuText(t.ok) + u'\0' + vsetup::MenuText(t.cancel) + u'\0');
    TBBUTTON buttons[3];
    int n = 0;
    buttons[n++] = TBBUTTON{images ? 0 : I_IMAGENONE, ID_SETUP_OK, TBSTATE_ENABLED, TBSTYLE_AUTOSIZE, {}, 0, first};
    // The separator is added only up to major version 4, so n ends as 3 there and as 2 above it;
    // AddButtons must get this count and not the array's size.
    if (MajorVersion() <= 4) buttons[n++] = TBBUTTON{0, 0, TBSTATE_ENABLED, TBSTYLE_SEP, {}, 0, 0};
    buttons[n++] = TBBUTTON{images ? 1 : I_IMAGENONE, ID_SETUP_CANCEL, TBSTATE_ENABLED, TBSTYLE_AUTOSIZE, {}, 0,
                            first + 1};
    return bar.AddButtons(n, buttons);
}

void CMainFrame::UpdateBack() {
    // The command bar has no window if its creation failed or has not happened yet.
    if (m_commandBar.m_hWnd) m_commandBar.EnableButton(ID_SETUP_BACK, m_historySections.GetSize() > 0);
}

void CMainFrame::OnUpdateBack(CCmdUI* pCmdUI) { pCmdUI->Enable(m_historySections.GetSize() > 0); }

// ---- layout ----------------------------------------------------------------------------------------

void CMainFrame::OnSize(UINT nType, int cx, int cy) {
    CSkinHostWnd::OnSize(nType, cx, cy);
    const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    if (cx != width || cy != height) {
        // The move brings a new WM_SIZE with the full size, and that call does the layout;
        // returning avoids one for the wrong size.
        MoveWindow(0, 0, width, height);  // the frame is always the whole screen
        return;
    }
    Layout(cx, cy);
}

void CMainFrame::Layout(int cx, int cy) {
    const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    // A 480 by 640 screen gives 2, 240 by 320 gives 1 because its width is below 320, and 320 by
    // 320 gives 4/3.
    const double s = width >= 480 && height >= 480 ? 2.0 : (width < 320 || height < 320 ? 1.0 : 4.0 / 3.0);
    m_layoutScale = s;
    // Fractions are cut off: at 4/3, px(26) is 34 and px(56) is 74.
    auto px = [s](double v) { return (int)(v * s); };
    const RECT client{0, 0, cx, cy};
    CreateBackBuffer(client);
    const CSetupDesign& d = App().m_design;

    m_background.Setup(SKIN_NO_COLOR, d.m_backColor, SKIN_NO_COLOR, nullptr, nullptr, &client, FALSE);
    // On a 240 by 320 screen the list takes 56 to 294, which leaves 26 units free at the top and
    // at the bottom besides the instruction line.
    const RECT listRect{0, px(56), cx, cy - px(26)};
    const ExtListColors colors{d.m_listBorderColor,  d.m_listBackColor, d.m_listEntry1BackColor,
                               d.m_listEntry2BackColor, d.m_listSelBack,   d.m_listSetText,
                               d.m_scrollBackColor,  d.m_scrollBoxDragColor, d.m_scrollBoxColor,
                               d.m_scrollArrowColor, d.m_scrollArrowPressedColor, d.m_scrollArrowBoxColor};
    m_pageList.Setup(colors, d.m_listFont1, d.m_listFont2, px(15), px(15), &m_background, &listRect);

    // Ends at 54 while the list starts at 56, so a narrow gap shows the background between them.
    const RECT buttonRect{0, px(26), cx, px(54)};
    m_instructionButton.Setup(d.m_buttonTextColor, SKIN_NO_COLOR, SKIN_NO_COLOR, d.m_buttonBackColor, d.m_backColor,
                              d.m_listFont1, &m_background, &buttonRect, FALSE);
    m_instructionButton.SetCommand(ID_SETUP_MENU);
    m_instructionButton.SetSymbolArea(px(30));
    m_instructionButton.Enable(m_subPageMenu != nullptr);
    Invalidate(FALSE);
}

// ---- keys and pen -----------------------------------------------------------------------------------

BOOL CMainFrame::PreTranslateMessage(MSG* pMsg) {
    // The keys act whichever of the frame's windows has the focus, never a dialog's.
    const bool ours = pMsg->hwnd == m_hWnd || ::IsChild(m_hWnd, pMsg->hwnd);
    if (ours && pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_UP || pMsg->wParam == VK_DOWN)) {
        const int count = m_pageList.GetCount(), selection = m_pageList.GetCurSel();
        // The row is held within the list: on row 4 of 5, Down gives 4 again and nothing is
        // selected anew. An empty list gives -1 for Down, which the count test below stops.
        int row = pMsg->wParam == VK_UP ? std::max(0, selection - 1) : std::min(count - 1, selection + 1);
        if (count > 0 && row != selection) m_pageList.SetCurSel(row, TRUE, TRUE);
        // The key is consumed even when the selection cannot move, so no other window acts on it.
        return TRUE;
    }
    // Opening and going back wait for the key's release: a held key repeats WM_KEYDOWN but sends
    // one WM_KEYUP, so a long press acts once.
    if (ours && pMsg->message == WM_KEYUP) {
        if (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_RIGHT) {
            OnSelChange();
            return TRUE;
        }
        if (pMsg->wParam == VK_LEFT) {
            OnBack();
            return TRUE;
        }
    }
    return CSkinHostWnd::PreTranslateMessage(pMsg);
}

BOOL CMainFrame::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (m_menuTracking) return TRUE;  // no command while a menu is open
    return CSkinHostWnd::OnCommand(wParam, lParam);
}

void CMainFrame::OnLButtonDown(UINT nFlags, CPoint point) {
    RECT list, button;
    m_pageList.GetRect(&list);
    m_instructionButton.GetRect(&button);
    // The instruction line takes the pen only while there is a menu behind it.
    if (PtInRect(&list, point) || (PtInRect(&button, point) && m_subPageMenu)) DispatchPenDown(nFlags, point);
}

void CMainFrame::OnMouseMove(UINT nFlags, CPoint point) {
    RECT list;
    m_pageList.GetRect(&list);
    // A control that holds the pen goes on getting the moves when the pen leaves its rectangle;
    // without one, the list gets those that fall inside it.
    if (m_penControl || PtInRect(&list, point)) {
        CVPStatic* control = m_penControl ? m_penControl : &m_pageList;
        RECT r;
        control->GetRect(&r);
        // Controls expect points relative to their own corner: with the list's top at 56, the
        // window point 10, 60 becomes 10, 4.
        control->OnHostPen(WM_MOUSEMOVE, nFlags, CPoint(point.x - r.left, point.y - r.top));
    }
}

void CMainFrame::OnLButtonUp(UINT nFlags, CPoint point) {
    // While a control holds the pen, the release is dispatched wherever the point lies, so that a
    // press ended outside is still finished.
    if (m_penControl) {
        DispatchPenUp(nFlags, point);
        return;
    }
    RECT list;
    m_pageList.GetRect(&list);
    if (PtInRect(&list, point))
        m_pageList.OnHostPen(WM_LBUTTONUP, nFlags, CPoint(point.x - list.left, point.y - list.top));
}

// ---- closing -------------------------------------------------------------------------------------------

void CMainFrame::SaveAndExit() {
    CSetupApp& app = App();
    // With nothing pending there is no question. Otherwise a No, or a failed CallDllCheck, returns
    // before anything is written, and the editor stays open with its changes.
    if (app.m_store.HasPendingChanges()) {
        const vsetup::LanguageTexts& t = vsetup::Texts();
        if (EditorMessageBox(m_hWnd, t.saveExit, t.title, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
        if (!app.CallDllCheck()) return;
        SaveAndNotify();
    }
    // Closing goes on in OnClose, which tests for pending changes once more before it ends the
    // editor.
    PostMessage(WM_CLOSE);
}

void CMainFrame::OnCancel() {
    CSetupApp& app = App();
    // The question comes only when something would be lost; any answer but Yes keeps both the
    // editor and the changes.
    if (app.m_store.HasPendingChanges()) {
        const vsetup::LanguageTexts& t = vsetup::Texts();
        if (EditorMessageBox(m_hWnd, t.cancelExit, t.title, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    }
    app.m_store.DiscardChanges();
    EndEditor();
}

void CMainFrame::OnClose() {
    CSetupApp& app = App();
    // Closing the window asks nothing: changes are saved if CallDllCheck agrees, and the editor
    // ends in either case.
    if (app.m_store.HasPendingChanges() && app.CallDllCheck()) SaveAndNotify();
    EndEditor();
}

LRESULT CMainFrame::OnTerminationRequest(WPARAM, LPARAM) {
    // Every loop of this thread ends, the modal ones as if cancelled (no
    // question is taken as answered); back in the main loop the application
    // drops what is pending and closes the frame (CSetupApp::ExitInstance).
    ::PostQuitMessage(0);
    return 0;
}

void CMainFrame::EndEditor() {
    // The configuration DLL, the brushes and the list of drawables are let go while the window
    // still exists; the base class closes it last.
    App().ExitConfigDll();
    App().m_design.DeleteBrushes();
    m_drawables.RemoveAll();
    // The editor is done: from here a termination request ends the process at once.
    PostOnTerminationRequest(nullptr, 0, 0, 0);
    // Calls the base handler directly; a posted WM_CLOSE would come back to OnClose above.
    CSkinHostWnd::OnClose();
}

// EnumWindows calls this for each top-level window: TRUE goes on to the next, and FALSE ends the
// search once both program and class match.
BOOL CALLBACK FindNotifyWindow(HWND hWnd, LPARAM lParam) {
    auto* search = reinterpret_cast<NotifySearch*>(lParam);
    DWORD process = 0;
    ::GetWindowThreadProcessId(hWnd, &process);
    // A window without a process id, or below without a program path, is passed over and does not
    // end the search.
    if (!process) return TRUE;
    WCHAR path[MAX_PATH] = {};
    if (!::GetModuleFileNameW((HMODULE)(UINT_PTR)process, path, MAX_PATH)) return TRUE;
    // Both sides are reduced the same way and compared without case, so "Tool", "tool.exe" and
    // "/Apps/Tool.exe" count as equal.
    if (ProgramName(path).CompareNoCase(ProgramName(search->exeName)) != 0) return TRUE;
    WCHAR className[MAX_PATH] = {};
    ::GetClassName(hWnd, className, MAX_PATH);
    // The configured window name is compared with the window's class, not with its title.
    if (search->className.CompareNoCase(className) != 0) return TRUE;
    search->found = hWnd;
    return FALSE;
}

void SaveAndNotify() {
    CSetupApp* app = CSetupApp::Get();
    // The values are written before the message goes out, so a program that reads them on
    // receiving it finds the new ones.
    app->m_store.CommitValues();
    // Both names are needed to find the window; if either is missing, the values are still saved
    // and only the notification is left out.
    if (app->m_notifyExe.IsEmpty() || app->m_notifyWindow.IsEmpty()) return;
    NotifySearch search{app->m_notifyExe, app->m_notifyWindow, nullptr};
    ::EnumWindows(FindNotifyWindow, (LPARAM)&search);
    // The configured number is an offset: 5 posts WM_USER + 5. Posting does not wait for the other
    // program, and only the first matching window is told.
    if (search.found) ::PostMessage(search.found, WM_USER + app->m_notifyMessage, 0, 0);
}
