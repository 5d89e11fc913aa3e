// FrameMessages.cpp: what other programs tell the player: the Notify
// commands and paths of WM_COPYDATA (from a second start, VPNotify, the
// Today item) and the settings editor's WM_PLAYER_SETTINGSCHANGED.
#include <vector>

#include "frame/DlgWait.h"
#include "frame/MainFrame.h"
#include "mm/WaveOut.h"
#include "PlayerCommandLine.h"
#include "PlayerMessages.h"
#include "playback/ErrorList.h"
#include "resources/TextIds.h"
#include "text/Translate.h"
#include "VellPlayerApp.h"

namespace {

// The number after a Notify command's name and its separator; FALSE when
// there are no digits (nothing is done then).
BOOL NumberAfter(const CString& text, int prefixLength, int* value) {
    CString rest = text.Mid(prefixLength);
    if (!rest.IsEmpty() && !(rest[0] >= u'0' && rest[0] <= u'9') && rest[0] != u'-') rest = rest.Mid(1);
    int digits = rest.GetLength() > 0 && rest[0] == u'-' ? 1 : 0;
    if (digits >= rest.GetLength() || rest[digits] < u'0' || rest[digits] > u'9') return FALSE;
    *value = _ttoi(rest);
    return TRUE;
}

}  // namespace

BOOL CMainFrame::OnCopyData(CWnd*, COPYDATASTRUCT* pCopyDataStruct) {
    if (!pCopyDataStruct) return FALSE;
    // The text ends at its NUL, and never beyond the data that came.
    size_t limit = pCopyDataStruct->lpData ? pCopyDataStruct->cbData / sizeof(WCHAR) : 0;
    const WCHAR* data = static_cast<const WCHAR*>(pCopyDataStruct->lpData);
    size_t length = 0;
    while (length < limit && data[length]) ++length;
    // A long hand-over comes in parts: the text runs once it is whole.
    CString text;
    switch (m_handOverParts.Take(pCopyDataStruct->dwData, std::u16string_view(data ? data : u"", length), &text)) {
    case CHandOverParts::Pending: return FALSE;
    case CHandOverParts::Refused: {
        CString error;
        error.Format(Translate(IDS_HAND_OVER_REFUSED), int(CHandOverParts::kMaxTextChars));
        AddError(error);
        return FALSE;
    }
    case CHandOverParts::Whole: break;
    }
    // The sender waits only until the text is taken: it runs once this
    // answer is given, so a message it shows never holds the sender.
    m_heldTexts.push_back(std::move(text));
    PostMessage(WM_PLAYER_HELDTEXT);
    return FALSE;
}

void CMainFrame::RunCopyDataText(CString text) {
    // The items replace the list when handed-over files do, else they are appended.
    std::vector<CString> others;
    m_opener.OpenHandedOver(CPlayerCommandLine::ItemsOf(text), !theApp.m_appendAssociatedFiles, &others);
    for (const CString& item : others) RunHandedOverItem(item, FALSE);
}

void CMainFrame::RunHandedOverItem(const CString& item, BOOL clearFirst) {
    if (item.Left(6) == u"Notify")
        RunNotifyCommand(item);
    else
        m_opener.Open(item, clearFirst);
}

// ---- messages held while a wait window works --------------------------------------------------

// While a wait window other than the lock runs the frame's jobs, commands
// posted to the frame and texts of other programs wait; once it has
// closed they are posted again, in the order they came. Texts of other
// programs also wait for the deferred start-up (OnAutoStart), which lists
// the command line's item and the start state: a file handed over by a
// second start meanwhile comes after them instead of being replaced.
BOOL CMainFrame::HoldsMessages() const { return theApp.m_pWaitDlg && !theApp.m_pWaitDlg->IsLockWindow(); }

BOOL CMainFrame::HoldMessage(const MSG* pMsg) {
    // Keys queued for the frame before the lock window came take the lock window's way.
    if (theApp.m_pWaitDlg && pMsg->hwnd == m_hWnd && theApp.m_pWaitDlg->TakeLockKey(pMsg)) return TRUE;
    if (pMsg->message != WM_COMMAND || pMsg->hwnd != m_hWnd || !HoldsMessages()) return FALSE;
    m_heldMessages.push_back({pMsg->message, pMsg->wParam, pMsg->lParam, CString()});
    return TRUE;
}

void CMainFrame::ReleaseHeldMessages() {
    {
        std::lock_guard<std::mutex> lock(m_skinMessagesLock);
        if (!m_skinMessages.empty()) PostMessage(WM_PLAYER_SKINNOTUSED);
    }
    std::vector<HeldMessage> held;
    held.swap(m_heldMessages);
    size_t texts = 0;
    for (const HeldMessage& m : held) {
        if (m.message == WM_COPYDATA) {
            // Ahead of texts that came later and still wait for their post.
            m_heldTexts.insert(m_heldTexts.begin() + ptrdiff_t(texts++), m.text);
            PostMessage(WM_PLAYER_HELDTEXT);
        } else {
            PostMessage(m.message, m.wParam, m.lParam);
        }
    }
}

LRESULT CMainFrame::OnHeldText(WPARAM, LPARAM) {
    if (m_heldTexts.empty()) return 0;
    CString text = m_heldTexts.front();
    m_heldTexts.erase(m_heldTexts.begin());
    if (HoldsTexts())
        m_heldMessages.push_back({WM_COPYDATA, 0, 0, text});
    else
        RunCopyDataText(text);
    return 0;
}

void CMainFrame::RunNotifyCommand(const CString& text) {
    int value = 0;
    if (text == u"NotifyWakeUp") PostMessage(WM_COMMAND, ID_WAKE_UP);
    if (text == u"NotifyAlert") PostMessage(WM_COMMAND, ID_ALARM);
    // The item may have started after the player, or have been forgotten after a failed send.
    if (text == u"NotifyToday" && m_trackInfo.FindTodayItem()) {
        m_trackInfo.SendTrackInfoToToday();
        m_trackInfo.StartTrackInfoThread(FALSE);
        UpdateControlStates();
        UpdateEffectLabel();
        m_trackInfo.ShowNextPosition();
        m_trackInfo.UpdatePositionDisplay(DWORD(-1));
    }
    if (text.Left(12) == u"NotifySetPos" && !PositionSlider().IsDragging() && NumberAfter(text, 12, &value)) {
        PositionSlider().SetPos(value);
        OnPositionChanged();
    }
    if (text.Left(15) == u"NotifySetPreamp" && NumberAfter(text, 15, &value)) {
        PreampSlider().SetPos(value);
        UpdatePreampLabel();
        OnPreampChanged();
    }
    if (text == u"NotifyOpen") {
        SendMessage(WM_COMMAND, CPlayerMenus::OpenButtonCommand());
        ShowWindow(SW_MINIMIZE);
    }
    if (text == u"NotifyPlay" && !m_playback.IsPlaying()) PostMessage(WM_COMMAND, ID_PLAY_PAUSE);
    if (text == u"NotifyStop" && m_playback.IsPlaying()) PostMessage(WM_COMMAND, ID_STOP);
}

// ---- the settings editor saved ------------------------------------------------------------

LRESULT CMainFrame::OnSettingsChanged(WPARAM, LPARAM) {
    OnSettingsChangedCommand();
    return 0;
}

void CMainFrame::OnSettingsChangedCommand() {
    CVellPlayerApp& app = theApp;
    EnterBusy();
    // What changes need more than the new values.
    struct Buttons {
        int useAppButtons, appButtonsBg;
        BOOL switchSkip;
        std::vector<BYTE> actions, codes, userActions;
    };
    auto buttons = [&app] {
        Buttons b{app.m_useAppButtons, app.m_appButtonsBg, app.m_switchSkipButton, {}, {}, {}};
        for (int i = 0; i < app.m_buttonActions.GetSize(); ++i) b.actions.push_back(app.m_buttonActions[i]);
        for (int i = 0; i < app.m_userButtonCodes.GetSize(); ++i) b.codes.push_back(app.m_userButtonCodes[i]);
        for (int i = 0; i < app.m_userButtonActions.GetSize(); ++i) b.userActions.push_back(app.m_userButtonActions[i]);
        return b;
    };
    auto engine = [&app] {
        return std::vector<int>{app.m_bufferSize,         app.m_preBuffer,          app.m_priority,
                                app.m_bufferSizeStr,      app.m_preBufferStr,       app.m_preBufferBlockSize,
                                app.m_preBufferActive,    app.m_preBufferMinBlocks, app.m_preBufferMaxBlocks};
    };
    Buttons oldButtons = buttons();
    std::vector<int> oldEngine = engine();
    CString oldProxy = app.m_proxy;
    BOOL oldSwap = app.m_swapVolSliders;
    CString oldFont = app.m_playlistFont;
    int oldFontSize = app.m_playlistFontSize, oldBold = app.m_playlistFontBold, oldItalic = app.m_playlistFontItalics;

    // The new values are read.
    app.LoadSettings();
    m_trackInfo.SetTrackLabelPaging();

    // Changed buttons are registered again; a changed engine or proxy restarts the track.
    Buttons newButtons = buttons();
    if (newButtons.useAppButtons != oldButtons.useAppButtons || newButtons.appButtonsBg != oldButtons.appButtonsBg ||
        newButtons.switchSkip != oldButtons.switchSkip || newButtons.actions != oldButtons.actions ||
        newButtons.codes != oldButtons.codes || newButtons.userActions != oldButtons.userActions)
        RegisterAppButtons();
    if ((engine() != oldEngine || app.m_proxy != oldProxy) && m_playback.HasEngine()) RestartCurrentTrack(TRUE);

    // Swapped volume sliders rebuild the screen; the volume slider shows the volume in use.
    if (app.m_swapVolSliders != oldSwap) {
        ApplyScreen(BYTE(m_currentScreen));
        EnterFullScreen(TRUE);
    } else {
        UpdateEffectLabel();
    }
    DWORD volume = 0;
    if (app.m_relativePreamp)
        VolumeSlider().SetPos(m_volume.RelativeVolume());
    else if (waveOutGetVolume(nullptr, &volume) == MMSYSERR_NOERROR)
        VolumeSlider().SetPos(int((volume >> 8) & 0xFF));

    // A changed list font, the pre-copy and the open buttons.
    if (app.m_playlistFont != oldFont || app.m_playlistFontSize != oldFontSize || app.m_playlistFontBold != oldBold ||
        app.m_playlistFontItalics != oldItalic)
        CreateSkinFont(TRUE);
    if (!app.m_preCopy) m_preCopier.Stop();
    SetOpenButtonCommands();
    LeaveBusy(TRUE);
}
