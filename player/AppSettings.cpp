// AppSettings.cpp: the player's settings loader, the user effect in the
// registry and the two data lists of the program folder (effect presets and
// streams).
#include <vector>

#include "AlarmDayKey.h"
#include "ButtonAction.h"
#include "EngineApi.h"
#include "kernel/Files.h"
#include "kernel/Module.h"
#include "kernel/SystemInfo.h"
#include "playback/EffectPreset.h"
#include "text/DataLines.h"
#include "VellPlayerApp.h"

namespace {

// Counts the loader takes from the registry: a restored backup may hold
// anything, and each entry is a registry read.
constexpr UINT kMaxListedEntries = 255;

const LPCTSTR kSettings = u"Settings";
const LPCTSTR kButtons = u"Buttons";
const LPCTSTR kSleep = u"Sleep";
const LPCTSTR kSkin = u"Skin";
const LPCTSTR kLog = u"Log";
const LPCTSTR kRestore = u"Restore";

// The profile's number, -1 read back as a default (BufferSize, BufferSizeStr).
int ReadSize(CWinApp& app, LPCTSTR entry, int dflt) {
    int value = (int)app.GetProfileInt(kSettings, entry, dflt);
    return value == -1 ? dflt : value;
}

// The Settings value of a play mode of the start that takes the mode last used (Restore).
constexpr BYTE kLastUsedMode = 10;

// A play mode of the start, the one last used for kLastUsedMode.
BYTE ReadStartMode(CWinApp& app, LPCTSTR entry, int restoreDefault) {
    BYTE mode = BYTE(app.GetProfileInt(kSettings, entry, kLastUsedMode));
    return mode == kLastUsedMode ? BYTE(app.GetProfileInt(kRestore, entry, restoreDefault)) : mode;
}

}  // namespace

void CVellPlayerApp::LoadSettings() {
    // Other programs find the player by this path.
    WriteProfileString(u"Remote", u"Path", GetModulePath(u"exe"));

    // The engine's options.
    m_bufferSize = ReadSize(*this, u"BufferSize", 750);
    m_preBuffer = (int)GetProfileInt(kSettings, u"PreBuffer", 50);
    m_preBufferBlockSize = (int)GetProfileInt(kSettings, u"PreBufferBlockSize", 32768);
    m_preBufferActive = (int)GetProfileInt(kSettings, u"PreBufferActive", 0);
    m_preBufferMinBlocks = m_preBufferActive ? (int)GetProfileInt(kSettings, u"PreBufferMinBlocks", 2) : 0;
    m_preBufferMaxBlocks = m_preBufferActive ? (int)GetProfileInt(kSettings, u"PreBufferMaxBlocks", 32) : 0;
    m_priority = (int)GetProfileInt(kSettings, u"Priority", 2);
    m_bufferSizeStr = ReadSize(*this, u"BufferSizeStr", 3000);
    m_preBufferStr = (int)GetProfileInt(kSettings, u"PreBufferStr", 80);
    m_proxy = GetProfileString(kSettings, u"Proxy", u"");

    // Folders.
    m_plugInFolder = GetProfileString(u"Paths", u"DecoderPlugIns", u"");
    if (m_plugInFolder.IsEmpty()) {
        m_plugInFolder = GetProgramFilePath(u"PlugIns");
        CreateDirectory(m_plugInFolder, nullptr);
    }
    m_favoritesPath = GetProfileString(u"Paths", u"Favorites", u"");
    if (m_favoritesPath.IsEmpty()) m_favoritesPath = CString(vell::ProgramDir().c_str());

    // The Settings values in table order.
    m_initSysVolume = BYTE(GetProfileInt(kSettings, u"InitSysVolume", 128));
    m_initSysVolumeNoChange = (int)GetProfileInt(kSettings, u"InitSysVolumeNoChange", 1);
    m_exitSysVolume = BYTE(GetProfileInt(kSettings, u"ExitSysVolume", 128));
    m_exitSysVolumeNoChange = (int)GetProfileInt(kSettings, u"ExitSysVolumeNoChange", 1);
    m_startMode = StartMode(BYTE(GetProfileInt(kSettings, u"StartMode", StartLastList)));
    m_continueTrack = (int)GetProfileInt(kSettings, u"ContinueTrack", 1);
    m_continuePos = (int)GetProfileInt(kSettings, u"ContinuePos", 0);
    m_callContinue = (int)GetProfileInt(kSettings, u"CallContinue", 1);
    m_callContinueDelay = BYTE(GetProfileInt(kSettings, u"CallContinueDelay", 5));
    m_noFavorites = (int)GetProfileInt(kSettings, u"NoFavorites", 0);
    m_useChanger = (int)GetProfileInt(kSettings, u"UseChanger", 1);
    m_autoBookmarkIgnoreMan = (int)GetProfileInt(kSettings, u"AutoBookmarkIgnoreMan", 1);
    m_autoBookmarkIgnoreAuto = (int)GetProfileInt(kSettings, u"AutoBookmarkIgnoreAuto", 2);
    m_autosaveTimespan = WORD(GetProfileInt(kSettings, u"AutosaveTimespan", 60));
    m_shufflePM = ShuffleMode(ReadStartMode(*this, u"ShufflePM", ShuffleOff));
    m_repeatPM = RepeatMode(ReadStartMode(*this, u"RepeatPM", RepeatAll));
    m_shuffleCM = ShuffleMode(ReadStartMode(*this, u"ShuffleCM", ShuffleLists));
    m_repeatCM = RepeatMode(ReadStartMode(*this, u"RepeatCM", RepeatAll));
    m_continueShuffle = (int)GetProfileInt(kSettings, u"ContinueShuffle", 0);
    m_repeatTrackMult = (int)GetProfileInt(kSettings, u"RepeatTrackMult", 0);
    m_favUpd = BYTE(GetProfileInt(kSettings, u"FavUpd", 2));
    // The old start mode "all favorites, shuffled" is all favorites playing, with shuffle.
    if (m_startMode == StartAllFavoritesShuffled) {
        m_startMode = StartAllFavoritesPlay;
        m_shufflePM = ShuffleTracks;
    }
    m_singleClickSkip = GetProfileInt(kSettings, u"SingleClickSkip", 0);
    m_playlistFont = GetProfileString(kSettings, u"PlaylistFont", u"");
    m_playlistFontSize = BYTE(GetProfileInt(kSettings, u"PlaylistFontSize", 13));
    m_playlistFontBold = (int)GetProfileInt(kSettings, u"PlaylistFontBold", 1);
    m_playlistFontItalics = (int)GetProfileInt(kSettings, u"PlaylistFontItalics", 0);
    m_playlistDisplay = BYTE(GetProfileInt(kSettings, u"PlaylistDisplay", 0));
    m_playlistDisplayStyle = BYTE(GetProfileInt(kSettings, u"PlaylistDisplayStyle", 1));
    m_scrolling = BYTE(GetProfileInt(kSettings, u"Scrolling", 1));
    m_spoolTime = WORD(GetProfileInt(kSettings, u"SpoolTime", 5));
    m_keepAlive = (int)GetProfileInt(kSettings, u"KeepAlive", 1);
    m_suppressClose = (int)GetProfileInt(kSettings, u"SuppressClose", 0);
    m_exitQuestion = (int)GetProfileInt(kSettings, u"ExitQuestion", 1);
    m_screenOffTimeout = (int)GetProfileInt(kSettings, u"ScreenOffTimeout", 0);
    m_screenOffType = BYTE(GetProfileInt(kSettings, u"ScreenOffType", 1));
    m_selDialogs = (int)GetProfileInt(kSettings, u"SelDialogs", 0);
    m_selFxDialog = (int)GetProfileInt(kSettings, u"SelFxDialog", 1);
    m_switchScreen = GetProfileInt(kSettings, u"SwitchScreen", 1);
    m_dirDefault = BYTE(GetProfileInt(kSettings, u"DirDefault", 5));
    m_subdirDefault = BYTE(GetProfileInt(kSettings, u"SubdirDefault", 0));
    m_defaultSorting = BYTE(GetProfileInt(kSettings, u"DefaultSorting", 0));
    m_autoPlay = (int)GetProfileInt(kSettings, u"AutoPlay", 1);
    m_startfileSelect = (int)GetProfileInt(kSettings, u"StartfileSelect", 1);
    m_openCommand = BYTE(GetProfileInt(kSettings, u"OpenCommand", 0));
    m_openTnhCommand = BYTE(GetProfileInt(kSettings, u"OpenTnhCommand", 3));
    m_autoBookmarkRewind = (int)GetProfileInt(kSettings, u"AutoBookmarkRewind", 0);
    m_autoBookmarkMinDiff = WORD(GetProfileInt(kSettings, u"AutoBookmarkMinDiff", 10));
    m_autoBookmarkLastFileOnly = (int)GetProfileInt(kSettings, u"AutoBookmarkLastFileOnly", 0);
    m_autoBookmarkSetBack = (int)GetProfileInt(kSettings, u"AutoBookmarkSetBack", 1);

    // Buttons.
    LoadButtons();

    // The remaining Settings values, then the older single alarm.
    m_appendAssociatedFiles = (int)GetProfileInt(kSettings, u"AppendAssociatedFiles", 1);
    m_playAssociatedFiles = (int)GetProfileInt(kSettings, u"PlayAssociatedFiles", 1);
    m_dontSkipWhenPlaying = (int)GetProfileInt(kSettings, u"DontSkipWhenPlaying", 1);
    m_swapVolSliders = GetProfileInt(kSettings, u"SwapVolSliders", 0);
    m_relativePreamp = (int)GetProfileInt(kSettings, u"RelativePreamp", 1);
    m_vdlShuffle = (int)GetProfileInt(kSettings, u"VDLShuffle", 2);
    m_wakeUpHour = BYTE(GetProfileInt(kSleep, u"WakeUpHour", 8));
    m_wakeUpMinute = BYTE(GetProfileInt(kSleep, u"WakeUpMinute", 0));
    m_wakeUpType = BYTE(GetProfileInt(kSleep, u"WakeUpType", 0));

    // An older registry with one alarm time gets the weekly alarms.
    MigrateSingleAlarm();

    // The pending alarm's notification and the switch-off after this track.
    m_alarmNotification = (HANDLE)(uintptr_t)GetProfileInt(u"Notifications", u"AlarmNotificationHandle", 0);
    m_switchOffAfterSong = (int)GetProfileInt(kSleep, u"SwitchOffAfterSong", 0);

    // The skin and the extended screen switching.
    LoadSkinSettings();

    // The rest.
    m_cacheSkin = GetProfileInt(kSettings, u"CacheSkin", 0);
    m_preCopy = (int)GetProfileInt(kSettings, u"PreCopy", 0);
    m_preCopyBG = (int)GetProfileInt(kSettings, u"PreCopyBG", 0);
    m_preCopyPath = GetProfileString(kSettings, u"PreCopyPath", u"");
    if (m_preCopyPath.IsEmpty()) m_preCopyPath = GetProgramFilePath(u"Temp");
    m_shAllMaxFiles = WORD(GetProfileInt(kSettings, u"ShAllMaxFiles", 100));
    m_shAllMaxPaths = WORD(GetProfileInt(kSettings, u"ShAllMaxPaths", 10));
    m_startupEffect = short(GetProfileInt(kSettings, u"StartupEffect", -1));
    m_overwriteMode = BYTE(GetProfileInt(kSettings, u"OverwriteMode", 1));
    m_backgroundFetch = (int)GetProfileInt(kSettings, u"BackgroundFetch", 1);
    m_writeTrackInfos = (int)GetProfileInt(u"Remote", u"WriteTrackInfos", 1);
    m_logActive = (int)GetProfileInt(kLog, u"Active", 0);
    m_logMode = BYTE(GetProfileInt(kLog, u"Mode", 1));
    m_logFilename = GetProfileString(kLog, u"Filename", CString(vell::MyDocumentsDir().c_str()) + u"/vplog.txt");
    m_logContents = GetProfileString(kLog, u"Contents", u"%file%\r\n%track%{ - %artist%}{ - %album%}");
    m_logDelStop = (int)GetProfileInt(kLog, u"DelStop", 0);
    m_logDelStart = (int)GetProfileInt(kLog, u"DelStart", 1);
    m_logDelExit = (int)GetProfileInt(kLog, u"DelExit", 0);
    m_id3Encoding = (int)GetProfileInt(kSettings, u"ID3Encoding", 0);
    EngineSetTagCodePage(UINT(m_id3Encoding));
    ReadEffectsFile();
}

void CVellPlayerApp::LoadButtons() {
    m_useAppButtons = (int)GetProfileInt(kButtons, u"UseAppButtons", 0);
    m_appButtonsBg = (int)GetProfileInt(kButtons, u"AppButtonsBg", 0);
    static const struct {
        LPCTSTR name;
        int dflt;
    } kFixed[] = {{u"Up", 21},      {u"Down", 20},     {u"Left", 3},       {u"Right", 4},     {u"Select", 2},
                  {u"SlideUp", 11}, {u"SlideDown", 12}, {u"SlideLeft", 3}, {u"SlideRight", 4}};
    m_buttonActions.RemoveAll();
    for (const auto& b : kFixed) m_buttonActions.Add(BYTE(GetProfileInt(kButtons, b.name, b.dflt)));
    for (int n = 1;; ++n) {
        CString name;
        name.Format(u"Button%d", n);
        UINT action = GetProfileInt(kButtons, name, -1);
        if (action == UINT(-1) || m_buttonActions.GetSize() >= 9 + (int)kMaxListedEntries) break;
        m_buttonActions.Add(BYTE(action));
    }
    m_switchSkipButton = FALSE;
    for (int i = 4; i < m_buttonActions.GetSize(); ++i)
        if (m_buttonActions[i] == 10) m_switchSkipButton = TRUE;

    m_userButtonCodes.RemoveAll();
    m_userButtonLabels.RemoveAll();
    m_userButtonActions.RemoveAll();
    UINT count = GetProfileInt(kButtons, u"UserButtonCount", 0);
    if (count > kMaxListedEntries) count = kMaxListedEntries;
    for (UINT n = 1; n <= count; ++n) {
        CString code, label, action;
        code.Format(u"UserBtnCode%u", n);
        label.Format(u"UserBtnLabel%u", n);
        action.Format(u"UserBtnAction%u", n);
        m_userButtonCodes.Add(BYTE(GetProfileInt(kButtons, code, 0)));
        m_userButtonLabels.Add(GetProfileString(kButtons, label, u"?"));
        m_userButtonActions.Add(BYTE(GetProfileInt(kButtons, action, 0)));
    }
    m_lockKey = BYTE(GetProfileInt(kButtons, u"Lock", 0));
    m_lockTap = (int)GetProfileInt(kButtons, u"LockTap", 1);
}

UINT CVellPlayerApp::GetScreenToggleKey() const {
    const BYTE toggle = ActionScreenToggle;
    if (m_buttonActions.GetSize() > 4 && m_buttonActions[4] == toggle) return 13;
    for (int slot = 9; slot < m_buttonActions.GetSize(); ++slot)
        if (m_buttonActions[slot] == toggle) return UINT(0xB8 + slot);
    for (int i = m_userButtonActions.GetSize() - 1; i >= 0; --i)
        if (m_userButtonActions[i] == toggle) return m_userButtonCodes[i];
    return 0;
}

void CVellPlayerApp::MigrateSingleAlarm() {
    if (GetProfileInt(kSleep, u"OnceWakeTime", 1500) != 1500) return;
    if (!m_pszRegistryKey) return;  // no profile: nothing to migrate into
    const DWORD minutes = DWORD(m_wakeUpHour * 60 + m_wakeUpMinute);
    // One transaction: the days and, last, the mark that the migration is done.
    const CString sleepKey = ProfileSectionKey(kSleep);
    std::vector<vell::RegValueWrite> writes;
    auto add = [&](const CString& entry, DWORD value) {
        writes.push_back(vell::RegValueWrite::DWord(HKEY_CURRENT_USER, sleepKey.GetString(), entry.GetString(), value));
    };
    for (int row = 4; row <= 10; ++row) {
        CString day = GetAlarmDayKey(row);
        add(day + u"Active", m_wakeUpType == 2 ? 1 : 0);
        add(day + u"WakeTime", minutes);
    }
    add(u"OnceActive", 0);
    add(u"OnceWakeTime", minutes);
    vell::RegWriteValuesAt(writes);
}

void CVellPlayerApp::LoadSkinSettings() {
    m_skinName = GetProfileString(kSkin, u"Skin", PLAYER_DEFAULT_SKIN);
    m_skinToLoad = m_skinName;
    m_skinScreen = BYTE(GetProfileInt(kSkin, u"Screen", 1));
    m_useImages = GetProfileInt(kSkin, u"UseImages", 1);
    m_delImages = GetProfileInt(kSkin, u"DelImages", 0);
    m_extendedSkins = (int)GetProfileInt(kSkin, u"Extended", 0);
    m_extSkinNames.RemoveAll();
    m_extSkinScreens.RemoveAll();
    m_extSkinLabels.RemoveAll();
    UINT count = GetProfileInt(kSkin, u"Count", 0);
    if (count > kMaxListedEntries) count = kMaxListedEntries;
    for (UINT n = 0; n < count; ++n) {
        CString skin, screen, label;
        skin.Format(u"Skin%u", n);
        screen.Format(u"Screen%u", n);
        label.Format(u"Label%u", n);
        m_extSkinNames.Add(GetProfileString(kSkin, skin, u""));
        m_extSkinScreens.Add(BYTE(GetProfileInt(kSkin, screen, 0)));
        m_extSkinLabels.Add(GetProfileString(kSkin, label, u"Switch Screen"));
    }
    if (count == 0) m_extendedSkins = 0;
}

// ---- the user effect -------------------------------------------------------------------

BOOL CVellPlayerApp::LoadRecentEffect(EffectPreset* out) {
    LPBYTE data = nullptr;
    UINT size = 0;
    BOOL ok = GetProfileBinary(u"Effects", u"Recent", &data, &size) && size == sizeof(EffectPreset) && out;
    if (ok) {
        int32_t* values = out->Values();
        for (int i = 0; i < EffectPreset::kValueCount; ++i)
            values[i] = int32_t(uint32_t(data[4 * i]) | uint32_t(data[4 * i + 1]) << 8 |
                                uint32_t(data[4 * i + 2]) << 16 | uint32_t(data[4 * i + 3]) << 24);
    }
    delete[] data;
    return ok;
}

void CVellPlayerApp::SaveRecentEffect(const EffectPreset& effect) {
    BYTE data[sizeof(EffectPreset)];
    const int32_t* values = effect.Values();
    for (int i = 0; i < EffectPreset::kValueCount; ++i)
        for (int b = 0; b < 4; ++b) data[4 * i + b] = BYTE(uint32_t(values[i]) >> (8 * b));
    WriteProfileBinary(u"Effects", u"Recent", data, sizeof data);
}

// ---- the data lists ------------------------------------------------------------------------

void CVellPlayerApp::DeletePresets() {
    for (int i = 0; i < m_presets.GetSize(); ++i) delete static_cast<EffectPreset*>(m_presets[i]);
    m_presets.RemoveAll();
}

EffectPreset* CVellPlayerApp::GetPreset(int index) const {
    return index >= 0 && index < m_presets.GetSize() ? static_cast<EffectPreset*>(m_presets[index]) : nullptr;
}

void CVellPlayerApp::ReplacePresets(const CStringArray& names, const CPtrArray& presets) {
    DeletePresets();
    m_presetNames.RemoveAll();
    for (int i = 0; i < names.GetSize() && i < presets.GetSize(); ++i) {
        m_presetNames.Add(names[i]);
        m_presets.Add(new EffectPreset(*static_cast<const EffectPreset*>(presets[i])));
    }
}

void CVellPlayerApp::ReadEffectsFile() {
    DeletePresets();
    m_presetNames.RemoveAll();
    ForEachDataLine(GetProgramFilePath(u"effects.data"), FALSE, [this](const CStringArray& fields) {
        if (fields.GetSize() != 23) return;
        // The file holds name, switch, preamp, bands, effects; the record switch, bands, preamp, effects.
        auto* preset = new EffectPreset;
        int32_t* values = preset->Values();
        values[0] = _ttoi(fields[1]);
        values[11] = _ttoi(fields[2]);
        for (int i = 0; i < 10; ++i) values[1 + i] = _ttoi(fields[3 + i]);
        for (int i = 0; i < 10; ++i) values[12 + i] = _ttoi(fields[13 + i]);
        m_presetNames.Add(fields[0]);
        m_presets.Add(preset);
    });
}

BOOL CVellPlayerApp::ReadStreamsFile(CStringArray& names, CStringArray& urls) {
    names.RemoveAll();
    urls.RemoveAll();
    return ForEachDataLine(GetProgramFilePath(u"streams.data"), FALSE, [&](const CStringArray& fields) {
        if (fields.GetSize() != 2) return;
        CString name = fields[0], url = fields[1];
        names.Add(name.TrimRight());
        urls.Add(url.TrimRight());
    });
}
