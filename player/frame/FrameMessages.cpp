// FrameMessages.cpp: what other programs tell the player: the Notify
// commands and paths of WM_COPYDATA (from a second start, VPNotify, the
// Today item), which wait in m_held (frame/HeldMessages.h) while a wait
// window works, and the settings editor's WM_PLAYER_SETTINGSCHANGED.
#include <vector>

#include "frame/DlgWait.h"
#include "frame/MainFrame.h"
#include "frame/NotifyCommand.h"
#include "mm/WaveOut.h"
#include "PlayerCommandLine.h"
#include "PlayerMessages.h"
#include "VellPlayerApp.h"

BOOL CMainFrame::OnCopyData(CWnd*, COPYDATASTRUCT* pCopyDataStruct) {
    m_held.TakeCopyData(pCopyDataStruct);
    return FALSE;
}

LRESULT CMainFrame::OnHeldText(WPARAM, LPARAM) {
    m_held.RunNextText();
    return 0;
}

void FrameObjectHosts::Held::RunText(const CString& text) {
    CMainFrame& f = m_frame;
    // The items replace the list when handed-over files do, else they are appended.
    std::vector<CString> others;
    f.m_opener.OpenHandedOver(CPlayerCommandLine::ItemsOf(text), !theApp.m_appendAssociatedFiles, &others);
    for (const CString& item : others) f.RunHandedOverItem(item, FALSE);
}

void CMainFrame::RunHandedOverItem(const CString& item, BOOL clearFirst) {
    if (item.Left(6) == u"Notify")
        RunNotifyCommand(item);
    else
        m_opener.Open(item, clearFirst);
}

// ---- messages held while a wait window works (frame/HeldMessages.h) ------------------------------

// Commands and texts wait while a wait window other than the lock runs the frame's jobs.
BOOL FrameObjectHosts::Held::WaitWindowWorks() const {
    return m_frame.m_waitWindow && !m_frame.m_waitWindow->IsLockWindow();
}

void FrameObjectHosts::Held::PostToWindow(UINT message, WPARAM wParam, LPARAM lParam) {
    m_frame.PostMessage(message, wParam, lParam);
}

BOOL CMainFrame::HoldMessage(const MSG* pMsg) {
    if (pMsg->hwnd != m_hWnd) return FALSE;
    // Keys queued for the frame before the lock window came take the lock window's way.
    if (m_waitWindow && m_waitWindow->TakeLockKey(pMsg)) return TRUE;
    return m_held.HoldCommand(*pMsg);
}

void CMainFrame::ReleaseHeldMessages() {
    {
        std::lock_guard<std::mutex> lock(m_skinMessagesLock);
        if (!m_skinMessages.empty()) PostMessage(WM_PLAYER_SKINNOTUSED);
    }
    m_held.Release();
}

void CMainFrame::RunNotifyCommand(const CString& text) {
    const NotifyCommand command = NotifyCommand::Parse(text);
    if (command.kind == NotifyCommand::WakeUp) PostMessage(WM_COMMAND, ID_WAKE_UP);
    if (command.kind == NotifyCommand::Alert) PostMessage(WM_COMMAND, ID_ALARM);
    // The item may have started after the player, or have been forgotten after a failed send.
    if (command.kind == NotifyCommand::Today && m_trackInfo.FindTodayItem()) {
        m_trackInfo.SendTrackInfoToToday();
        m_trackInfo.StartTrackInfoThread(FALSE);
        UpdateControlStates();
        UpdateEffectLabel();
        m_trackInfo.ShowNextPosition();
        m_trackInfo.UpdatePositionDisplay(DWORD(-1));
    }
    if (command.kind == NotifyCommand::SetPos && !PositionSlider().IsDragging()) {
        PositionSlider().SetPos(command.value);
        OnPositionChanged();
    }
    if (command.kind == NotifyCommand::SetPreamp) {
        PreampSlider().SetPos(command.value);
        UpdatePreampLabel();
        OnPreampChanged();
    }
    if (command.kind == NotifyCommand::Open) {
        SendMessage(WM_COMMAND, m_menus.OpenButtonCommand());
        ShowWindow(SW_MINIMIZE);
    }
    if (command.kind == NotifyCommand::Play && !m_playback.IsPlaying()) PostMessage(WM_COMMAND, ID_PLAY_PAUSE);
    if (command.kind == NotifyCommand::Stop && m_playback.IsPlaying()) PostMessage(WM_COMMAND, ID_STOP);
}

// ---- the settings editor saved ------------------------------------------------------------

LRESULT CMainFrame::OnSettingsChanged(WPARAM, LPARAM) {
    // While a wait window's worker reads the settings (a favorites walk, a
    // layout), the change waits for it: its command is held with the others.
    if (m_objectHosts.held.WaitWindowWorks())
        PostMessage(WM_COMMAND, ID_SETTINGS_CHANGED);
    else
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

    // The new values are read and handed out.
    LoadSettings();
    m_trackInfo.SetTrackLabelPaging();

    // Changed buttons are registered again; a changed engine or proxy restarts the track.
    Buttons newButtons = buttons();
    if (newButtons.useAppButtons != oldButtons.useAppButtons || newButtons.appButtonsBg != oldButtons.appButtonsBg ||
        newButtons.switchSkip != oldButtons.switchSkip || newButtons.actions != oldButtons.actions ||
        newButtons.codes != oldButtons.codes || newButtons.userActions != oldButtons.userActions)
        m_keys.Register();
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
