// AppSettings.cpp: the player's settings loader, the user effect in the
// registry and the two data lists of the program folder (effect presets and
// streams).
#include <utility>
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

// The Settings value of a play mode of the start that takes the mode last used (Restore).
constexpr BYTE kLastUsedMode = 10;

// Reads one section of the profile into a fresh record: each value into its
// member, in the member's width, the member's initialiser the default.
class SectionReader {
public:
    // Keeps a reference and a bare pointer, so the app and the section name must outlive the
    // reader.
    SectionReader(CWinApp& app, LPCTSTR section) : m_app(app), m_section(section) {}
    template <class T>
    void Int(LPCTSTR entry, T& member) const {
        // The member's present value is the default, so it must be set before the call. The result
        // is cut to the member's type: 300 stored for a BYTE member arrives as 44.
        member = T(m_app.GetProfileInt(m_section, entry, int(member)));
    }
    void String(LPCTSTR entry, CString& member) const { member = m_app.GetProfileString(m_section, entry, member); }
    // A size where -1 stored reads as the default (BufferSize, BufferSizeStr).
    void Size(LPCTSTR entry, int& member) const {
        const int value = (int)m_app.GetProfileInt(m_section, entry, member);
        if (value != -1) member = value;
    }
    // A play mode of the start, the one last used for kLastUsedMode (its default the member's).
    template <class T>
    void PlayMode(LPCTSTR entry, T& member) const {
        // A missing entry reads as kLastUsedMode, so absent and 10 both lead to the entry of the
        // same name in the Restore section. Any other value, such as 2, is taken directly and
        // Restore is not read.
        const BYTE mode = BYTE(m_app.GetProfileInt(m_section, entry, kLastUsedMode));
        member = T(mode == kLastUsedMode ? BYTE(m_app.GetProfileInt(kRestore, entry, int(member))) : mode);
    }

private:
    CWinApp& m_app;
    LPCTSTR m_section;
};

}  // namespace

// Builds a complete record and leaves the live settings alone; TakeSettings puts it in force. It
// still has effects outside the record: it writes the program's path to the registry, may create
// the plug-in folder and may migrate the old alarm.
PlayerSettings CVellPlayerApp::ReadSettings() {
    // Other programs find the player by this path.
    WriteProfileString(u"Remote", u"Path", GetModulePath(u"exe"));

    PlayerSettings s;
    const SectionReader settings(*this, kSettings);

    // The engine's options.
    settings.Size(u"BufferSize", s.m_bufferSize);
    settings.Int(u"PreBuffer", s.m_preBuffer);
    settings.Int(u"PreBufferBlockSize", s.m_preBufferBlockSize);
    settings.Int(u"PreBufferActive", s.m_preBufferActive);
    // With pre-buffering off both block limits become 0, whatever the registry holds for them.
    if (s.m_preBufferActive) {
        settings.Int(u"PreBufferMinBlocks", s.m_preBufferMinBlocks);
        settings.Int(u"PreBufferMaxBlocks", s.m_preBufferMaxBlocks);
    } else {
        s.m_preBufferMinBlocks = s.m_preBufferMaxBlocks = 0;
    }
    settings.Int(u"Priority", s.m_priority);
    settings.Size(u"BufferSizeStr", s.m_bufferSizeStr);
    settings.Int(u"PreBufferStr", s.m_preBufferStr);
    settings.String(u"Proxy", s.m_proxy);
    settings.Int(u"ReceiveTimeout", s.m_receiveTimeout);
    settings.Int(u"ConnectTimeout", s.m_connectTimeout);

    // Folders.
    s.m_plugInFolder = GetProfileString(u"Paths", u"DecoderPlugIns", u"");
    // An empty stored path counts the same as a missing one. Only the default folder is created; a
    // folder named in the registry is taken as it stands.
    if (s.m_plugInFolder.IsEmpty()) {
        s.m_plugInFolder = GetProgramFilePath(u"PlugIns");
        CreateDirectory(s.m_plugInFolder, nullptr);
    }
    s.m_favoritesPath = GetProfileString(u"Paths", u"Favorites", u"");
    if (s.m_favoritesPath.IsEmpty()) s.m_favoritesPath = CString(vell::ProgramDir().c_str());

    // The Settings values in table order.
    settings.Int(u"InitSysVolume", s.m_initSysVolume);
    settings.Int(u"InitSysVolumeNoChange", s.m_initSysVolumeNoChange);
    settings.Int(u"ExitSysVolume", s.m_exitSysVolume);
    settings.Int(u"ExitSysVolumeNoChange", s.m_exitSysVolumeNoChange);
    s.m_startMode = StartMode(BYTE(GetProfileInt(kSettings, u"StartMode", s.m_startMode)));
    settings.Int(u"ContinueTrack", s.m_continueTrack);
    settings.Int(u"ContinuePos", s.m_continuePos);
    settings.Int(u"CallContinue", s.m_callContinue);
    settings.Int(u"CallContinueDelay", s.m_callContinueDelay);
    settings.Int(u"NoFavorites", s.m_noFavorites);
    settings.Int(u"UseChanger", s.m_useChanger);
    settings.Int(u"AutoBookmarkIgnoreMan", s.m_autoBookmarkIgnoreMan);
    settings.Int(u"AutoBookmarkIgnoreAuto", s.m_autoBookmarkIgnoreAuto);
    settings.Int(u"AutosaveTimespan", s.m_autosaveTimespan);
    settings.PlayMode(u"ShufflePM", s.m_shufflePM);
    settings.PlayMode(u"RepeatPM", s.m_repeatPM);
    settings.PlayMode(u"ShuffleCM", s.m_shuffleCM);
    settings.PlayMode(u"RepeatCM", s.m_repeatCM);
    settings.Int(u"ContinueShuffle", s.m_continueShuffle);
    settings.Int(u"RepeatTrackMult", s.m_repeatTrackMult);
    settings.Int(u"FavUpd", s.m_favUpd);
    // The old start mode "all favorites, shuffled" is all favorites playing, with shuffle.
    if (s.m_startMode == StartAllFavoritesShuffled) {
        // This has to follow the reading of ShufflePM above, which would otherwise overwrite the
        // shuffle mode set here.
        s.m_startMode = StartAllFavoritesPlay;
        s.m_shufflePM = ShuffleTracks;
    }
    settings.Int(u"SingleClickSkip", s.m_skin.m_singleClickSkip);
    settings.String(u"PlaylistFont", s.m_playlistFont);
    settings.Int(u"PlaylistFontSize", s.m_playlistFontSize);
    settings.Int(u"PlaylistFontBold", s.m_playlistFontBold);
    settings.Int(u"PlaylistFontItalics", s.m_playlistFontItalics);
    settings.Int(u"PlaylistDisplay", s.m_playlistDisplay);
    settings.Int(u"PlaylistDisplayStyle", s.m_playlistDisplayStyle);
    settings.Int(u"Scrolling", s.m_scrolling);
    settings.Int(u"SpoolTime", s.m_spoolTime);
    settings.Int(u"KeepAlive", s.m_keepAlive);
    settings.Int(u"SuppressClose", s.m_suppressClose);
    settings.Int(u"ExitQuestion", s.m_exitQuestion);
    settings.Int(u"ScreenOffTimeout", s.m_screenOffTimeout);
    settings.Int(u"ScreenOffType", s.m_screenOffType);
    settings.Int(u"SelDialogs", s.m_selDialogs);
    settings.Int(u"SelFxDialog", s.m_selFxDialog);
    settings.Int(u"SwitchScreen", s.m_skin.m_switchScreen);
    settings.Int(u"DirDefault", s.m_dirDefault);
    settings.Int(u"SubdirDefault", s.m_subdirDefault);
    settings.Int(u"DefaultSorting", s.m_defaultSorting);
    settings.Int(u"AutoPlay", s.m_autoPlay);
    settings.Int(u"StartfileSelect", s.m_startfileSelect);
    settings.Int(u"OpenCommand", s.m_openCommand);
    settings.Int(u"OpenTnhCommand", s.m_openTnhCommand);
    settings.Int(u"AutoBookmarkRewind", s.m_autoBookmarkRewind);
    settings.Int(u"AutoBookmarkMinDiff", s.m_autoBookmarkMinDiff);
    settings.Int(u"AutoBookmarkLastFileOnly", s.m_autoBookmarkLastFileOnly);
    settings.Int(u"AutoBookmarkSetBack", s.m_autoBookmarkSetBack);

    // Buttons.
    ReadButtons(s);

    // The remaining Settings values, then the older single alarm.
    settings.Int(u"AppendAssociatedFiles", s.m_appendAssociatedFiles);
    settings.Int(u"PlayAssociatedFiles", s.m_playAssociatedFiles);
    settings.Int(u"DontSkipWhenPlaying", s.m_dontSkipWhenPlaying);
    settings.Int(u"SwapVolSliders", s.m_skin.m_swapVolSliders);
    settings.Int(u"RelativePreamp", s.m_relativePreamp);
    settings.Int(u"VDLShuffle", s.m_vdlShuffle);
    const SectionReader sleep(*this, kSleep);
    // These three values must be in the record before MigrateSingleAlarm runs, since it computes
    // the weekly alarms from them.
    sleep.Int(u"WakeUpHour", s.m_wakeUpHour);
    sleep.Int(u"WakeUpMinute", s.m_wakeUpMinute);
    sleep.Int(u"WakeUpType", s.m_wakeUpType);

    // An older registry with one alarm time gets the weekly alarms.
    MigrateSingleAlarm(s);

    // The pending alarm's notification, the switch-off after this track, the alarm file's end.
    s.m_alarmNotification = (HANDLE)(uintptr_t)GetProfileInt(u"Notifications", u"AlarmNotificationHandle", 0);
    sleep.Int(u"SwitchOffAfterSong", s.m_switchOffAfterSong);
    sleep.Int(u"AlarmStartFileRepeat", s.m_alarmStartFileRepeat);

    // The skin and the extended screen switching.
    ReadSkinSettings(s);

    // The rest.
    settings.Int(u"CacheSkin", s.m_skin.m_cacheSkin);
    settings.Int(u"PreCopy", s.m_preCopy);
    settings.Int(u"PreCopyBG", s.m_preCopyBG);
    s.m_preCopyFolder = ReadPreCopyFolder(*this);
    settings.Int(u"ShAllMaxFiles", s.m_shAllMaxFiles);
    settings.Int(u"ShAllMaxPaths", s.m_shAllMaxPaths);
    settings.Int(u"StartupEffect", s.m_startupEffect);
    settings.Int(u"OverwriteMode", s.m_overwriteMode);
    settings.Int(u"BackgroundFetch", s.m_backgroundFetch);
    SectionReader(*this, u"Remote").Int(u"WriteTrackInfos", s.m_writeTrackInfos);
    const SectionReader log(*this, kLog);
    log.Int(u"Active", s.m_logActive);
    log.Int(u"Mode", s.m_logMode);
    // The default path is put into the member first because String falls back on the member's
    // present content when Filename is not stored.
    s.m_logFilename = CString(vell::MyDocumentsDir().c_str()) + u"/vplog.txt";
    log.String(u"Filename", s.m_logFilename);
    log.String(u"Contents", s.m_logContents);
    log.Int(u"DelStop", s.m_logDelStop);
    log.Int(u"DelStart", s.m_logDelStart);
    log.Int(u"DelExit", s.m_logDelExit);
    settings.Int(u"ID3Encoding", s.m_id3Encoding);
    return s;
}

CString CVellPlayerApp::ReadPreCopyFolder(CWinApp& app) {
    CString folder = app.GetProfileString(kSettings, u"PreCopyPath", u"");
    // An empty entry means the Temp folder below the program. Unlike the default plug-in folder,
    // it is not created here.
    return folder.IsEmpty() ? GetProgramFilePath(u"Temp") : folder;
}

void CVellPlayerApp::TakeSettings(PlayerSettings settings) {
    // The plug-ins' extensions are found at the start, not read: they stay.
    settings.m_pluginExtensions = std::move(m_pluginExtensions);
    // Replaces the whole PlayerSettings base at once, so whatever should survive must be moved
    // into the new record beforehand, as the extensions are. From here on the settings parameter
    // is moved from and only the app's own members may be read.
    static_cast<PlayerSettings&>(*this) = std::move(settings);
    // The toolkit's copies.
    const SkinAppSettings& skin = m_skin;
    // These members duplicate values of m_skin and are copied after the assignment so that they
    // follow the new record. A later change to m_skin alone does not reach them.
    m_skinName = skin.m_skinName;
    m_skinToLoad = skin.m_skinName;
    m_skinScreen = skin.m_skinScreen;
    m_useImages = skin.m_useImages;
    m_delImages = skin.m_delImages;
    m_cacheSkin = skin.m_cacheSkin;
    m_swapVolSliders = skin.m_swapVolSliders;
    m_switchScreen = skin.m_switchScreen;
    m_singleClickSkip = skin.m_singleClickSkip;
    m_preCopyPath = m_preCopyFolder;
    EngineSetTagCodePage(UINT(m_id3Encoding));
    // Rebuilds the preset list, so pointers obtained earlier from GetPreset are no longer valid
    // after TakeSettings.
    ReadEffectsFile();
}

void CVellPlayerApp::LoadSettings() { TakeSettings(ReadSettings()); }

void CVellPlayerApp::ReadButtons(PlayerSettings& s) {
    const SectionReader buttons(*this, kButtons);
    buttons.Int(u"UseAppButtons", s.m_useAppButtons);
    buttons.Int(u"AppButtonsBg", s.m_appButtonsBg);
    // The fixed slots' defaults.
    static const struct {
        LPCTSTR name;
        int dflt;
    } kFixed[] = {{u"Up", 21},      {u"Down", 20},     {u"Left", 3},       {u"Right", 4},     {u"Select", 2},
                  {u"SlideUp", 11}, {u"SlideDown", 12}, {u"SlideLeft", 3}, {u"SlideRight", 4}};
    // The table order is the slot order: the nine fixed actions take indexes 0 to 8, and Button1
    // follows at index 9. Inserting or moving a row shifts the slots that the loop from SlotSelect
    // below looks at.
    for (const auto& b : kFixed) s.m_buttonActions.Add(BYTE(GetProfileInt(kButtons, b.name, b.dflt)));
    for (int n = 1;; ++n) {
        CString name;
        name.Format(u"Button%d", n);
        // A missing entry reads as -1 and ends the list, so the numbering must have no gap: with
        // Button1, Button2 and Button4 stored, only the first two are loaded. The size limit
        // allows the nine fixed slots plus kMaxListedEntries more.
        UINT action = GetProfileInt(kButtons, name, -1);
        if (action == UINT(-1) || s.m_buttonActions.GetSize() >= 9 + (int)kMaxListedEntries) break;
        s.m_buttonActions.Add(BYTE(action));
    }
    // Slots before SlotSelect are not searched. The flag is only ever raised here; without a match
    // it keeps the record's default.
    for (int i = SlotSelect; i < s.m_buttonActions.GetSize(); ++i)
        if (s.m_buttonActions[i] == ActionSwitchSkip) s.m_switchSkipButton = TRUE;

    UINT count = GetProfileInt(kButtons, u"UserButtonCount", 0);
    // The count is unsigned, so a stored -1 becomes a huge number and is cut to 255 as well.
    if (count > kMaxListedEntries) count = kMaxListedEntries;
    for (UINT n = 1; n <= count; ++n) {
        CString code, label, action;
        code.Format(u"UserBtnCode%u", n);
        label.Format(u"UserBtnLabel%u", n);
        action.Format(u"UserBtnAction%u", n);
        // The three arrays run in parallel: each pass adds one element to each, with a default for
        // a missing entry, so index n - 1 describes the same button in all of them.
        s.m_userButtonCodes.Add(BYTE(GetProfileInt(kButtons, code, 0)));
        s.m_userButtonLabels.Add(GetProfileString(kButtons, label, u"?"));
        s.m_userButtonActions.Add(BYTE(GetProfileInt(kButtons, action, 0)));
    }
    buttons.Int(u"Lock", s.m_lockKey);
    buttons.Int(u"LockTap", s.m_lockTap);
}

void CVellPlayerApp::MigrateSingleAlarm(const AlarmSettings& alarm) {
    // The default 1500 stands for "not stored": times are minutes of the day, and 23:59 is 1439.
    // Once OnceWakeTime holds a real time, the migration does not run again.
    if (GetProfileInt(kSleep, u"OnceWakeTime", 1500) != 1500) return;
    if (!m_pszRegistryKey) return;  // no profile: nothing to migrate into
    // Minutes since midnight: 7:30 becomes 450.
    const DWORD minutes = DWORD(alarm.m_wakeUpHour * 60 + alarm.m_wakeUpMinute);
    // One transaction: the days and, last, the mark that the migration is done.
    const CString sleepKey = ProfileSectionKey(kSleep);
    // The writes are only collected here and go out in the single call at the end, 16 in all: two
    // for each of the seven days and two for the one-time alarm.
    std::vector<vell::RegValueWrite> writes;
    auto add = [&](const CString& entry, DWORD value) {
        writes.push_back(vell::RegValueWrite::DWord(HKEY_CURRENT_USER, sleepKey.GetString(), entry.GetString(), value));
    };
    // Rows 4 to 10 are the single days; the group rows 1 to 3 would only repeat the keys of Monday
    // and Saturday. Every day gets the old time, but is switched on only for wake-up type 2.
    for (int row = 4; row <= 10; ++row) {
        CString day = GetAlarmDayKey(row);
        add(day + u"Active", alarm.m_wakeUpType == 2 ? 1 : 0);
        add(day + u"WakeTime", minutes);
    }
    add(u"OnceActive", 0);
    // This is the entry tested at the top. If nothing gets stored, that test finds 1500 again and
    // the next ReadSettings repeats the migration.
    add(u"OnceWakeTime", minutes);
    vell::RegWriteValuesAt(writes);
}

void CVellPlayerApp::ReadSkinSettings(PlayerSettings& s) {
    const SectionReader skin(*this, kSkin);
    skin.String(u"Skin", s.m_skin.m_skinName);
    skin.Int(u"Screen", s.m_skin.m_skinScreen);
    skin.Int(u"UseImages", s.m_skin.m_useImages);
    skin.Int(u"DelImages", s.m_skin.m_delImages);
    skin.Int(u"Extended", s.m_extendedSkins);
    UINT count = GetProfileInt(kSkin, u"Count", 0);
    if (count > kMaxListedEntries) count = kMaxListedEntries;
    // Entries count from 0 here, while the button entries count from 1: a Count of 2 reads Skin0
    // and Skin1. Missing values still add an element, which keeps the three arrays in step.
    for (UINT n = 0; n < count; ++n) {
        CString name, screen, label;
        name.Format(u"Skin%u", n);
        screen.Format(u"Screen%u", n);
        label.Format(u"Label%u", n);
        s.m_extSkinNames.Add(GetProfileString(kSkin, name, u""));
        s.m_extSkinScreens.Add(BYTE(GetProfileInt(kSkin, screen, 0)));
        s.m_extSkinLabels.Add(GetProfileString(kSkin, label, u"Switch Screen"));
    }
    // Overrides the Extended value read above: without a listed skin there is nothing to switch
    // to.
    if (count == 0) s.m_extendedSkins = 0;
}

// ---- the user effect -------------------------------------------------------------------

BOOL CVellPlayerApp::LoadRecentEffect(EffectPreset* out) {
    LPBYTE data = nullptr;
    UINT size = 0;
    // The stored size must match the record exactly, so data of another layout is refused and out
    // stays untouched. A null out is tested last and gives FALSE.
    BOOL ok = GetProfileBinary(u"Effects", u"Recent", &data, &size) && size == sizeof(EffectPreset) && out;
    if (ok) {
        int32_t* values = out->Values();
        // Puts each value together from four bytes, lowest first, independent of the machine's
        // byte order: 2C 01 00 00 gives 300.
        for (int i = 0; i < EffectPreset::kValueCount; ++i)
            values[i] = int32_t(uint32_t(data[4 * i]) | uint32_t(data[4 * i + 1]) << 8 |
                                uint32_t(data[4 * i + 2]) << 16 | uint32_t(data[4 * i + 3]) << 24);
    }
    // GetProfileBinary allocates the buffer and leaves it to the caller, so it is freed on the
    // refused paths too; with no data the pointer is still null and delete[] does nothing.
    delete[] data;
    return ok;
}

void CVellPlayerApp::SaveRecentEffect(const EffectPreset& effect) {
    BYTE data[sizeof(EffectPreset)];
    const int32_t* values = effect.Values();
    // The counterpart of LoadRecentEffect, lowest byte first: -2 is stored as FE FF FF FF. Both
    // functions need the record to consist of its kValueCount 32-bit values and nothing else,
    // because the size stored and checked is sizeof(EffectPreset).
    for (int i = 0; i < EffectPreset::kValueCount; ++i)
        for (int b = 0; b < 4; ++b) data[4 * i + b] = BYTE(uint32_t(values[i]) >> (8 * b));
    WriteProfileBinary(u"Effects", u"Recent", data, sizeof data);
}

// ---- the data lists ------------------------------------------------------------------------

void CVellPlayerApp::DeletePresets() {
    // The list owns its presets as untyped pointers, so the cast is needed to delete them as what
    // they are. The names are not touched; both callers here clear them right afterwards to keep
    // the indexes matched.
    for (int i = 0; i < m_presets.GetSize(); ++i) delete static_cast<EffectPreset*>(m_presets[i]);
    m_presets.RemoveAll();
}

EffectPreset* CVellPlayerApp::GetPreset(int index) const {
    // The preset still belongs to the list: callers must not delete it or keep it past the next
    // DeletePresets.
    return index >= 0 && index < m_presets.GetSize() ? static_cast<EffectPreset*>(m_presets[index]) : nullptr;
}

void CVellPlayerApp::ReplacePresets(const CStringArray& names, const CPtrArray& presets) {
    // The old lists go before anything is copied, so the arguments must not be the app's own
    // m_presetNames and m_presets, nor may they point to presets that the app owns.
    DeletePresets();
    m_presetNames.RemoveAll();
    for (int i = 0; i < names.GetSize() && i < presets.GetSize(); ++i) {
        m_presetNames.Add(names[i]);
        // Stores a copy, so the caller keeps ownership of its presets. If the arrays differ in
        // length, the surplus of the longer one is ignored.
        m_presets.Add(new EffectPreset(*static_cast<const EffectPreset*>(presets[i])));
    }
}

void CVellPlayerApp::ReadEffectsFile() {
    // The old presets are dropped before the file is read, so without a usable file the list ends
    // up empty.
    DeletePresets();
    m_presetNames.RemoveAll();
    ForEachDataLine(GetProgramFilePath(u"effects.data"), FALSE, [this](const CStringArray& fields) {
        // A full line has 23 fields: name, switch and preamp, then ten bands and ten effects. A
        // line with any other number is skipped and the reading goes on.
        if (fields.GetSize() != 23) return;
        // The file holds name, switch, preamp, bands, effects; the record switch, bands, preamp, effects.
        auto* preset = new EffectPreset;
        int32_t* values = preset->Values();
        // Fields 3 to 12 go to values 1 to 10 and fields 13 to 22 to values 12 to 21; the preamp,
        // field 2, lands between them at 11. Text that is not a number becomes 0.
        values[0] = _ttoi(fields[1]);
        values[11] = _ttoi(fields[2]);
        for (int i = 0; i < 10; ++i) values[1 + i] = _ttoi(fields[3 + i]);
        for (int i = 0; i < 10; ++i) values[12 + i] = _ttoi(fields[13 + i]);
        // Name and preset are added together, so one index serves both lists.
        m_presetNames.Add(fields[0]);
        m_presets.Add(preset);
    });
}

BOOL CVellPlayerApp::ReadStreamsFile(CStringArray& names, CStringArray& urls) {
    // Both lists are emptied first, so the caller's earlier content is gone even when the file
    // cannot be read.
    names.RemoveAll();
    urls.RemoveAll();
    return ForEachDataLine(GetProgramFilePath(u"streams.data"), FALSE, [&](const CStringArray& fields) {
        if (fields.GetSize() != 2) return;
        // TrimRight changes the string it is called on, and the fields are const, hence the
        // copies. Only white space at the end is removed.
        CString name = fields[0], url = fields[1];
        names.Add(name.TrimRight());
        urls.Add(url.TrimRight());
    });
}
