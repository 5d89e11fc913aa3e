// StartRestore.cpp: CStartRestore, the player's start but for its windows.
#include "startup/StartRestore.h"

#include "com/Com.h"
#include "DecoderPlugIn.h"
#include "EngineApi.h"
#include "frame/HeadsetPlugIns.h"
#include "kernel/Files.h"
#include "kernel/Thread.h"
#include "mm/WaveOut.h"
#include "PlayerGlobals.h"
#include "playlist/Playlist.h"
#include "registry/Profile.h"
#include "registry/RegReadScope.h"
#include "registry/Registry.h"
#include "remote/DummyWMPCore.h"
#include "resources/TextIds.h"
#include "startup/IStartHost.h"
#include "volume/VolumeControl.h"

namespace {

// The media-player UI plug-ins that report headset buttons.
const WCHAR kUiPluginsKey[] = u"Software\\Microsoft\\MediaPlayer\\UIPlugins";
// The platform's own skin plug-in, never loaded.
const WCHAR kSkippedPlugin[] = u"{A03F7E46-78BF-4166-ABA5-E9AF49F2B28C}";

}  // namespace

// Copies the settings but keeps references to the profile, playlist, volume control and host, so
// those four must outlive this object. A later load of the settings reaches it only through
// SetSettings.
CStartRestore::CStartRestore(const PlayerSettings& settings, CRegistryProfile& profile, CPlaylist& playlist,
                             CVolumeControl& volume, IStartHost& host)
    : m_settings(settings), m_profile(profile), m_playlist(playlist), m_volume(volume), m_host(host) {}

// ---- the settings ---------------------------------------------------------------------------------

void CStartRestore::TakeStartVolume() {
    vell::RegReadScope reads;
    // The alarm's low volume comes before both stored ones. The BYTE casts below keep only the low
    // eight bits of a profile value, so a stored 256 would become 0.
    if (m_host.AlarmPlays() && m_profile.GetProfileInt(u"Sleep", u"IncreaseVolume", 0))
        m_volume.SetRelativeVolume(16);
    else if (m_profile.GetProfileInt(u"Settings", u"RestoreRelPreamp", 0) == 1)
        m_volume.SetRelativeVolume(BYTE(m_profile.GetProfileInt(u"Restore", u"RelVolume", 204)));
    else
        m_volume.SetRelativeVolume(BYTE(m_profile.GetProfileInt(u"Settings", u"InitRelPreamp", 204)));
}

CStringArray CStartRestore::CollectPlugInExtensions() const {
    EngineSetPlugInFolder(m_settings.m_plugInFolder);
    CStringArray extensions;
    CSoundEngine* engine = EngineCreate();
    for (int i = 0; engine && i < EngineGetPlugInCount(engine); ++i) {
        const DecoderPlugInTable* plugIn = EngineGetPlugIn(engine, i);
        // A plug-in counts only if its table has both functions, as either pointer may be null.
        if (!plugIn || !plugIn->CountExtensions || !plugIn->DescribeExtension) continue;
        int count = plugIn->CountExtensions();
        // At most 256 extensions are taken from one plug-in, whatever count it reports; zero or a
        // negative count gives none.
        for (int n = 0; n < count && n < 256; ++n) {
            WCHAR extension[MAX_PATH] = {};
            WCHAR description[MAX_PATH] = {};
            plugIn->DescribeExtension(n, extension, description);
            // Ends the text inside the buffer even if the plug-in filled it to the last character.
            extension[MAX_PATH - 1] = 0;
            CString text = extension;
            // Strips any leading run of these two characters: "*.ape" becomes "ape", while "*.*"
            // becomes empty and is dropped. An extension named by two plug-ins is listed twice.
            text.TrimLeft(u"*.");
            if (!text.IsEmpty()) extensions.Add(text);
        }
    }
    EngineDestroy(engine);
    return extensions;
}

void CStartRestore::TakeStartModes() {
    // Both pairs of modes are saved, but only the PM pair is applied to the playlist here.
    m_playlist.Saved() =
        SavedModes{m_settings.m_shufflePM, m_settings.m_repeatPM, m_settings.m_shuffleCM, m_settings.m_repeatCM};
    m_playlist.SetRepeatMode(m_settings.m_repeatPM);
    m_playlist.SetShuffleMode(m_settings.m_shufflePM);
}

void CStartRestore::SetStartSystemVolume() {
    // Must come before the set below, which would overwrite the volume found at the start.
    m_volume.RememberSystemVolume();
    if (m_settings.m_initSysVolumeNoChange == 0) {
        DWORD v = m_settings.m_initSysVolume;
        // The low word is the left channel and the high word the right, so the byte is repeated in
        // all four places: 0x80 gives 0x80808080, which is 0x8080 on each side. The setting has to
        // stay within 0 to 255, or its bits would run into the next byte.
        waveOutSetVolume(nullptr, v | v << 8 | v << 16 | v << 24);
    }
}

// ---- the deferred start ---------------------------------------------------------------------------

int CStartRestore::CountAppKeys() {
    int count = 0;
    vell::RegReadScope reads;
    for (int code = 0xC1; code <= 0xC8; ++code) {
        CString key;
        key.Format(u"SOFTWARE\\Microsoft\\Shell\\Keys\\40%02X", code);
        if (vell::RegKeyExists(HKEY_LOCAL_MACHINE, key)) count = code - 0xC1;
    }
    return count;
}

void CStartRestore::LoadFavorites(StartItemKind kind) {
    // Cleared first, so that both early returns below leave no favorites file set.
    m_playlist.Favorites().SetFile(CString());
    if (kind == StartItemChanger) return;
    CString name = m_profile.GetProfileString(u"Directories", u"LastDirectoryList", u"");
    if (name.IsEmpty()) {
        m_playlist.ClearFavorites();
        return;
    }
    m_playlist.Favorites().SetFile(m_settings.m_favoritesPath + u"/" + name + u".vdl");
    // The favorites jobs change what the monitor reads: the mutex is held across the window.
    CSingleLock lock(&m_playlist.ListLock(), TRUE);
    // The cache goes first because the count on the next line depends on it: the host is passed
    // TRUE only when there are still no favorites.
    if (m_playlist.FavoritesCacheIsDue()) m_playlist.ReadFavoritesCache();
    m_host.ReadFavoritesInWindow(m_playlist.FavoriteCount() == 0);
}

// LockComPort 2 opens the port without asking, 1 asks first, and any other value, including the
// default 0, leaves it closed. A failed open also returns INVALID_HANDLE_VALUE. The share mode of
// 0 keeps others from opening the port while the caller holds the handle.
HANDLE CStartRestore::OpenComPort() {
    UINT lock = m_profile.GetProfileInt(u"Settings", u"LockComPort", 0);
    if (lock == 2 || (lock == 1 && m_host.AskYesNo(IDS_SERIAL_PORT_QUERY, IDS_SERIAL_PORT_TITLE)))
        return CreateFile(u"COM1:", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    return INVALID_HANDLE_VALUE;
}

void CStartRestore::LoadHeadsetPlugIns(HWND window) {
    UINT headset = m_profile.GetProfileInt(u"Settings", u"HeadsetAudio", 2);
    if (headset != 2 && !(headset == 1 && m_host.AskYesNo(IDS_BLUETOOTH_QUERY, IDS_BLUETOOTH_TITLE))) return;
    // Checked before COM is initialized, so this return has nothing to undo.
    if (!vell::RegKeyExists(HKEY_LOCAL_MACHINE, kUiPluginsKey)) return;
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    IWMPCore* core = CreateWmpCore();
    HKEY key = nullptr;
    if (core && RegOpenKeyEx(HKEY_LOCAL_MACHINE, kUiPluginsKey, 0, KEY_READ, &key) == ERROR_SUCCESS) {
        // The limit is on the subkeys looked at, not on the plug-ins loaded: skipped and failed
        // ones use up an index too.
        for (DWORD index = 0; index < 10; ++index) {
            WCHAR name[64];
            // Set again on each pass, because RegEnumKeyEx replaces it with the length of the name
            // it found.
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
            plugIn->Create(window, &created);
            plugIn->SetCore(core);
            // The reference from CoCreateInstance is not released here; it stays with the global
            // table.
            g_uiPlugins[g_uiPluginCount++] = plugIn;
        }
        RegCloseKey(key);
    }
    // With no plug-in loaded, the core and COM are given up again. Otherwise COM stays initialized
    // on this thread and g_wmpCore keeps the core for the plug-ins.
    if (g_uiPluginCount == 0) {
        if (core) core->Release();
        CoUninitialize();
        return;
    }
    g_wmpCore = core;
}

// ---- the state of the last run ------------------------------------------------------------------

void CStartRestore::Restore(StartItemKind kind) {
    // Items from the command line bypass the wizard, the migration and the last list, all of which
    // belong to RestoreByMode.
    if (kind != StartItemNone) {
        m_playlist.ListStartItems(kind);
        if (!m_host.AlarmPlays() && m_settings.m_playAssociatedFiles)
            m_host.PlayList();
        else
            m_host.ShowSelectedEntry();
    } else {
        RestoreByMode();
    }
    // Asked after either branch, since only then is the list known; it overrides the shuffle mode
    // that TakeStartModes set.
    if (m_playlist.IsAudiobookList()) m_playlist.SetShuffleMode(ShuffleAudiobook);
}

void CStartRestore::RestoreByMode() {
    if (m_profile.GetProfileInt(u"Settings", u"RunChgWiz", 1) == 1) {
        m_host.RunStartWizard();
        // The session ended inside the wizard: nothing more starts, and the
        // wizard comes again at the next start.
        if (g_exiting) return;
        m_profile.WriteProfileInt(u"Settings", u"RunChgWiz", 0);
        if (m_profile.GetProfileString(u"Directories", u"LastDirectoryList", u"").IsEmpty() &&
            !m_settings.m_noFavorites &&
            m_host.ChooseFavoritesSource())
            m_host.RebuildFavorites();
    }
    MigrateFirstStart();

    // Read after the wizard, so settings handed over by SetSettings in the meantime count.
    StartMode mode = m_settings.m_startMode;
    // An alarm needs a list even when the start mode loads none.
    if (mode == StartNothing && m_host.AlarmPlays()) mode = StartLastList;
    switch (mode) {
    case StartAllFavoritesShuffled:
    case StartAllFavoritesPlay:
    case StartAllFavorites:
        m_playlist.MarkListReplaced();
        m_host.PlayFavoritesSorted(mode == StartAllFavorites || m_host.AlarmPlays());
        break;
    case StartLastList:
    case StartLastListPlay:
    case StartLastFavorite:
    case StartLastFavoritePlay: RestoreLastList(StartsPlaying(mode)); break;
    default: break;
    }
}

void CStartRestore::RestoreLastList(BOOL play) {
    // The restore is the first operand, so it runs even when nothing is to play. It goes by the
    // stored start mode, not by the one RestoreByMode may have substituted for the alarm.
    if (m_playlist.RestoreLastList(StartsWithLastFavorite(m_settings.m_startMode)) && play && !m_host.AlarmPlays())
        m_host.PlayList();
    m_host.ShowSelectedEntry();
}

void CStartRestore::MigrateFirstStart() {
    UINT firstStart = m_profile.GetProfileInt(u"Settings", u"FirstStart", 1);
    // The very first start (1) has nothing to migrate: the wizard has just
    // set the mode, and StartMode would undo the changer chosen there.
    if (firstStart > 1 && firstStart < 331) {
        m_profile.WriteProfileInt(u"Settings", u"UseChanger", StartsWithLastFavorite(m_settings.m_startMode));
        m_profile.WriteProfileInt(u"Settings", u"DirDefault", 5);
    } else if (firstStart == 331) {
        // For 331 the choice is carried by DirDefault: 2 turns the changer on, 3 turns it off, and
        // both are then reset to 5. Other values stay as they are.
        UINT dirDefault = m_profile.GetProfileInt(u"Settings", u"DirDefault", 5);
        if (dirDefault == 2 || dirDefault == 3) {
            m_profile.WriteProfileInt(u"Settings", u"UseChanger", dirDefault == 2 ? 1 : 0);
            m_profile.WriteProfileInt(u"Settings", u"DirDefault", 5);
        }
    }
    // Unlike the steps above, this includes the very first start: 1, 331 and 332 all get the
    // question.
    if (firstStart < 333) {
        const BOOL cache = m_host.AskYesNo(IDS_SKIN_CACHE_QUERY, IDS_SKIN_CACHE_TITLE);
        m_profile.WriteProfileInt(u"Settings", u"CacheSkin", cache ? 1 : 0);
    }
    // Written last and in every case, so later starts skip the steps above. A session that ends in
    // the wizard never gets here and keeps its old number.
    m_profile.WriteProfileInt(u"Settings", u"FirstStart", 333);
}
