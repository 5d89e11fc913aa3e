// Translate.cpp: the translation table, the built-in string table and LoadLanguage.
#include "text/Translate.h"

#include <mutex>
#include <shared_mutex>
#include <unordered_map>

#include "kernel/CodePages.h"
#include "text/IniMap.h"
#include "kernel/Module.h"
#include "kernel/WideFormat.h"
#include "text/TextEncoding.h"

namespace {

// The player's keys in registration order. Where two keys name one id the
// later one wins when present (StartEmptyPlaylist over EmptyPlaylist); a key
// that names two ids serves both (AlBtnWakeTime).
const LanguageKey kLanguageKeys[] = {
    {u"moveup", 1234}, {u"movedown", 1235}, {u"movetop", 1214}, {u"movebottom", 1236}, {u"ok", 1140},
    {u"cancel", 1045}, {u"yes", 1012}, {u"no", 1013}, {u"select", 1164}, {u"back", 1002}, {u"Edit", 16029},
    {u"network", 1276}, {u"TrackNoPrefix", 1215}, {u"NextTrackPrefix", 1136}, {u"TrackPlaylistPos", 160},
    {u"Open", 1165}, {u"Favorites", 1095}, {u"ShufflePlay", 1182}, {u"SortPlay", 1183}, {u"EffectsFx", 1248},
    {u"EffectsEq", 1249}, {u"ChooseScreen", 1061}, {u"Settings", 1057}, {u"Presets", 2025},
    {u"MainMenuTitle", 1050}, {u"AddBookmark", 1250}, {u"Sleep", 1129}, {u"Save", 1160}, {u"SaveAs", 1163},
    {u"Add", 1001}, {u"Remove", 1153}, {u"Snooze", 1145}, {u"ChooseSkin", 1281}, {u"Delete", 1298},
    {u"NoCover", 1003}, {u"Playlist", 1219}, {u"NextScreen", 1135}, {u"PrevScreen", 1146}, {u"Volume", 1225},
    {u"Preamp", 1084}, {u"Battery", 1217}, {u"PhoneSignal", 1143}, {u"StreamConnect", 1195},
    {u"StreamBuffer", 1194}, {u"NoFavorites", 173}, {u"ChangerMode", 1059}, {u"PlaylistMode", 1058},
    {u"SkipTrack", 1205}, {u"SkipList", 1206}, {u"AlBtnSwitchOff", 1262}, {u"AlBtnSwitchOffSong", 1261},
    {u"AlBtnOff", 1263}, {u"AlBtnWakeTime", 1264}, {u"AlBtnWakeTime", 1265}, {u"PowerOff", 154},
    {u"TimePlayed", 155}, {u"TimeRemaining", 156}, {u"AddTitle", 1208}, {u"NoFileSelected", 1134},
    {u"NoNextTrack", 1137}, {u"NoShuffleOrder", 1138}, {u"NoTracks", 1139}, {u"RepeatTitle", 1210},
    {u"RepeatOff", 1156}, {u"RepeatList", 1155}, {u"RepeatAll", 1154}, {u"RepeatTrack", 1159},
    {u"RepeatStopList", 1157}, {u"RepeatStopTrack", 1158}, {u"RepeatOffShort", 1168},
    {u"RepeatListShort", 1167}, {u"RepeatAllShort", 1166}, {u"RepeatTrackShort", 1171},
    {u"RepeatStopListShort", 1169}, {u"RepeatStopTrackShort", 1170}, {u"ShuffleTitle", 1211},
    {u"ShuffleOff", 1181}, {u"ShufflePlaylist", 1180}, {u"ShuffleLists", 1178}, {u"ShuffleFiles", 1179},
    {u"ShuffleFilesLists", 1176}, {u"ShuffleAll", 1177}, {u"ShuffleOffShort", 1190},
    {u"ShufflePlaylistShort", 1189}, {u"ShuffleListsShort", 1187}, {u"ShuffleFilesShort", 1188},
    {u"ShuffleFilesListsShort", 1185}, {u"ShuffleAllShort", 1186}, {u"WaitLoadSettings", 1228},
    {u"WaitLoadSkin", 1229}, {u"WaitCreateDisplay", 1227}, {u"WaitReadFavorites", 1231},
    {u"WaitFavoriteStructure", 1232}, {u"WaitAddFavoritesFiles", 1226}, {u"WaitShuffleOrder", 1233},
    {u"WaitPrecopy", 1230}, {u"WaitPrecopyPercent", 1275}, {u"WaitReadList", 1237}, {u"WaitLockBtnMsg", 1046},
    {u"WaitLockMsg", 1052}, {u"WaitLockBtn", 1054}, {u"DlgFavorites", 1048}, {u"List", 1005},
    {u"AddFavoritesList", 1006}, {u"RemoveFavoritesList", 1007}, {u"AddEntry", 1008}, {u"EditEntry", 1010},
    {u"RemoveEntry", 1009}, {u"RemoveAll", 1011}, {u"DefaultFavoritesName", 1131}, {u"FavPlaylists", 38},
    {u"FavSubdirectories", 39}, {u"FavShowSubentries", 40}, {u"FavAudiobook", 41}, {u"FavSelEntry", 42},
    {u"FavsOverlapping", 179}, {u"FavNewGroup", 1259}, {u"FavKeepEntries", 153}, {u"FavDelGroup", 1072},
    {u"FavSubdirsOpen", 174}, {u"AudioBooks", 175}, {u"Music", 176}, {u"FavExtended", 177},
    {u"FavSimpleInfo", 178}, {u"RefreshFavorites", 56}, {u"MinimizeProgram", 57}, {u"ExitProgram", 58},
    {u"RestoreProgram", 172}, {u"PrevList", 60}, {u"NextList", 61}, {u"AddPlaylistEntries", 62},
    {u"EmptyPlaylist", 63}, {u"MenuManagement", 65}, {u"MenuPlaylist", 66}, {u"ChoosePreset", 67},
    {u"ChooseShuffle", 69}, {u"ChooseRepeat", 70}, {u"AlwaysOnTop", 71}, {u"Wizard", 72},
    {u"MenuPlayback", 73}, {u"MenuDisplay", 74}, {u"Alarm", 75}, {u"Informations", 76}, {u"About", 1000},
    {u"EqualizerEffects", 1202}, {u"SortFilePath", 78}, {u"SortPlaylistEntry", 79}, {u"SortCreateDate", 80},
    {u"SortAlbumTrackNo", 81}, {u"SortAlbumTitle", 82}, {u"SortArtistTitle", 157}, {u"SortTitle", 83},
    {u"SortAsc", 84}, {u"SortDesc", 85}, {u"SortBy", 77}, {u"Parlo", 110}, {u"RotateLeft", 150},
    {u"RotateRight", 151}, {u"RotatePortrait", 152}, {u"AsNext", 180}, {u"PlTitles", 184},
    {u"PlTitlesFilenames", 181}, {u"PlTitlesTagTitle", 182}, {u"PlTitlesTagTitleArtist", 183},
    {u"PlTitlesTagArtistTitle", 185}, {u"PlTitlesTagTitleAlbum", 186}, {u"PlTitlesTagTitleAlbumArtist", 187},
    {u"PlTitlesTagArtistTitleAlbum", 188}, {u"Control", 171}, {u"Play", 166}, {u"Stop", 1193}, {u"Pause", 167},
    {u"Continue", 168}, {u"NextTrack", 169}, {u"PrevTrack", 170}, {u"userpreset", 1110}, {u"nopreset", 1109},
    {u"userpresetshort", 1113}, {u"nopresetshort", 1112}, {u"managepresets", 1108}, {u"FxReverb", 88},
    {u"FxEcho", 89}, {u"FxSurround", 90}, {u"Fx3DChorus", 91}, {u"FxBassBoost", 92}, {u"UseEqualizer", 144},
    {u"EqFlat", 145}, {u"EqLow", 146}, {u"EqHigh", 147}, {u"EqPreamp", 148}, {u"EqPreampShort", 149},
    {u"OpenAll", 1074}, {u"OpenTreeChanger", 1076}, {u"OpenAllChanger", 1077}, {u"OpenFolderContents", 1078},
    {u"OpenSingleChanger", 1080}, {u"Openplaylist", 1081}, {u"OpenOtherList", 1086}, {u"OpenOtherFiles", 1087},
    {u"OpenTreeplaylist", 1092}, {u"OpenCurrentDir", 1094}, {u"OpenFileSelection", 1279},
    {u"OpenAddAllFiles", 1280}, {u"OpenRecentPlaylist", 1283}, {u"configure", 16011}, {u"bookmarks", 1239},
    {u"streams", 1240}, {u"otherlist", 1241}, {u"otherfiles", 1242}, {u"favorites", 1238},
    {u"entryhide", 1222}, {u"entrysubmenu", 1224}, {u"entrymainmenu", 1243}, {u"entryshow", 1223},
    {u"alarmoff", 1256}, {u"alarmplayer", 1257}, {u"alarmalways", 1258}, {u"onetimealarm", 1287},
    {u"everyday", 1288}, {u"workdays", 1289}, {u"weekend", 1290}, {u"monday", 1291}, {u"tuesday", 1292},
    {u"wednesday", 1293}, {u"thursday", 1294}, {u"friday", 1295}, {u"saturday", 1296}, {u"sunday", 1297},
    {u"alarmclock", 94}, {u"sleeptimer", 95}, {u"switchoff", 96}, {u"min", 97}, {u"offaftertrack", 98},
    {u"alerttimes", 99}, {u"active", 100}, {u"alarmsettings", 101}, {u"mono", 163}, {u"stereo", 164},
    {u"clearerrorlist", 16065}, {u"actionbutton", 1004}, {u"appbutton", 1044}, {u"DeleteFileTitle", 1073},
    {u"DeleteFileQuery", 1299}, {u"ExitTitle", 1101}, {u"ExitQuery", 1100}, {u"SkinAsDefaultTitle", 1278},
    {u"SkinAsDefaultQuery", 1277}, {u"OverwritePlaylistTitle", 93}, {u"OverwritePlaylistQuery", 64},
    {u"SaveTitle", 1162}, {u"SaveQuery", 1161}, {u"SavedTitle", 1091}, {u"SavedMessage", 1090},
    {u"NoSelectionTitle", 1071}, {u"NoSelectionMessage", 1070}, {u"PlaylistSaved", 1245},
    {u"InitFavoritesTitle", 1107}, {u"InitFavoritesQuery", 1106}, {u"SkinCacheTitle", 189},
    {u"SkinCacheQuery", 190}, {u"HelpTitle", 3000}, {u"HelpAudiobook", 3025}, {u"HelpWakemode", 3026},
    {u"HelpAlarmFor", 3029}, {u"HelpNoPresets", 3020}, {u"HelpStart", 3024}, {u"ErrorTitle", 2000},
    {u"HelpOpenShow", 3021}, {u"HelpOpenShowManagement", 3022},
    {u"FileError", 2004}, {u"SavingFavoritesError", 2015}, {u"EmptyFavoritesNameError", 1085},
    {u"FavoritesExistError", 1075}, {u"EmptyBookmarkError", 2022}, {u"InvalidTimeError", 2021},
    {u"NoDirectoryError", 2007}, {u"UnsupportedTypeError", 1216}, {u"FileNotFoundError", 1105},
    {u"PrecopyMemoryError", 2013}, {u"PrecopyError", 2011}, {u"PrecopySpaceError", 2012},
    {u"MissingSkinError", 1282}, {u"InvalidFavorite", 1284}, {u"DlgErrorList", 59}, {u"DlgPresets", 68},
    {u"DlgPresetName", 86}, {u"DlgStartupPreset", 87}, {u"DlgSelFiles", 43}, {u"DlgSelDir", 45},
    {u"DlgSave", 44}, {u"DlgStreams", 46}, {u"DlgStreamName", 47}, {u"DlgStreamURL", 48},
    {u"DlgStreamNewName", 1133}, {u"DlgBookmarks", 49}, {u"DlgBookmarkName", 50}, {u"DlgBookmarkFile", 51},
    {u"DlgBookmarkPos", 52}, {u"BookmarkAdded", 1244}, {u"DlgAddBookmark", 53}, {u"DlgBookmarkPosInfo", 54},
    {u"DlgBookmarkPosition", 55}, {u"DlgOpen", 35}, {u"ShowInOpen", 36}, {u"ShowManagement", 37},
    {u"WizardNext", 109}, {u"WizardFinished", 124}, {u"WizardFavoriteMode", 125},
    {u"WizardHelpFavorites", 126}, {u"WizardStartMode", 127}, {u"WizardHelpRecModPlaylist", 130},
    {u"StartEmptyPlaylist", 63}, {u"StartRecentPlaylist", 102}, {u"StartRecentFavorite", 103},
    {u"StartAllInPlaylist", 104}, {u"HelpStartEmptyPlaylist", 105}, {u"HelpStartRecentPlaylist", 106},
    {u"HelpStartRecentFavorite", 107}, {u"HelpStartAllInPlaylist", 108}, {u"WizardAutoPlay", 131},
    {u"WizardContinueTrack", 132}, {u"WizardContinuePos", 133}, {u"VolumeLabel", 134},
    {u"VolumeRelative", 111}, {u"VolumeSystem", 112}, {u"VolumePreamp", 113}, {u"HelpVolumeRelative", 114},
    {u"HelpVolumeSystem", 115}, {u"HelpVolumePreamp", 116}, {u"SubdirsLabel", 135}, {u"SubdirsCurrent", 117},
    {u"SubdirsPlaylist", 118}, {u"SubdirsChanger", 1198}, {u"SubdirsSelection", 1203},
    {u"HelpSubdirsCurrent", 119}, {u"HelpSubdirsPlaylist", 120}, {u"HelpSubdirsChanger", 1199},
    {u"HelpSubdirsSelection", 1204}, {u"FavUpdLabel", 136}, {u"FavUpdDaily", 121}, {u"FavUpdAlways", 122},
    {u"FavUpdManual", 123}, {u"FavUpdExplBtn", 137}, {u"FavUpdManBtn", 138}, {u"HelpFavoriteUpdate", 139},
    {u"HelpManualFavUpd", 140}, {u"AfterOpenFav", 141}, {u"SelectStartTrack", 142}, {u"FavAutoPlay", 143},
    {u"HelpChangerMode", 3028}, {u"HelpPlaylistMode", 3030}, {u"HelpFavorites", 3027},
};

// Read after every other key; a language file that holds it replaces the
// text of the Language command.
const char16_t kLateKey[] = u"HelpRecModPlaylist";
const UINT kLateKeyId = 110;

struct State {
    std::shared_mutex lock;
    std::unordered_map<UINT, CString> translations;
    std::unordered_map<UINT, LPCTSTR> builtin;
    CString language = CString(u"en");
    UINT codePage = 0;
};

State& S() {
    static State* s = new State;  // lives past static destruction: other threads may still translate
    return *s;
}

// A language code names files in the program folder; one that could reach
// elsewhere is not a language.
bool IsUsableLanguage(const CString& code) {
    return !code.IsEmpty() && code.FindOneOf(u"/\\") < 0 && code != u"." && code != u"..";
}

// The translation a store holds for key, if any.
bool TranslationText(const CIniMap& store, LPCTSTR key, CString& text) {
    text = store.GetString(u"Translations", key);
    if (text.IsEmpty()) return false;
    text.Replace(u"^NL^", u"\n");
    return true;
}

CString ProgramFile(const CString& name) {
    CString path(vell::ProgramDir());
    path += u'/';
    path += name;
    return path;
}

}  // namespace

void SetStringTable(const StringTableEntry* entries, size_t count) {
    std::unordered_map<UINT, LPCTSTR> table;
    for (size_t i = 0; entries && i < count; ++i)
        table.emplace(entries[i].id, entries[i].text);  // the first text of an id wins
    State& s = S();
    std::unique_lock<std::shared_mutex> g(s.lock);
    s.builtin.swap(table);
}

BOOL LoadBuiltinString(UINT nID, CString& out) {
    State& s = S();
    std::shared_lock<std::shared_mutex> g(s.lock);
    auto it = s.builtin.find(nID);
    if (it == s.builtin.end() || !it->second) {
        out.Empty();
        return FALSE;
    }
    out = it->second;
    return TRUE;
}

namespace {

// What Translate gives for an id without a translation.
CString BuiltinText(UINT nID) {
    CString text;
    if (LoadBuiltinString(nID, text)) return text;
    if (text.LoadString(nID)) return text;
    return CString(MISSING_TRANSLATION_TEXT);
}

// May text stand in for id's built-in text as a format: does it take the same values?
bool TakesBuiltinValues(UINT nID, const CString& text) {
    return vell::FormatArgumentKinds(text) == vell::FormatArgumentKinds(BuiltinText(nID));
}

}  // namespace

CString Translate(UINT nID) {
    {
        State& s = S();
        std::shared_lock<std::shared_mutex> g(s.lock);
        auto it = s.translations.find(nID);
        if (it != s.translations.end()) return it->second;
    }
    return BuiltinText(nID);
}

void LoadLanguageKey(UINT nID, const CIniMap& store, LPCTSTR key) {
    CString text;
    if (!TranslationText(store, key, text) || !TakesBuiltinValues(nID, text)) return;
    State& s = S();
    std::unique_lock<std::shared_mutex> g(s.lock);
    s.translations[nID] = text;
}

void LoadLanguage(CStringArray* refusedKeys) {
    CIniMap store;
    store.Load(ProgramFile(CString(u"locale.ini")), CP_ACP);
    CString language = store.GetString(u"Player", u"Language", u"en");
    if (!IsUsableLanguage(language)) language = u"en";
    UINT codePage = EncodingCodePages(store.GetString(u"Player", u"Encoding", u"ansi"));
    {
        State& s = S();
        std::unique_lock<std::shared_mutex> g(s.lock);
        s.language = language;
        s.codePage = codePage;
    }
    store.Load(ProgramFile(CString(u"player_") + language + u".lng"), codePage);

    // Fill a new table and swap it in, so Translate never sees a half-filled one.
    std::unordered_map<UINT, CString> fresh;
    auto take = [&](UINT id, LPCTSTR key) {
        CString text;
        if (!TranslationText(store, key, text)) return;
        if (TakesBuiltinValues(id, text)) {
            fresh[id] = text;
            return;
        }
        if (!refusedKeys) return;
        for (int i = 0; i < refusedKeys->GetSize(); ++i)
            if (refusedKeys->GetAt(i) == key) return;
        refusedKeys->Add(key);
    };
    for (const LanguageKey& k : kLanguageKeys) take(k.id, k.key);
    take(kLateKeyId, kLateKey);
    State& s = S();
    std::unique_lock<std::shared_mutex> g(s.lock);
    s.translations.swap(fresh);
}

CString GetLanguageCode() {
    State& s = S();
    std::shared_lock<std::shared_mutex> g(s.lock);
    return s.language;
}

UINT GetLanguageCodePage() {
    State& s = S();
    std::shared_lock<std::shared_mutex> g(s.lock);
    return s.codePage;
}

BOOL LoadSkinLanguage(CIniMap& store) {
    return store.Load(ProgramFile(CString(u"skins_") + GetLanguageCode() + u".lng"), GetLanguageCodePage());
}

const LanguageKey* GetLanguageKeys(size_t& count) {
    count = sizeof kLanguageKeys / sizeof kLanguageKeys[0];
    return kLanguageKeys;
}
