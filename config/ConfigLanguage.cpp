// ConfigLanguage.cpp: the plug-in's translation table and its key table.
#include "ConfigLanguage.h"

#include <map>

#include "ConfigApp.h"
#include "ConfigResources.h"
#include "text/IniMap.h"
#include "text/TextEncoding.h"
#include "text/TextFile.h"

namespace vpconfig {
namespace {

// Turns numeric text ids into the user's language. Loading reads locale.ini for the language and
// its encoding, parses the matching language file, and then walks the key table to store one text
// per id, falling back to the built-in string where the file has none. Translate afterwards looks
// only in that stored table, so LoadLanguage has to run before texts are shown. The file helpers
// at the end refuse network addresses and report an unreadable file as FALSE.
struct KeyRow {
    UINT id;
    LPCTSTR key;
};

// The keys of section [General], in registration order.
const KeyRow kKeys[] = {
    {IDS_UP, u"up"},
    {IDS_DOWN, u"down"},
    {IDS_SELECT_ALL, u"selectall"},
    {IDS_SELECT_NONE, u"selectnone"},
    {IDS_OK, u"ok"},
    {IDS_CANCEL, u"cancel"},
    {IDS_YES, u"yes"},
    {IDS_NO, u"no"},
    {IDS_USER_PRESET, u"userpreset"},
    {IDS_NO_PRESET, u"nopreset"},
    {IDS_EXT_SUPPORTED, u"extsupported"},
    {IDS_SOUND_FILE, u"soundfile"},
    {IDS_PLAYLIST, u"playlist"},
    {IDS_FAVORITES, u"favorites"},
    {IDS_SKIN, u"skin"},
    {IDS_BOOKMARK, u"bookmark"},
    {IDS_STREAMS, u"streams"},
    {IDS_OTHER_LIST, u"otherlist"},
    {IDS_OTHER_FILES, u"otherfiles"},
    {IDS_ENTRY_HIDE, u"entryhide"},
    {IDS_ENTRY_SUBMENU, u"entrysubmenu"},
    {IDS_ENTRY_MAIN_MENU, u"entrymainmenu"},
    {IDS_ENTRY_SHOW, u"entryshow"},
    {IDS_NO_BUTTON, u"nobutton"},
    {IDS_APP_BUTTON, u"appbutton"},
    {IDS_ACTION_BUTTON, u"actionbutton"},
    {IDS_LEFT_RIGHT_BUTTONS, u"leftrightbuttons"},
    {IDS_UP_DOWN_BUTTONS, u"updownbuttons"},
    {IDS_SLIDE_LEFT_RIGHT, u"slideleftright"},
    {IDS_SLIDE_UP_DOWN, u"slideupdown"},
    {IDS_BTN_ACTION_LABEL, u"BtnActionLabel"},
    {IDS_BTN_SEL_DEFAULT, u"BtnSelDefault"},
    {IDS_BTN_SEL_LOCKED, u"BtnSelLocked"},
    {IDS_BTN_SEL_SCREEN_TOGGLE, u"BtnSelScreenToggle"},
    {IDS_BTN_SEL_PLAY_PAUSE, u"BtnSelPlayPause"},
    {IDS_BTN_SEL_STOP, u"BtnSelStop"},
    {IDS_BTN_SEL_STOP_PLAY_PAUSE, u"BtnSelStopPlayPause"},
    {IDS_BTN_SEL_NEXT_TRACK, u"BtnSelNextTrack"},
    {IDS_BTN_SEL_PREV_TRACK, u"BtnSelPrevTrack"},
    {IDS_BTN_SEL_SKIP_TRACK, u"BtnSelSkipTrack"},
    {IDS_BTN_SEL_NEXT_LIST_ENTRY, u"BtnSelNextListEntry"},
    {IDS_BTN_SEL_PREV_LIST_ENTRY, u"BtnSelPrevListEntry"},
    {IDS_BTN_SEL_SKIP_LIST_ENTRY, u"BtnSelSkipListEntry"},
    {IDS_BTN_SEL_NEXT_LIST, u"BtnSelNextList"},
    {IDS_BTN_SEL_PREV_LIST, u"BtnSelPrevList"},
    {IDS_BTN_SEL_SKIP_LIST, u"BtnSelSkipList"},
    {IDS_BTN_SEL_OPEN, u"BtnSelOpen"},
    {IDS_BTN_SEL_SWITCH_SKIP_MODE, u"BtnSelSwitchSkipMode"},
    {IDS_BTN_SEL_NEXT_SCREEN, u"BtnSelNextScreen"},
    {IDS_BTN_SEL_PREV_SCREEN, u"BtnSelPrevScreen"},
    {IDS_BTN_SEL_SKIP_SCREEN, u"BtnSelSkipScreen"},
    {IDS_BTN_SEL_PRESET, u"BtnSelPreset"},
    {IDS_BTN_SEL_SWITCH_CHANGER, u"BtnSelSwitchChanger"},
    {IDS_BTN_SEL_REPEAT, u"BtnSelRepeat"},
    {IDS_BTN_SEL_SHUFFLE, u"BtnSelShuffle"},
    {IDS_BTN_SEL_SPOOL, u"BtnSelSpool"},
    {IDS_BTN_SEL_FAST_FWD, u"BtnSelFastFwd"},
    {IDS_BTN_SEL_REWIND, u"BtnSelRewind"},
    {IDS_BTN_SEL_VOLUME_DOWN, u"BtnSelVolumeDown"},
    {IDS_BTN_SEL_VOLUME_UP, u"BtnSelVolumeUp"},
    {IDS_BTN_SEL_VOLUME, u"BtnSelVolume"},
    {IDS_BTN_SEL_VOLUME_QUICK_DOWN, u"BtnSelVolumeQuickDown"},
    {IDS_BTN_SEL_VOLUME_QUICK_UP, u"BtnSelVolumeQuickUp"},
    {IDS_BTN_SEL_VOLUME_QUICK, u"BtnSelVolumeQuick"},
    {IDS_BTN_SEL_PREAMP, u"BtnSelPreamp"},
    {IDS_BTN_SEL_PREAMP_DOWN, u"BtnSelPreampDown"},
    {IDS_BTN_SEL_PREAMP_UP, u"BtnSelPreampUp"},
    {IDS_BTN_SEL_ADD_BOOKMARK, u"BtnSelAddBookmark"},
    {IDS_BTN_SEL_ADD_BOOKMARK_NO_DLG, u"BtnSelAddBookmarkNoDlg"},
    {IDS_BTN_SEL_DELETE_FILE, u"BtnSelDeleteFile"},
    {IDS_BTN_SEL_SKIN_SELECTION, u"BtnSelSkinSelection"},
    {IDS_BTN_SEL_SWITCH_SKIN, u"BtnSelSwitchSkin"},
    {IDS_BTN_SEL_ROTATE_LEFT, u"BtnSelRotateLeft"},
    {IDS_BTN_SEL_ROTATE_RIGHT, u"BtnSelRotateRight"},
    {IDS_BTN_SEL_EXIT, u"BtnSelExit"},
    {IDS_BTN_SEL_MINIMIZE, u"BtnSelMinimize"},
    {IDS_BTN_SEL_POWER_OFF, u"BtnSelPowerOff"},
    {IDS_BTN_SEL_PLAY_ALL, u"BtnSelPlayAll"},
    {IDS_BTN_SEL_PLAY_SHUFFLED, u"BtnSelPlayShuffled"},
    {IDS_BTN_SEL_MAIN_MENU, u"BtnSelMainMenu"},
    {IDS_BTN_SEL_PLAY_MENU, u"BtnSelPlayMenu"},
    {IDS_HELP_TITLE, u"HelpTitle"},
    {IDS_HELP_BUTTON_ACTIONS, u"HelpButtonActions"},
    {IDS_HELP_OPEN_SHOW, u"HelpOpenShow"},
    {IDS_HELP_OPEN_SHOW_MANAGEMENT, u"HelpOpenShowManagement"},
    {IDS_ERROR_TITLE, u"ErrorTitle"},
    {IDS_ERROR_BUTTON_EXISTS, u"ErrorButtonExists"},
    {IDS_ERROR_DEVICE_BUTTON, u"ErrorDeviceButton"},
    {IDS_ERROR_FILE_WRITE, u"errorfilewrite"},
    {IDS_WARNING_TITLE, u"WarningTitle"},
    {IDS_WARN_SCREEN_TOGGLE, u"WarnScreenToggle"},
    {IDS_DLG_ASSOCIATIONS, u"DlgAssociations"},
    {IDS_CHOOSE_EXTENSIONS, u"ChooseExtensions"},
    {IDS_DLG_DEVICE_BUTTONS, u"DlgDeviceButtons"},
    {IDS_ADD_OWN_BUTTON, u"AddOwnButton"},
    {IDS_REMOVE_BUTTON, u"RemoveButton"},
    {IDS_DLG_NEW_BUTTON, u"DlgNewButton"},
    {IDS_NAME_OF_BUTTON, u"NameOfButton"},
    {IDS_PLEASE_PRESS_BUTTON, u"PleasePressButton"},
    {IDS_DLG_OPEN, u"DlgOpen"},
    {IDS_SHOW_IN_OPEN, u"ShowInOpen"},
    {IDS_SHOW_MANAGEMENT, u"ShowManagement"},
    {IDS_DLG_PLUG_INS, u"DlgPlugIns"},
    {IDS_SELECT_PLUG_IN, u"SelectPlugIn"},
    {IDS_CONFIGURE_PLUG_IN, u"ConfigPlugIn"},
    {IDS_DLG_EXT_SCREENS, u"DlgExtScreens"},
    {IDS_SCREEN_LABEL, u"ScreenLabel"},
    {IDS_SCREEN_SWITCH_HINT, u"ScreenSwitchHint"},
    {IDS_INVALID_ENTRY, u"InvalidEntry"},
    {IDS_ERROR_CAPTION, u"ErrorCaption"},
};
// Adding or removing a row means changing this number too; a row lost by accident stops the build
// here.
static_assert(sizeof kKeys / sizeof kKeys[0] == 110);

// The table is made on first use, so it does not depend on the order in which global objects are
// constructed. Translate and LoadLanguageKey share this one instance.
std::map<UINT, CString>& Table() {
    static std::map<UINT, CString> table;
    return table;
}

}  // namespace

CString Translate(UINT id) {
    auto it = Table().find(id);
    // An id that was never loaded gives a visible placeholder and not an empty text. An id that
    // was loaded but has no text in either source was stored as empty, and comes back empty.
    return it != Table().end() ? it->second : CString(u"missing translation!");
}

void LoadLanguageKey(UINT id, const CIniMap& store, LPCTSTR key) {
    CString text = store.GetString(u"General", key, u"");
    // An empty entry in the language file counts as missing, so a translator cannot blank a text
    // that has a built-in string.
    if (text.IsEmpty())
        if (const vell::StringTableEntry* builtIn = vell::FindStringResource(ConfigModule(), id)) text = builtIn->text;
    // Assigning overwrites an earlier text, so the language can be loaded again at every Init.
    Table()[id] = text;
}

void LoadLanguage() {
    CIniMap store;
    LoadIniMap(store, ConfigApp().ModuleFile(u"locale.ini"), 0);
    // These two settings must be read before the next file, because they decide its name and how
    // it is decoded. Language=de leads to setup_de.lng; without an entry the name is setup_en.lng
    // and the encoding ansi.
    const CString language = store.GetString(u"Setup", u"Language", u"en");
    const UINT codePage = EncodingCodePages(store.GetString(u"Setup", u"Encoding", u"ansi"));
    // The result is not needed: if the file cannot be read the store stays as it was, and a key it
    // lacks takes its built-in string.
    LoadIniMap(store, ConfigApp().ModuleFile(u"setup_" + language + u".lng"), codePage);
    // Every row is stored, found or not, so after this the placeholder appears only for ids
    // outside the key table or those not loaded by other means.
    for (const KeyRow& row : kKeys) LoadLanguageKey(row.id, store, row.key);
}

// The pattern may be a translated text, so the number is put in by replacement and any other
// percent sign stays as written. "Screen %d" with 3 gives "Screen 3", a pattern without the mark
// comes back unchanged, and one with several gets the number at each.
CString FormatNumber(const CString& pattern, int number) {
    CString digits, text = pattern;
    digits.Format(u"%d", number);
    text.Replace(u"%d", digits);
    return text;
}

BOOL ReadText(LPCTSTR path, CString& out, UINT codePage) {
    const CString text(path);
    // Refuses these addresses before any read is tried and leaves out untouched. Left gives the
    // whole text when the path is shorter than the prefix, so short paths need no length test.
    if (text.Left(5) == u"http:" || text.Left(4) == u"ftp:") return FALSE;
    return ReadTextFile(path, out, codePage);
}

BOOL LoadIniMap(CIniMap& store, LPCTSTR path, UINT codePage) {
    CString text;
    // Parsing starts only after the whole text was read, so a failed read leaves the store
    // unchanged and the caller can go on with what it holds.
    if (!vpconfig::ReadText(path, text, codePage)) return FALSE;
    store.Parse(text);
    return TRUE;
}

}  // namespace vpconfig
