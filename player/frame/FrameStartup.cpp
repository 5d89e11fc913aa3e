// FrameStartup.cpp: the frame's start-up in two stages. InitFrame runs
// inside InitInstance and leaves a frame that shows the skin; OnAutoStart
// (ID_AUTO_START, posted by InitFrame) opens what the command line named,
// restores the state of the last run and starts the monitor thread.
#include <algorithm>

#include "EngineApi.h"
#include "DecoderPlugIn.h"
#include "com/Com.h"
#include "skincontrols/DlgMessage.h"
#include "frame/DlgWait.h"
#include "frame/HeadsetPlugIns.h"
#include "frame/MainFrame.h"
#include "frame/WmpButtonWnd.h"
#include "kernel/Files.h"
#include "kernel/Thread.h"
#include "mm/WaveOut.h"
#include "PlayerGlobals.h"
#include "PlayerMessages.h"
#include "registry/RegReadScope.h"
#include "registry/Registry.h"
#include "remote/DummyWMPCore.h"
#include "resources/TextIds.h"
#include "skin/ImageBinding.h"
#include "text/Translate.h"
#include "user/TerminationRequest.h"
#include "VellPlayerApp.h"

namespace {

// The media-player UI plug-ins that report headset buttons.
const WCHAR kUiPluginsKey[] = u"Software\\Microsoft\\MediaPlayer\\UIPlugins";
// The platform's own skin plug-in, never loaded.
const WCHAR kSkippedPlugin[] = u"{A03F7E46-78BF-4166-ABA5-E9AF49F2B28C}";

}  // namespace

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
    OpenPhoneLines();

    // The menus and the images.
    EnterBusy();
    m_initialising = 1;
    BuildMenus();
    CreateMenuBar();
    BeginWaitCursor();
    BindImageLibrary();

    // The skin: the command line's, else the configured one. The settings of
    // each step are read at once (one read of the store).
    {
        vell::RegReadScope reads;
        theApp.m_skinsPath = theApp.GetProfileString(u"Paths", u"Skins", u"");
        theApp.m_cacheSkin = theApp.GetProfileInt(u"Settings", u"CacheSkin", 0);
        theApp.m_preCopyPath = theApp.GetProfileString(u"Settings", u"PreCopyPath", u"");
        if (theApp.m_preCopyPath.IsEmpty()) theApp.m_preCopyPath = CVellPlayerApp::GetProgramFilePath(u"Temp");
        theApp.m_useImages = theApp.GetProfileInt(u"Skin", u"UseImages", 1);
        theApp.m_skinScreen = 1;
        if (theApp.m_skinToLoad.IsEmpty()) {
            theApp.m_skinToLoad = theApp.GetProfileString(u"Skin", u"Skin", PLAYER_DEFAULT_SKIN);
            theApp.m_skinScreen = BYTE(theApp.GetProfileInt(u"Skin", u"Screen", 1));
        } else {
            theApp.m_extendedSkins = 0;
        }
    }
    BYTE screen = LoadSkinToShow();

    // The start-up settings and the relative volume to start with.
    {
        vell::RegReadScope reads;
        LoadStartupSettings();
        theApp.m_extendedSkins = (int)theApp.GetProfileInt(u"Skin", u"Extended", 0);
        if (theApp.m_alarmPlayback && theApp.GetProfileInt(u"Sleep", u"IncreaseVolume", 0))
            m_relativeVolume = 16;
        else if (theApp.GetProfileInt(u"Settings", u"RestoreRelPreamp", 0) == 1)
            m_relativeVolume = BYTE(theApp.GetProfileInt(u"Restore", u"RelVolume", 204));
        else
            m_relativeVolume = BYTE(theApp.GetProfileInt(u"Settings", u"InitRelPreamp", 204));
    }

    // The extensions the plug-ins play.
    CollectPlugInExtensions();

    // The screen, the controls' commands and the play modes.
    ApplyScreen(screen);
    EnterFullScreen(TRUE);
    WireControls();
    m_playlist.Saved() = SavedModes{theApp.m_shufflePM, theApp.m_repeatPM, theApp.m_shuffleCM, theApp.m_repeatCM};
    m_playlist.SetRepeatMode(theApp.m_repeatPM);
    m_playlist.SetShuffleMode(theApp.m_shufflePM);

    // The system volume found at start, and the one to start with.
    waveOutGetVolume(nullptr, &m_savedSystemVolume);
    if (theApp.m_initSysVolumeNoChange == 0) {
        DWORD v = theApp.m_initSysVolume;
        waveOutSetVolume(nullptr, v | v << 8 | v << 16 | v << 24);
    }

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

void CMainFrame::LoadStartupSettings() {
    theApp.LoadSettings();
    m_trackInfo.SetPositionDisplay((int)theApp.GetProfileInt(u"Restore", u"PosDisplay", 0));
    int start = theApp.m_startupEffect;
    m_presetIndex = -1;
    m_effect.SetDefaults();
    if (start >= 0 && start < theApp.GetPresetCount()) {
        m_effect.CopyFrom(*theApp.GetPreset(start));
        m_presetIndex = start;
    } else if (start == -2 && theApp.LoadRecentEffect(&m_effect)) {
        m_presetIndex = -2;
    }
}

void CMainFrame::CollectPlugInExtensions() {
    EngineSetPlugInFolder(theApp.m_plugInFolder);
    theApp.m_pluginExtensions.RemoveAll();
    CSoundEngine* engine = EngineCreate();
    for (int i = 0; engine && i < EngineGetPlugInCount(engine); ++i) {
        const DecoderPlugInTable* plugIn = EngineGetPlugIn(engine, i);
        if (!plugIn || !plugIn->CountExtensions || !plugIn->DescribeExtension) continue;
        int count = plugIn->CountExtensions();
        for (int n = 0; n < count && n < 256; ++n) {
            WCHAR extension[MAX_PATH] = {};
            WCHAR description[MAX_PATH] = {};
            plugIn->DescribeExtension(n, extension, description);
            extension[MAX_PATH - 1] = 0;
            CString text = extension;
            text.TrimLeft(u"*.");
            if (!text.IsEmpty()) theApp.m_pluginExtensions.Add(text);
        }
    }
    EngineDestroy(engine);
}

void CMainFrame::SetUpSliders() {
    PositionSlider().SetRange(0, 1000, FALSE);
    VolumeSlider().SetRange(0, 255, FALSE);
    VolumeSlider().SetCaption(Translate(IDS_VOLUME));
    if (theApp.m_relativePreamp) VolumeSlider().SetPos(m_relativeVolume);
    PreampSlider().SetRange(0, 63, FALSE);
    PreampSlider().SetPos(m_effect.preamp);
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
    m_startItemKind = StartItemNone;
    {
        // Its files, folders, playlists and streams now; its other items once started.
        std::vector<CString> items;
        if (!m_commandLineItem.IsEmpty()) items.push_back(m_commandLineItem);
        items.insert(items.end(), m_commandLineMore.begin(), m_commandLineMore.end());
        m_commandLineMore.clear();
        OpenStartItems(items, FALSE, TRUE, &m_commandLineMore);
    }

    // The log of an earlier run goes when the user asks so.
    if (theApp.m_logActive && theApp.m_logDelStart == 1) DeleteLogFile();

    // How many application keys the device has.
    m_appKeyCount = 0;
    {
        vell::RegReadScope reads;
        for (int code = 0xC1; code <= 0xC8; ++code) {
            CString key;
            key.Format(u"SOFTWARE\\Microsoft\\Shell\\Keys\\40%02X", code);
            if (vell::RegKeyExists(HKEY_LOCAL_MACHINE, key)) m_appKeyCount = code - 0xC1;
        }
    }

    // The favorites, the alarm and the pre-copy folder.
    LoadStartFavorites();
    if (theApp.m_wakeUpType == 1) ScheduleAlarm();
    CreateDirectory(theApp.m_preCopyPath, nullptr);

    // The serial port, the headset plug-ins and the buttons.
    AskComPort();
    LoadHeadsetPlugIns();
    RegisterAppButtons();

    // The state of the last run; an audiobook list plays in order.
    RestoreStartState();
    if (m_playlist.IsAudiobookList()) m_playlist.SetShuffleMode(ShuffleAudiobook);

    // The monitor thread.
    m_playback.StartMonitor();

    // The start-up is done: the Today item, the status timer, a pending alarm, the sleep timer.
    m_trackInfo.SendTodayText(u"InitFinished");
    UpdateControlStates();
    if (m_statusTimer == -1) m_statusTimer = (int)SetTimer(TimerStatus, 2000, nullptr);
    EndWaitCursor();
    if (theApp.m_alarmPlayback) {
        theApp.m_alarmPlayback = 0;
        ShowAlarmScreen();
        UpdateSleepLabel();
        m_trackInfo.ShowSelectedEntry();
        m_alarmTimer = (int)SetTimer(TimerAlarmStart, 200, nullptr);
    }
    theApp.m_autoSwitchOff = short(theApp.GetProfileInt(u"Sleep", u"AutoSwitchOff", -1));
    if (theApp.m_autoSwitchOff > 0) StartSleepTimer();
    theApp.WriteProfileInt(u"Remote", u"StateRunning", 1);
    theApp.WriteProfileInt(u"Remote", u"StatePlaying", m_playback.IsPlaying() ? 1 : 0);
    theApp.WriteProfileInt(u"Remote", u"StatePaused", m_playback.IsPaused() ? 1 : 0);
    LeaveBusy(TRUE);
    // The command line's other items, then what other programs handed over meanwhile.
    m_startedUp = TRUE;
    for (const CString& item : m_commandLineMore) RunHandedOverItem(item, FALSE);
    m_commandLineMore.clear();
    ReleaseHeldMessages();
}

void CMainFrame::LoadStartFavorites() {
    m_playlist.Favorites().SetFile(CString());
    if (m_startItemKind == StartItemChanger) return;
    CString name = theApp.GetProfileString(u"Directories", u"LastDirectoryList", u"");
    if (name.IsEmpty()) {
        theApp.m_favoriteSources.RemoveAll();
        theApp.m_favoriteSourceFlags.RemoveAll();
        theApp.m_favoriteLists.RemoveAll();
        theApp.m_favoriteListCounts.RemoveAll();
        theApp.m_favoriteListFlags.RemoveAll();
        return;
    }
    m_playlist.Favorites().SetFile(theApp.m_favoritesPath + u"/" + name + u".vdl");
    // The favorites jobs change what the monitor reads: the mutex is held across the window.
    CSingleLock lock(&m_playlist.ListLock(), TRUE);
    CDlgWait wait(this, nullptr);
    wait.AddJob(WaitJobReadFavorites);
    if (m_playlist.FavoritesCacheIsDue()) m_playlist.ReadFavoritesCache();
    if (theApp.m_favoriteLists.GetSize() == 0) wait.AddJob(WaitJobBuildFavorites);
    wait.DoModal();
}

void CMainFrame::AskComPort() {
    UINT lock = theApp.GetProfileInt(u"Settings", u"LockComPort", 0);
    if (lock == 2 ||
        (lock == 1 && ShowMessageById(IDS_SERIAL_PORT_QUERY, IDS_SERIAL_PORT_TITLE, MessageQuestion, this) == IDYES))
        theApp.m_comPort = CreateFile(u"COM1:", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
}

void CMainFrame::LoadHeadsetPlugIns() {
    UINT headset = theApp.GetProfileInt(u"Settings", u"HeadsetAudio", 2);
    if (headset != 2 &&
        !(headset == 1 && ShowMessageById(IDS_BLUETOOTH_QUERY, IDS_BLUETOOTH_TITLE, MessageQuestion, this) == IDYES))
        return;
    if (!vell::RegKeyExists(HKEY_LOCAL_MACHINE, kUiPluginsKey)) return;
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    IWMPCore* core = CreateWmpCore();
    HKEY key = nullptr;
    if (core && RegOpenKeyEx(HKEY_LOCAL_MACHINE, kUiPluginsKey, 0, KEY_READ, &key) == ERROR_SUCCESS) {
        for (DWORD index = 0; index < 10; ++index) {
            WCHAR name[64];
            DWORD length = 64;
            if (RegEnumKeyEx(key, index, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
            if (CString(name).CompareNoCase(kSkippedPlugin) == 0) continue;
            CLSID clsid{};
            IWmpPluginUi* plugIn = nullptr;
            if (FAILED(CLSIDFromString(name, &clsid)) ||
                FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IWmpPluginUi, (void**)&plugIn)) ||
                !plugIn)
                continue;
            HWND created = nullptr;
            plugIn->Create(m_hWnd, &created);
            plugIn->SetCore(core);
            g_uiPlugins[g_uiPluginCount++] = plugIn;
        }
        RegCloseKey(key);
    }
    if (g_uiPluginCount == 0) {
        if (core) core->Release();
        CoUninitialize();
        return;
    }
    g_wmpCore = core;
}

void CMainFrame::RestoreStartState() {
    if (m_startItemKind != StartItemNone) {
        m_playlist.ListStartItems(m_startItemKind);
        if (!theApp.m_alarmPlayback && theApp.m_playAssociatedFiles)
            OnPlayPause();
        else
            m_trackInfo.ShowSelectedEntry();
        return;
    }

    if (theApp.GetProfileInt(u"Settings", u"RunChgWiz", 1) == 1) {
        RunSetupWizard();
        // The session ended inside the wizard: nothing more starts, and the
        // wizard comes again at the next start.
        if (g_exiting) return;
        theApp.WriteProfileInt(u"Settings", u"RunChgWiz", 0);
        if (theApp.GetProfileString(u"Directories", u"LastDirectoryList", u"").IsEmpty() && !theApp.m_noFavorites &&
            theApp.ChooseFavoritesSource(this))
            RebuildFavoritesStructure();
    }
    MigrateFirstStart();

    StartMode mode = theApp.m_startMode;
    if (mode == StartNothing && theApp.m_alarmPlayback) mode = StartLastList;
    switch (mode) {
    case StartAllFavoritesShuffled:
    case StartAllFavoritesPlay:
    case StartAllFavorites:
        m_playlist.MarkListReplaced();
        OnSortedPlay(mode == StartAllFavorites || theApp.m_alarmPlayback);
        break;
    case StartLastList:
    case StartLastListPlay:
    case StartLastFavorite:
    case StartLastFavoritePlay: RestoreStartList(StartsPlaying(mode)); break;
    default: break;
    }
}

void CMainFrame::RestoreStartList(BOOL play) {
    if (m_playlist.RestoreLastList(StartsWithLastFavorite(theApp.m_startMode)) && play && !theApp.m_alarmPlayback)
        OnPlayPause();
    m_trackInfo.ShowSelectedEntry();
}

void CMainFrame::MigrateFirstStart() {
    UINT firstStart = theApp.GetProfileInt(u"Settings", u"FirstStart", 1);
    // The very first start (1) has nothing to migrate: the wizard has just
    // set the mode, and StartMode would undo the changer chosen there.
    if (firstStart > 1 && firstStart < 331) {
        theApp.WriteProfileInt(u"Settings", u"UseChanger", StartsWithLastFavorite(theApp.m_startMode));
        theApp.WriteProfileInt(u"Settings", u"DirDefault", 5);
    } else if (firstStart == 331) {
        UINT dirDefault = theApp.GetProfileInt(u"Settings", u"DirDefault", 5);
        if (dirDefault == 2 || dirDefault == 3) {
            theApp.WriteProfileInt(u"Settings", u"UseChanger", dirDefault == 2 ? 1 : 0);
            theApp.WriteProfileInt(u"Settings", u"DirDefault", 5);
        }
    }
    if (firstStart < 333) {
        int answer = ShowMessageById(IDS_SKIN_CACHE_QUERY, IDS_SKIN_CACHE_TITLE, MessageQuestion, this);
        theApp.WriteProfileInt(u"Settings", u"CacheSkin", answer == IDYES ? 1 : 0);
    }
    theApp.WriteProfileInt(u"Settings", u"FirstStart", 333);
}
