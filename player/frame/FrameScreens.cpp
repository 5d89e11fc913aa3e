// FrameScreens.cpp: the skin's screens on the frame: loading the skin,
// laying a screen out and refreshing what depends on it, full screen, the
// bracket around modal dialogs, the commands that switch screens, skins and
// the display's orientation, and the reactions to display changes.
//
// All of it runs on the UI thread (or on the wait window's worker while the
// UI thread waits in the wait window).
#include "skincontrols/DlgMessage.h"
#include "dialogs/DlgSelectSkin.h"
#include "skindialogs/DlgSelectList.h"
#include "frame/MainFrame.h"
#include "frame/WmpButtonWnd.h"
#include "kernel/Files.h"
#include "playback/ErrorList.h"
#include "PlayerGlobals.h"
#include "PlayerMessages.h"
#include "resources/TextIds.h"
#include "skin/SkinPaths.h"
#include "text/IniMap.h"
#include "text/Translate.h"
#include "user/WinShell.h"
#include "VellPlayerApp.h"

namespace {

// The next- and previous-screen buttons' texts when there is nothing to switch to.
const UINT kNextScreenText = IDS_NEXT_SCREEN;
const UINT kPrevScreenText = IDS_PREV_SCREEN;

}  // namespace

// Loads CVellPlayerApp::m_skinToLoad (the built-in skin when it cannot be
// read); returns the screen to show: the application's screen number, or
// 1 when the skin has no such screen.
BYTE CMainFrame::LoadSkinToShow() {
    // The skin sets the application's screen back to 1 when it has no such screen.
    LoadSkin(theApp.m_skinToLoad);
    return BYTE(theApp.m_skinScreen);
}

BOOL CMainFrame::UsesExtendedScreenList() const { return theApp.m_extendedSkins != 0; }

int CMainFrame::GetExtendedScreenCount() const { return theApp.m_extSkinNames.GetSize(); }

int CMainFrame::SwitchableScreenCount() const {
    return UsesExtendedScreenList() ? GetExtendedScreenCount() : m_skin.GetScreenCount();
}

void CMainFrame::ApplyScreen(BYTE screen) {
    // Links above 100 lead back to the screen shown so far (not from the alarm screen).
    if (m_currentScreen != SKIN_ALARM_SCREEN) {
        m_nextScreen = m_currentScreen;
        m_prevScreen = m_currentScreen;
    }
    m_currentScreen = screen;
    m_screen = nullptr;

    // Neither the monitor nor a cover search touches the controls while they are rebuilt.
    m_trackInfo.StopTrackInfoThread();
    {
        CSingleLock player(&m_playlist.ListLock(), TRUE);
        CSingleLock cover(&g_coverLock, TRUE);
        m_skin.BuildScreenLayout(screen);
    }
    m_layoutWidth = m_screenWidth;
    m_layoutHeight = m_screenHeight;

    // The screen's stay-on-top mode.
    m_onTopMode = m_screen ? ScreenKind(m_screen->m_onTopMode) : ScreenFull;

    // The extended list: the entry shown, and its neighbours' labels on the buttons.
    const int count = SwitchableScreenCount();
    if (UsesExtendedScreenList() && count > 0) {
        int shown = 0;
        for (int i = 0; i < count; ++i) {
            if (theApp.m_extSkinNames[i] == theApp.m_skinToLoad && theApp.m_extSkinScreens[i] == screen) {
                shown = i;
                break;
            }
        }
        m_nextScreen = BYTE(shown + 1 < count ? shown + 1 : 0);
        m_prevScreen = BYTE(shown > 0 ? shown - 1 : count - 1);
        if (m_nextScreenButton) m_nextScreenButton->SetText(theApp.m_extSkinLabels[m_nextScreen]);
        if (m_prevScreenButton) m_prevScreenButton->SetText(theApp.m_extSkinLabels[m_prevScreen]);
    }

    // With one screen there is nothing to switch to (the alarm screen still leads back).
    const BOOL single = screen != SKIN_ALARM_SCREEN && count == 1;
    if (single) {
        if (m_nextScreenButton) m_nextScreenButton->SetText(Translate(kNextScreenText));
        if (m_prevScreenButton) m_prevScreenButton->SetText(Translate(kPrevScreenText));
    }
    for (CColorButton* button : {m_nextScreenButton, m_prevScreenButton, m_chooseScreenButton})
        if (button) button->Enable(!single);

    // Where the position text goes.
    m_trackInfo.TakePositionOutput();

    // The length, the skip buttons, the list's font, the labels and the cover.
    if (!m_playback.IsPlaying()) m_trackInfo.UpdateLengthDisplay();
    if (m_skipMode == SkipLists)
        ToggleSkipMode();
    else
        WireSkipButtons();  // the layout leaves the skip symbols to the frame
    CreateSkinFont(TRUE);
    m_trackInfo.UpdateTrackCombination();
    m_trackInfo.FindCover(m_playback.CurrentFile());

    // The layout gave the press-and-release buttons the skin's commands.
    WirePressReleaseButtons();

    // The labels, the menus and the open buttons follow the new screen.
    m_trackInfo.SetTrackLabelPaging();
    UpdateSleepLabel();
    UpdateModeLabels();
    UpdateEffectLabel();
    m_menus.Rebuild();
    SetOpenButtonCommands();
    if (g_wmpButtonWnd) g_wmpButtonWnd->ReadSkinButtons();
    EnterFullScreen(TRUE);
}

void CMainFrame::EnterFullScreen(BOOL force) {
    SHSipPreference(m_hWnd, SIP_DOWN);
    if (m_commandBar.m_hWnd) m_commandBar.Show(!(m_screenFlags & SKIN_HIDE_MENU));
    SHFullScreen(m_hWnd, SHFS_HIDESIPBUTTON);
    if (HWND sipButton = ::FindWindow(u"MS_SIPBUTTON", u"MS_SIPBUTTON")) ::ShowWindow(sipButton, SW_HIDE);
    SHFullScreen(m_hWnd, (m_screenFlags & SKIN_HIDE_TITLE) ? SHFS_HIDETASKBAR : SHFS_SHOWTASKBAR);
    // Off an always-on-top screen the window goes back among the normal ones,
    // behind the shell's bars and the dialogs it opens.
    if (m_onTopMode != ScreenOnTop && (GetExStyle() & WS_EX_TOPMOST))
        SetWindowPos(&wndNoTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    CRect now;
    GetWindowRect(&now);
    const CRect work(m_workArea);
    if (!force && now == work) return;
    SetWindowPos(m_onTopMode == ScreenOnTop ? &wndTopMost : &wndTop, work.left, work.top, work.Width(), work.Height(),
                 SWP_SHOWWINDOW);
    Invalidate(FALSE);
}

void CMainFrame::LeaveFullScreen() {
    SHFullScreen(m_hWnd, SHFS_SHOWTASKBAR);
    const CRect work(m_workArea);
    SetWindowPos(nullptr, work.left, work.top, work.Width(), work.Height(), SWP_NOZORDER | SWP_SHOWWINDOW);
}

void CMainFrame::CreateSkinFont(BOOL redraw) {
    // The list lets go of the old font before it is deleted.
    CFont* old = m_listFont;
    m_listFont = nullptr;
    CFont* skinFont = nullptr;
    if (m_screen) {
        WORD& index = m_screen->m_list.font;
        if (index == 0 || index > m_skin.GetFontCount()) index = 1;
        skinFont = m_skin.GetFont(index, 1);
    }
    if (!theApp.m_playlistFont.IsEmpty()) {
        LOGFONT lf{};
        lf.lfHeight = int(theApp.m_playlistFontSize * m_scale);
        lf.lfWeight = theApp.m_playlistFontBold ? 700 : 400;
        lf.lfItalic = theApp.m_playlistFontItalics ? 1 : 0;
        lf.lfCharSet = 255;
        const CString& face = theApp.m_playlistFont;
        for (int i = 0; i < face.GetLength() && i < LF_FACESIZE - 1; ++i) lf.lfFaceName[i] = face[i];
        CFont* font = new CFont;
        if (font->CreateFontIndirect(&lf)) {
            m_listFont = font;
            m_list.SetFont(font, redraw);
        } else {
            delete font;
        }
    }
    // The skin's font, also when the user's cannot be made (the old one is going).
    if (!m_listFont && (skinFont || old)) m_list.SetFont(skinFont, theApp.m_playlistFont.IsEmpty() || redraw);
    delete old;
}

void CMainFrame::BeginModal() {
    EnterModalRun();
    SetDisplayPower(0);
    EnterBusy();
    LeaveFullScreen();
    SHFullScreen(m_hWnd, SHFS_SHOWSIPBUTTON);
    m_keys.Unregister();
}

void CMainFrame::EndModal() {
    if (m_screenChangePending) {
        BeginWaitCursor();
        ApplyPendingScreenChange();
        EndWaitCursor();
    }
    EnterFullScreen(TRUE);
    ModifyStyle(WS_BORDER, 0);
    m_keys.Register();
    LeaveBusy(TRUE);
    LeaveModalRun();
}

BOOL CMainFrame::HasFullScreenFlags() const {
    return m_screen && (m_screenFlags & (SKIN_HIDE_MENU | SKIN_HIDE_TITLE));
}

void CMainFrame::ApplyPendingScreenChange() {
    m_screen = nullptr;
    // The skin's fonts were made for the scale of the display it was loaded on.
    if (CIniMap::GetFontScale() != m_scale) LoadSkin(theApp.m_skinToLoad);
    ApplyScreen(m_currentScreen);
    m_screenChangePending = 0;
}

void CMainFrame::ShowAlarmScreen() {
    if (!m_skin.GetVariants(SKIN_ALARM_SCREEN)) return;
    if (m_currentScreen != SKIN_ALARM_SCREEN) m_alarm.SetScreenBeforeAlarm(m_currentScreen);
    ApplyScreen(SKIN_ALARM_SCREEN);
}

LRESULT CMainFrame::OnAlarmEnded(WPARAM, LPARAM) {
    // Only while the alarm screen still shows: a screen the user chose meanwhile stays.
    if (m_currentScreen != SKIN_ALARM_SCREEN || !m_alarm.ScreenBeforeAlarm()) return 0;
    EnterBusy();
    ApplyScreen(m_alarm.ScreenBeforeAlarm());
    LeaveBusy(TRUE);
    return 0;
}

// ---- screen and skin commands -------------------------------------------------------------------

void CMainFrame::SwitchToScreen(BYTE target) {
    EnterBusy();
    BeginWaitCursor();
    if (UsesExtendedScreenList()) {
        if (target < GetExtendedScreenCount()) {
            const CString& skin = theApp.m_extSkinNames[target];
            if (skin != theApp.m_skinToLoad) {
                theApp.m_skinToLoad = skin;
                LoadSkin(skin);
            }
            ApplyScreen(theApp.m_extSkinScreens[target]);
        }
    } else {
        ApplyScreen(target);
    }
    EnterFullScreen(TRUE);
    EndWaitCursor();
    LeaveBusy(TRUE);
}

void CMainFrame::OnChooseScreen() {
    const int count = SwitchableScreenCount();
    if (count <= 1) return;
    if (count < 3) {
        EnterBusy();
        SwitchToScreen(m_nextScreen);
        LeaveBusy(TRUE);
        return;
    }
    BeginModal();
    CDlgSelectList chooser(IDS_CHOOSE_SCREEN, this);
    if (UsesExtendedScreenList()) {
        for (int i = 0; i < count; ++i) chooser.AddItem(theApp.m_extSkinLabels[i], DWORD(i));
        chooser.m_selectedData = m_nextScreen;
    } else {
        for (int n = 1; n <= count; ++n) chooser.AddItem(m_skin.GetScreenName(n), DWORD(n));
        if (m_skin.GetVariants(SKIN_ALARM_SCREEN)) chooser.AddItemById(IDS_ALARM_CLOCK, SKIN_ALARM_SCREEN);
        chooser.m_selectedData = m_nextScreen - 1;
    }
    const BOOL chosen = chooser.DoModal() == IDOK && chooser.m_selectedData >= 0;
    EndModal();
    if (!chosen) return;
    m_nextScreen = BYTE(chooser.m_selectedData);
    SwitchToScreen(m_nextScreen);
}

void CMainFrame::OnChooseSkin() {
    BeginModal();
    CDlgSelectSkin skinChooser(this);
    if (skinChooser.DoModal() != IDOK) {
        EndModal();
        return;
    }
    const CString name = skinChooser.m_skinName;
    theApp.m_extendedSkins = 0;
    theApp.m_skinToLoad = name;
    theApp.m_skinName = name;
    theApp.m_skinScreen = 1;
    FreeBackBuffer();
    m_screen = nullptr;
    BeginWaitCursor();
    LoadSkin(name);
    EndWaitCursor();

    // What follows the choice: 0 ask, 1 keep it, 2 this run only; 3 to 5 the
    // same after choosing a screen (a skin of one screen has none to choose).
    int after = (int)theApp.GetProfileInt(u"Skin", u"AfterSelection", 3);
    if (after > 2) {
        if (m_skin.GetScreenCount() > 1) {
            CDlgSelectList screens(IDS_CHOOSE_SCREEN, this);
            for (int n = 1; n <= m_skin.GetScreenCount(); ++n) screens.AddItem(m_skin.GetScreenName(n), DWORD(n));
            screens.m_selectedData = 1;
            if (screens.DoModal() == IDOK && screens.m_selectedData >= 1) theApp.m_skinScreen = screens.m_selectedData;
        }
        after -= 3;
    }
    ApplyScreen(BYTE(theApp.m_skinScreen));
    // A skin that gave way to the built-in one (unreadable, or over its
    // budgets) is neither offered nor kept as the default: every later start
    // would fall back the same way.
    if (m_skin.GetName() != name) after = 2;
    if (after == 0 &&
        ShowMessageById(IDS_SKIN_AS_DEFAULT_QUERY, IDS_SKIN_AS_DEFAULT_TITLE, MessageQuestion, this) == IDYES)
        after = 1;
    if (after == 1) {
        theApp.WriteProfileString(u"Skin", u"Skin", name);
        theApp.WriteProfileInt(u"Skin", u"Screen", theApp.m_skinScreen);
        theApp.WriteProfileInt(u"Skin", u"Extended", 0);
    }
    EnterFullScreen(TRUE);
    EndModal();
}

// A skin that could not be used (any thread that loads): the reason goes
// to the error list, and the user reads it once per skin in a run, once the
// start-up is done and no wait window works: a skin that is not there as
// IDS_MISSING_SKIN_ERROR, any other with the file and why. The skin a fresh
// installation names, which nobody chose and is not there, stays quiet.
void CMainFrame::OnSkinNotUsed(LPCTSTR name, const SkinSourceProblem& problem) {
    if (problem.missing && CString(name) == PLAYER_DEFAULT_SKIN &&
        theApp.GetProfileString(u"Skin", u"Skin", u"").IsEmpty())
        return;
    std::lock_guard<std::mutex> lock(m_skinMessagesLock);
    if (!m_skinsReported.insert(CString(name)).second) return;
    CString error;
    error.Format(Translate(IDS_SKIN_NOT_USED), name, (LPCTSTR)problem.reason);
    AddError(error);
    CString text;
    if (problem.missing) text.Format(Translate(IDS_MISSING_SKIN_ERROR), (LPCTSTR)problem.path);
    else text.Format(Translate(IDS_SKIN_NOT_USED), (LPCTSTR)problem.path, (LPCTSTR)problem.reason);
    m_skinMessages.push_back(text);
    PostMessage(WM_PLAYER_SKINNOTUSED);
}

LRESULT CMainFrame::OnSkinNotUsedMessage(WPARAM, LPARAM) {
    // Shown once the start-up is done and no wait window works: both post it again when they end.
    if (m_held.HoldsTexts()) return 0;
    std::vector<CString> texts;
    {
        std::lock_guard<std::mutex> lock(m_skinMessagesLock);
        texts.swap(m_skinMessages);
    }
    for (const CString& text : texts) ShowMessageByCaptionId(text, IDS_ERROR_TITLE, MessageError, this);
    return 0;
}

void CMainFrame::OnLoadSkinButton() {
    if (!m_screen || m_screen->m_loadSkinName.IsEmpty()) return;
    EnterBusy();
    const CString name = m_screen->m_loadSkinName;
    BYTE screen = m_screen->m_loadSkinScreen;
    const CString path = JoinPath(theApp.GetSkinsFolder(), name + u".vps");
    // The name comes from the skin: only a bare name inside the skins folder is loaded.
    if (!IsBareSkinName(name) || GetFileAttributes(path) == INVALID_FILE_ATTRIBUTES) {
        CString text;
        text.Format(Translate(IDS_MISSING_SKIN_ERROR), (LPCTSTR)path);
        ShowMessageByCaptionId(text, IDS_ERROR_TITLE, MessageError, this);
        LeaveBusy(TRUE);
        return;
    }
    theApp.m_skinToLoad = name;
    theApp.m_skinName = name;
    LoadSkin(name);
    if (screen == 0 || screen > m_skin.GetScreenCount()) screen = 1;
    theApp.m_skinScreen = screen;
    ApplyScreen(screen);
    LeaveBusy(TRUE);
}

void CMainFrame::RotateDisplay(BOOL right) {
    EnterBusy();
    m_rotateRight = right;
    m_skin.ApplyOrientation(m_currentScreen, TRUE);
    LeaveBusy(TRUE);
}

void CMainFrame::OnMinimize() {
    KillScreenTimer();
    LeaveFullScreen();
    m_foreground = 0;
    ShowWindow(SW_MINIMIZE);
}

void CMainFrame::ShowInFront() {
    // Restoring a minimised window paints it anew, whole.
    if (::IsIconic(m_hWnd)) ShowWindow(SW_RESTORE);
    SetForegroundWindow();
}

void CMainFrame::OnShowPlayer() {
    ShowInFront();
    CaptureHardwareKeys(TRUE, 0);
}

void CMainFrame::OnSkinChanged() {
    EnterBusy();
    CVellPlayerApp::LoadPlayerLanguage();
    m_menus.DestroySubmenus();
    m_trackInfo.StopTrackInfoThread();
    LoadSkin(theApp.m_skinToLoad);
    ApplyScreen(m_currentScreen);
    EnterFullScreen(TRUE);
    UpdateEffectLabel();
    // The same repeat mode again, so that its label is made in the new language.
    m_playlist.SetRepeatMode(m_playlist.GetRepeatMode());
    m_trackInfo.ShowSelectedEntry();
    CreateMenuBar();
    LeaveBusy(TRUE);
}

LRESULT CMainFrame::OnSkinChangedMessage(WPARAM, LPARAM) {
    OnSkinChanged();
    return 0;
}

LRESULT CMainFrame::OnFreeSkinImages(WPARAM, LPARAM) {
    theApp.FreeSkinImages(TRUE);
    return 0;
}

// ---- display changes ------------------------------------------------------------------------------

void CMainFrame::OnSize(UINT nType, int cx, int cy) {
    CSkinFrameWnd::OnSize(nType, cx, cy);  // the display metrics
    theApp.m_symbolSize = 18 * m_hiRes;
    if (!m_screen) return;
    const CSkinScreen* best = m_skin.FindBestScreen(m_skin.GetVariants(m_currentScreen), m_screenWidth,
                                                    m_screenHeight, TRUE);
    // A display of another size needs the layout again even with the same
    // variant: the variant is scaled to the display.
    m_screenChangePending =
        best != m_screen || m_layoutWidth != m_screenWidth || m_layoutHeight != m_screenHeight;
    // A display turned while the player shows is laid out at once, so that
    // its first frame is the new layout. Inside a dialog or a wait window
    // (whose worker may lay screens out) the end of that run applies it.
    if (m_screenChangePending && nType != SIZE_MINIMIZED && m_modalLevel == 0 &&
        (::GetForegroundWindow() == m_hWnd || m_onTopMode == ScreenOnTop))
        ApplyPendingScreenChange();
}

void CMainFrame::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized) {
    CSkinFrameWnd::OnActivate(nState, pWndOther, bMinimized);
    // Another window came between: the stroke begun on the frame is no gesture.
    m_gestureStart = CPoint(-1, -1);
    if (nState == WA_INACTIVE) return;
    // Activated while minimised (a second start hands over): the player shows again.
    if (::IsIconic(m_hWnd)) ShowWindow(SW_RESTORE);
    if (::GetForegroundWindow() == m_hWnd && m_screen) EnterFullScreen(TRUE);
}
