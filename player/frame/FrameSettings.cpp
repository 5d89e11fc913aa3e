// FrameSettings.cpp: the frame's side of the settings. A load reads a fresh
// record (CVellPlayerApp::ReadSettings) and makes it the application's, on
// the UI thread; the frame then hands every object it owns the part it
// reads, as a record of its own: one replaced under the object's lock, or an
// immutable snapshot swapped whole. No object reads the application's copy.
#include "frame/MainFrame.h"
#include "playback/EffectPreset.h"
#include "registry/RegReadScope.h"
#include "VellPlayerApp.h"

TrackInfoSettings CMainFrame::TrackInfoSettingsOf(const PlayerSettings& settings) {
    TrackInfoSettings record;
    record.m_writeTrackInfos = settings.m_writeTrackInfos;
    record.m_backgroundFetch = settings.m_backgroundFetch;
    record.m_scrolling = settings.m_scrolling;
    record.m_pluginExtensions = settings.m_pluginExtensions;
    return record;
}

MonitorSettings CMainFrame::MonitorSettingsOf(const PlayerSettings& settings) {
    MonitorSettings record;
    record.m_autosaveTimespan = settings.m_autosaveTimespan;
    record.m_keepAlive = settings.m_keepAlive;
    record.m_scrolling = settings.m_scrolling;
    record.m_writeTrackInfos = settings.m_writeTrackInfos;
    record.m_alarmStartFileRepeat = settings.m_alarmStartFileRepeat;
    record.m_selDialogs = settings.m_selDialogs;
    record.m_logActive = settings.m_logActive;
    record.m_logMode = settings.m_logMode;
    record.m_logFilename = settings.m_logFilename;
    record.m_logContents = settings.m_logContents;
    record.m_logDelStop = settings.m_logDelStop;
    record.m_preCopy = settings.m_preCopy;
    record.m_preCopyBG = settings.m_preCopyBG;
    record.m_preCopyFolder = settings.m_preCopyFolder;
    // The engine's set-up; the live effect is added when an engine is made.
    EngineSettings& engine = record.m_engine;
    engine.prereadBlockSize = DWORD(settings.m_preBufferBlockSize);
    engine.prereadRefillBlocks = settings.m_preBufferMinBlocks;
    engine.prereadSlots = settings.m_preBufferMaxBlocks;
    engine.outputPriority = settings.m_priority;
    engine.outputBufferMs = settings.m_bufferSize == -1 ? 250 : settings.m_bufferSize;
    engine.outputPrebufferPercent = settings.m_preBuffer;
    engine.streamBlocks = settings.m_bufferSizeStr;
    engine.streamPrebufferBlocks = settings.m_preBufferStr;
    engine.proxy = settings.m_proxy;
    engine.userAgent = u"VellPlayer(WindowsCE)";
    engine.receiveTimeoutUs = settings.m_receiveTimeout;
    engine.connectTimeoutUs = settings.m_connectTimeout;
    return record;
}

void CMainFrame::LoadSettings() { TakeSettings(theApp.ReadSettings()); }

void CMainFrame::TakeSettings(PlayerSettings settings) {
    theApp.TakeSettings(std::move(settings));
    m_alarm.TakeSchedule(theApp);
    HandOutSettings();
}

void CMainFrame::HandOutSettings() {
    const PlayerSettings& settings = theApp;
    m_playlist.SetSettings(settings);
    m_trackInfo.SetSettings(TrackInfoSettingsOf(settings));
    m_monitorSettings.Set(MonitorSettingsOf(settings));
    m_keys.SetSettings(settings);
    m_alarm.SetSettings(settings);
    m_phone.SetSettings(settings);
    m_start.SetSettings(settings);
    m_opener.SetSettings(settings);
    m_menus.SetSettings(settings);
}

// ---- the start ------------------------------------------------------------------------------------

void CMainFrame::ReadSkinSettings() {
    // What the skin needs before the settings are loaded, in one read of the store.
    vell::RegReadScope reads;
    const SkinAppSettings defaults;
    theApp.m_skinsPath = theApp.GetProfileString(u"Paths", u"Skins", u"");
    theApp.m_cacheSkin = theApp.GetProfileInt(u"Settings", u"CacheSkin", defaults.m_cacheSkin);
    theApp.m_preCopyPath = CVellPlayerApp::ReadPreCopyFolder(theApp);
    theApp.m_useImages = theApp.GetProfileInt(u"Skin", u"UseImages", defaults.m_useImages);
    theApp.m_skinScreen = 1;
    if (theApp.m_skinToLoad.IsEmpty()) {
        theApp.m_skinToLoad = theApp.GetProfileString(u"Skin", u"Skin", defaults.m_skinName);
        theApp.m_skinScreen = BYTE(theApp.GetProfileInt(u"Skin", u"Screen", defaults.m_skinScreen));
    } else {
        theApp.m_extendedSkins = 0;
    }
}

void CMainFrame::ReadStartSettings() {
    vell::RegReadScope reads;
    LoadSettings();
    m_trackInfo.SetPositionDisplay((int)theApp.GetProfileInt(u"Restore", u"PosDisplay", 0));
    // The start effect: a preset, the user's own, else the defaults.
    const int start = theApp.m_startupEffect;
    EffectPreset effect;
    int index = PresetNone;
    if (start >= 0 && start < theApp.GetPresetCount()) {
        effect.CopyFrom(*theApp.GetPreset(start));
        index = start;
    } else if (start == PresetUser && theApp.LoadRecentEffect(&effect)) {
        index = PresetUser;
    }
    m_volume.TakeEffect(effect, index);
    m_start.TakeStartVolume();
}
