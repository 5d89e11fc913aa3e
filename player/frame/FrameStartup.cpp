// FrameStartup.cpp: the frame's start-up in two stages. InitFrame runs
// inside InitInstance and leaves a frame that shows the skin; OnAutoStart
// (ID_AUTO_START, posted by InitFrame) opens what the command line named,
// restores the state of the last run and starts the monitor thread. What is
// not the window's is m_start's (startup/StartRestore.h) and m_opener's
// (startup/ItemOpener.h).
#include "frame/MainFrame.h"
#include "frame/WmpButtonWnd.h"
#include "kernel/Files.h"
#include "PlayerGlobals.h"
#include "PlayerMessages.h"
#include "resources/TextIds.h"
#include "skin/ImageBinding.h"
#include "text/Translate.h"
#include "user/TerminationRequest.h"
#include "VellPlayerApp.h"

void CMainFrame::InitFrame() {
    // The window's title, the remote state and the screen metrics.
    SetWindowText(u"VellPlayer");
    theApp.WriteProfileInt(u"Remote", u"StateRunning", 0);
    theApp.m_pFrame = this;
    UpdateScreenMetrics();
    theApp.m_itemHeight = int(18 * m_scale);
    theApp.m_symbolSize = 18 * m_hiRes;  // the dialogs' up and down arrows
    m_startTime = GetTickCount();
    m_playlist.SeedRandom(m_startTime);

    // The Today item, the list paths and the phone lines.
    m_trackInfo.FindTodayItem();
    m_playlist.SetOwnListPaths(CVellPlayerApp::GetProgramFilePath(u"playlist.vpl"),
                               CVellPlayerApp::GetProgramFilePath(u"templist.vpl"));
    m_playlist.Saver().SetFailureNotice(m_hWnd, WM_PLAYER_LISTSAVEFAILED);
    m_phone.OpenLines();

    // The menus and the images.
    EnterBusy();
    m_initialising = 1;
    m_menus.Rebuild();
    CreateMenuBar();
    BeginWaitCursor();
    BindImageLibrary();

    // The skin: the command line's, else the configured one.
    ReadSkinSettings();
    BYTE screen = LoadSkinToShow();

    // The start-up settings and the relative volume to start with.
    ReadStartSettings();

    // The extensions the plug-ins play; every object takes its settings.
    theApp.m_pluginExtensions = m_start.CollectPlugInExtensions();
    HandOutSettings();

    // The screen, the controls' commands and the play modes.
    ApplyScreen(screen);
    EnterFullScreen(TRUE);
    WireControls();
    m_start.TakeStartModes();

    // The system volume found at start, and the one to start with.
    m_start.SetStartSystemVolume();

    // The sliders, the list's font and the labels; the window shows.
    SetUpSliders();
    UpdateStatusDisplay(FALSE);
    m_list.SetOwner(this);
    CreateSkinFont(FALSE);
    m_trackInfo.UpdateLengthDisplay();
    ShowWindow(SW_SHOW);
    UpdateControlStates();
    UpdateEffectLabel();
    UpdateSleepLabel();
    EndWaitCursor();

    // The hidden media-player window and the tray icon.
    g_wmpButtonWnd = new CWmpButtonWnd;
    g_wmpButtonWnd->Create();
    m_icon = theApp.LoadIcon(128);
    if (theApp.GetProfileInt(u"Settings", u"ShowTray", 1) == 1) AddTrayIcon();

    // The rest of the start-up follows as ID_AUTO_START.
    Invalidate();
    m_initialising = 0;
    LeaveBusy(TRUE);
    PostMessage(WM_COMMAND, ID_AUTO_START);
    // A logout or a service manager ends the player as Exit does, saving its state.
    PostOnTerminationRequest(m_hWnd, WM_PLAYER_TERMINATE, 0, 0);
}

void CMainFrame::SetUpSliders() {
    PositionSlider().SetRange(0, 1000, FALSE);
    VolumeSlider().SetRange(0, 255, FALSE);
    VolumeSlider().SetCaption(Translate(IDS_VOLUME));
    if (theApp.m_relativePreamp) VolumeSlider().SetPos(m_volume.RelativeVolume());
    PreampSlider().SetRange(0, 63, FALSE);
    PreampSlider().SetPos(m_volume.Effect().preamp);
    PreampSlider().SetCaption(Translate(IDS_PREAMP));
    BatterySlider().SetRange(0, 100, FALSE);
    BatterySlider().SetCaption(Translate(IDS_BATTERY));
    BatterySlider().Enable(FALSE);
    SignalSlider().SetRange(0, 65535, FALSE);
    SignalSlider().SetCaption(Translate(IDS_PHONE_SIGNAL));
    SignalSlider().Enable(FALSE);
}

void CMainFrame::AddTrayIcon() {
    NOTIFYICONDATA tray{};
    tray.cbSize = sizeof tray;
    tray.hWnd = m_hWnd;
    tray.uID = 1;
    tray.uFlags = NIF_MESSAGE | NIF_ICON;
    tray.uCallbackMessage = WM_PLAYER_TRAYNOTIFY;
    tray.hIcon = m_icon;
    if (Shell_NotifyIcon(NIM_ADD, &tray)) m_trayIcon = m_icon;
}

// ---- the deferred start-up ------------------------------------------------------------------

void CMainFrame::OnAutoStart() {
    // Other programs find the window from now on; the command line's item opens.
    EnterBusy();
    theApp.WriteProfileInt(u"Remote", u"Wnd", (DWORD)(uintptr_t)m_hWnd);
    // Its files, folders, playlists and streams now; its other items once started.
    const StartItemKind startKind = m_opener.OpenCommandLine();

    // The log of an earlier run goes when the user asks so.
    if (theApp.m_logActive && theApp.m_logDelStart == 1) DeleteLogFile();

    // How many application keys the device has.
    m_appKeyCount = CStartRestore::CountAppKeys();

    // The favorites, the alarm and the pre-copy folder.
    m_start.LoadFavorites(startKind);
    if (theApp.m_wakeUpType == 1) m_alarm.Schedule();
    CreateDirectory(theApp.m_preCopyPath, nullptr);

    // The serial port, the headset plug-ins and the buttons.
    theApp.m_comPort = m_start.OpenComPort();
    m_start.LoadHeadsetPlugIns(m_hWnd);
    m_keys.Register();

    // The state of the last run; an audiobook list plays in order.
    m_start.Restore(startKind);

    // The monitor thread.
    m_playback.StartMonitor();

    // The start-up is done: the Today item, the status timer, a pending alarm, the sleep timer.
    m_trackInfo.SendTodayText(u"InitFinished");
    UpdateControlStates();
    if (m_statusTimer == -1) m_statusTimer = (int)SetTimer(TimerStatus, 2000, nullptr);
    EndWaitCursor();
    if (m_alarm.AlarmPlays()) {
        m_alarm.SetAlarmPlayback(FALSE);
        ShowAlarmScreen();
        UpdateSleepLabel();
        m_trackInfo.ShowSelectedEntry();
        m_alarm.Ring(200);
    }
    m_alarm.ResumeSleepTimer(short(theApp.GetProfileInt(u"Sleep", u"AutoSwitchOff", -1)));
    theApp.WriteProfileInt(u"Remote", u"StateRunning", 1);
    theApp.WriteProfileInt(u"Remote", u"StatePlaying", m_playback.IsPlaying() ? 1 : 0);
    theApp.WriteProfileInt(u"Remote", u"StatePaused", m_playback.IsPaused() ? 1 : 0);
    LeaveBusy(TRUE);
    // The command line's other items, then what other programs handed over meanwhile.
    m_held.SetStartedUp();
    for (const CString& item : m_opener.TakeLeftItems()) RunHandedOverItem(item, FALSE);
    ReleaseHeldMessages();
}
