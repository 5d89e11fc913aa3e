// MainFrame.cpp: the frame's life: creation, the busy bracket and the
// screen-off timer hook, the timers, the status display, closing and the
// one shut-down.
#include "frame/MainFrame.h"

#include "EngineApi.h"
#include "skincontrols/DlgMessage.h"
#include "frame/DlgWait.h"
#include "frame/HeadsetPlugIns.h"
#include "frame/WmpButtonWnd.h"
#include "kernel/Files.h"
#include "mm/WaveOut.h"
#include "PlayerGlobals.h"
#include "PlayerMessages.h"
#include "playback/ErrorList.h"
#include "registry/Registry.h"
#include "resources/TextIds.h"
#include "skindialogs/RegistryBatch.h"
#include "skindialogs/RegistryHelpers.h"
#include "text/Translate.h"
#include "user/TerminationRequest.h"
#include "VellPlayerApp.h"
#include "VellCore.h"

IMPLEMENT_DYNCREATE(CMainFrame, CSkinFrameWnd)

namespace {

// How long the end of the program waits for a thread that opens, reads or
// copies a file of the user's before it ends without it.
constexpr DWORD kEndWaitMs = 2000;

}  // namespace

CMainFrame::CMainFrame()
    : m_playlist(m_playback, m_preCopier, *this, theApp, theApp),
      m_playback(this, &m_playlist.ListLock()),
      m_keys(theApp, m_playback, m_objectHosts.keys),
      m_volume(m_playback, m_objectHosts.volume),
      m_alarm(theApp, theApp, m_playback, m_playlist, m_volume, m_objectHosts.alarm),
      m_phone(theApp, theApp, m_playback, m_playlist, m_objectHosts.phone),
      m_trackInfo(*this, m_playback, m_playlist, m_objectHosts.trackInfo, theApp, TrackInfoSettingsOf(theApp)),
      m_start(theApp, theApp, m_playlist, m_volume, m_objectHosts.start),
      m_opener(theApp, m_playlist, m_playback, m_trackInfo, m_objectHosts.start),
      m_menus(m_playlist, m_playback, theApp, m_objectHosts.menus),
      m_monitorSettings(MonitorSettingsOf(theApp)) {
    // A new frame starts with no worker's stop or end pending.
    ResetPlayerEvents();
    g_exiting = 0;
}

CMainFrame::~CMainFrame() {
    ShutdownFrame();
    if (theApp.m_pFrame == this) theApp.m_pFrame = nullptr;
}

void CMainFrame::SetCommandLine(const CString& item, std::vector<CString> more) {
    m_opener.SetCommandLine(item, std::move(more));
}

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs) {
    // The settings editor finds the player's window by this class.
    static std::once_flag once;
    std::call_once(once, [] {
        WNDCLASS wc{};
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = ::DefWindowProc;
        wc.hbrBackground = reinterpret_cast<HBRUSH>((intptr_t)(COLOR_WINDOW + 1));
        wc.lpszClassName = u"VellPlayer";
        RegisterClass(&wc);
    });
    cs.lpszClass = u"VellPlayer";
    if (!CSkinFrameWnd::PreCreateWindow(cs)) return FALSE;
    cs.style &= ~(LONG)WS_BORDER;
    return TRUE;
}

int CMainFrame::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CSkinFrameWnd::OnCreate(lpCreateStruct) == -1) return -1;
    // The window's thread waits this long at most for a track that opens
    // (a stalled share): the track then starts when it has opened.
    constexpr DWORD kUiOpenWaitMs = 1500;
    m_playback.LimitOpenWait(GetCurrentThreadId(), kUiOpenWaitMs);
    if (!m_commandBar.Create(this, WS_CHILD | WS_VISIBLE, AFX_IDW_TOOLBAR)) return -1;
    return 0;
}

// ---- the busy bracket ---------------------------------------------------------------

void CMainFrame::EnterBusy() {
    SystemIdleTimerReset();
    if (++m_busyLevel == 1) {
        m_suspended = 1;
        KillScreenTimer();
    }
}

void CMainFrame::LeaveBusy(BOOL restartScreen) {
    if (m_busyLevel > 0 && --m_busyLevel == 0) {
        if (m_displayState < 3 && (restartScreen || m_displayState == 0)) {
            // The display state follows the display: a dark display comes on with state 0.
            if (m_displayState != 0) SetDisplayPower(0);
            m_displayState = 0;
            RestartScreenTimer();
        }
        m_suspended = 0;
    }
    if (HasFullScreenFlags() && ::GetForegroundWindow() == m_hWnd) EnterFullScreen(FALSE);
}

void CMainFrame::KillScreenTimer() {
    if (m_screenTimer > 0) KillTimer(TimerScreenOff);
    m_screenTimer = -1;
}

void CMainFrame::RestartScreenTimer() {
    KillScreenTimer();
    if (!m_alarm.StartWaiting() && theApp.m_screenOffTimeout > 0)
        m_screenTimer = (int)SetTimer(TimerScreenOff, UINT(theApp.m_screenOffTimeout) * 5000, nullptr);
}

void CMainFrame::OnKeepScreenOn() { RestartScreenTimer(); }

// ---- timers ---------------------------------------------------------------------------

void CMainFrame::OnTimer(UINT_PTR nIDEvent) {
    // While busy only the status timer acts; the others come again.
    if (m_suspended && nIDEvent != TimerStatus) return;
    switch (nIDEvent) {
    case TimerStatus: OnStatusTimer(); break;
    case TimerScreenOff: OnScreenOffTimer(); break;
    case TimerAlarmStart: m_alarm.OnStartTimer(); break;
    case TimerSleep: m_alarm.OnSleepTimer(); break;
    case TimerVolumeRamp: m_alarm.OnRampTimer(); break;
    case TimerKeyLongPress: m_keys.OnHoldTimer(); break;
    case TimerAutoRepeat:
        EnterBusy();
        if (m_repeatCommand) SendMessage(WM_COMMAND, m_repeatCommand);
        LeaveBusy(FALSE);
        break;
    case TimerLongPress:
        KillTimer(TimerLongPress);
        m_longPressTimer = -1;
        m_longPressDone = 1;
        m_repeatTimer = (int)SetTimer(TimerAutoRepeat, 500, nullptr);
        break;
    case TimerWakeUpEnd:
    case TimerWakeUpEnd2:
        KillTimer(nIDEvent);
        m_wakeTimer = -1;
        if (m_displayState == 0) SetDisplayPower(1);
        break;
    case TimerCallResume: OnCallResumeTimer(); break;
    case TimerListChoice: OnListChoiceTimer(); break;
    case TimerPlayPause: SendMessage(WM_COMMAND, ID_PLAY_PAUSE); break;
    default: CSkinFrameWnd::OnTimer(nIDEvent); break;  // the list's timers 50 to 56
    }
}

void CMainFrame::OnStatusTimer() {
    if (!m_foreground && m_onTopMode != ScreenOnTop) return;
    if (m_screenChangePending) {
        BeginWaitCursor();
        ApplyPendingScreenChange();
        EndWaitCursor();
    }
    CRect now;
    GetWindowRect(&now);
    if (now != CRect(m_workArea) && HasFullScreenFlags()) EnterFullScreen(FALSE);
    UpdateStatusDisplay(TRUE);
}

void CMainFrame::UpdateStatusDisplay(BOOL redraw) {
    DWORD volume = 0;
    if (!theApp.m_relativePreamp && waveOutGetVolume(nullptr, &volume) == MMSYSERR_NOERROR)
        VolumeSlider().SetPos(int((volume >> 8) & 0xFF));
    SYSTEM_POWER_STATUS_EX power{};
    if (GetSystemPowerStatusEx(&power, TRUE)) {
        BOOL full = power.ACLineStatus == AC_LINE_ONLINE || (power.BatteryFlag & BATTERY_FLAG_CHARGING) ||
                    (power.BatteryFlag & BATTERY_FLAG_NO_BATTERY) || power.BatteryLifePercent > 100;
        BatterySlider().SetPos(full ? 100 : power.BatteryLifePercent);
    }
    CRect signalRect;
    SignalSlider().GetRect(&signalRect);
    if (m_phone.PhoneLine() && !signalRect.IsRectEmpty()) {
        LINEDEVSTATUS status{};
        status.dwTotalSize = sizeof status;
        SignalSlider().SetPos(lineGetLineDevStatus(m_phone.PhoneLine(), &status) == 0 ? int(status.dwSignalLevel) : 0xFFFF);
    }
    SYSTEMTIME now{};
    GetLocalTime(&now);
    CString clock;
    clock.Format(u"%02d:%02d", now.wHour, now.wMinute);
    Label(LabelClock).SetText(clock, redraw);
}

// ---- closing ---------------------------------------------------------------------------

void CMainFrame::OnClose() {
    if (!g_exiting && theApp.m_suppressClose) {
        KillScreenTimer();
        LeaveFullScreen();
        m_foreground = 0;
        ShowWindow(SW_MINIMIZE);
        return;
    }
    // Inside a modal run the frame's own code is still on the stack below the nested loop that delivered
    // the close: destroying the frame now would pull it from under that code. The close waits for the run.
    if (m_modalLevel > 0) {
        m_closePending = TRUE;
        // A long job of the wait window (a favorites walk) ends early rather than hold the close.
        if (CDlgWait* window = m_waitWindow) window->RequestStop();
        return;
    }
    ShutdownFrame();
    CSkinFrameWnd::OnClose();
}

void CMainFrame::EnterModalRun() { ++m_modalLevel; }

void CMainFrame::LeaveModalRun() {
    if (m_modalLevel > 0 && --m_modalLevel == 0 && m_closePending) {
        m_closePending = FALSE;
        PostMessage(WM_CLOSE);
    }
}

void CMainFrame::OnExit() {
    BeginModal();
    BOOL exit =
        !theApp.m_exitQuestion || ShowMessageById(IDS_EXIT_QUERY, IDS_EXIT_TITLE, MessageQuestion, this) == IDYES;
    EndModal();
    if (!exit) return;
    g_exiting = 1;
    theApp.OnAppExit();
}

void CMainFrame::OnAppExit() {
    g_exiting = 1;
    theApp.OnAppExit();
}

LRESULT CMainFrame::OnTerminationRequest(WPARAM, LPARAM) {
    // Every loop of this thread ends, the modal ones as if cancelled, each
    // passing the quit on; back in the main loop the application closes the
    // frame as Exit without question does (CVellPlayerApp::ExitInstance).
    // Closing it from here would pull it from under a modal run's code.
    g_exiting = 1;
    PostQuitMessage(0);
    return 0;
}

void CMainFrame::OnDestroy() {
    ShutdownFrame();
    CSkinFrameWnd::OnDestroy();
}

void CMainFrame::ShutdownFrame() {
    // The buttons go back to the system on every call.
    m_keys.Unregister();
    if (!g_wmpButtonWnd) return;  // shut down already

    // The hidden media-player window, the tray icon, the serial port, the plug-ins.
    g_wmpButtonWnd->DestroyWindow();
    delete g_wmpButtonWnd;
    g_wmpButtonWnd = nullptr;
    if (m_trayIcon) {
        NOTIFYICONDATA tray{};
        tray.cbSize = sizeof tray;
        tray.hWnd = m_hWnd;
        tray.uID = 1;
        Shell_NotifyIcon(NIM_DELETE, &tray);
        m_trayIcon = nullptr;
    }
    if (m_icon) {
        DestroyIcon(m_icon);
        m_icon = nullptr;
    }
    if (theApp.m_comPort != INVALID_HANDLE_VALUE) {
        CloseHandle(theApp.m_comPort);
        theApp.m_comPort = INVALID_HANDLE_VALUE;
    }
    ReleaseHeadsetPlugIns();

    // A pending alarm is scheduled again; the workers are told to end.
    if (m_alarm.Pending()) m_alarm.Schedule();
    m_trackInfo.StopTrackInfoThread();
    m_playback.AskMonitorToEnd();
    // A copy that stands in a file of a share that does not answer goes on by itself.
    const BOOL copyEnded = m_preCopier.StopForGood(kEndWaitMs);

    // The state of this run: last file, list, position.
    theApp.WriteProfileInt(u"Restore", u"RelVolume", m_volume.RelativeVolume());
    theApp.WriteProfileInt(u"Restore", u"PosDisplay", m_trackInfo.PositionDisplay());
    m_playlist.EndSession();

    // The monitor ends by itself once it sees the quit event; nothing is killed.
    m_playback.EndMonitor();
    // A track end the monitor handled meanwhile may have started a worker.
    m_trackInfo.StopTrackInfoThread();

    // The engine and the pre-copied files.
    m_playback.Stop(TRUE);
    if (copyEnded) m_preCopier.DeleteCopies();

    // Start effect, system volume, play modes.
    if (theApp.GetProfileInt(u"Settings", u"SavePreset", 1))
        theApp.WriteProfileInt(u"Settings", u"StartupEffect", m_volume.PresetIndex());
    if (theApp.m_exitSysVolumeNoChange == 0) {
        DWORD v = theApp.m_exitSysVolume;
        waveOutSetVolume(nullptr, v | v << 8 | v << 16 | v << 24);
    } else if (theApp.m_exitSysVolumeNoChange == 2) {
        waveOutSetVolume(nullptr, m_volume.SavedSystemVolume());
    }
    m_playlist.KeepModes();

    // What other programs read of the player; the log.
    ClearPublishedState();
    if (theApp.m_logActive && (theApp.m_logDelStop || theApp.m_logDelExit == 1)) DeleteLogFile();

    // Pictures, menus, phone lines, the Today item, the error file.
    theApp.FreeSkinImages(FALSE);
    m_menus.DestroyMenus();
    m_phone.CloseLines();
    m_trackInfo.SendTodayText(u"Exit");
    m_trackInfo.SendQueuedTodayTexts();
    if (theApp.m_errors.GetSize() > 0) WriteErrorFile(CVellPlayerApp::GetProgramFilePath(u"errors.txt"));
    m_playlist.Saver().Stop();  // the lists are on disk before the program ends
    // A thread that stands in a file of a share that does not answer cannot
    // be stopped nor waited for: with the state saved, the program ends now.
    if (!FileWorkEndsWithin(kEndWaitMs)) ExitProcess(0);
    // Saved: from here a termination request ends the process at once.
    PostOnTerminationRequest(nullptr, 0, 0, 0);
}

void CMainFrame::ClearPublishedState() {
    const CString remote = theApp.ProfileSectionKey(u"Remote");
    {
        CRegistryBatch batch;
        for (LPCTSTR name : {u"StateRunning", u"StatePlaying", u"StatePaused"})
            WriteRegistryDWord(HKEY_CURRENT_USER, remote, name, 0);
        if (theApp.m_writeTrackInfos)
            for (LPCTSTR name : {u"NextTrack", u"TrackFile", u"TrackPath", u"TrackTitle", u"TrackAlbum", u"TrackArtist",
                                 u"TrackYear", u"TrackNumber", u"TrackBitrate", u"TrackChannels",
                                 u"TrackSamplingRate", u"TrackLength", u"TrackPosition", u"Playlist"})
                WriteRegistryString(HKEY_CURRENT_USER, remote, name, u"");
    }
    if (theApp.m_writeTrackInfos) CTrackInfoDisplay::DeleteMediaPlayerValues();
}

// ---- the controls the player's code names -------------------------------------------------

CColorSlider& CMainFrame::PositionSlider() { return m_sliders[SkinSldPosition]; }
CColorSlider& CMainFrame::VolumeSlider() { return m_sliders[SkinSldVolume]; }
CColorSlider& CMainFrame::PreampSlider() { return m_sliders[SkinSldPreamp]; }
CColorSlider& CMainFrame::BatterySlider() { return m_sliders[SkinSldBattery]; }
CColorSlider& CMainFrame::SignalSlider() { return m_sliders[SkinSldPhoneSignal]; }
CColorStatic& CMainFrame::Label(int index) { return m_labels[index]; }
