// ConfigExports.cpp: the plug-in's exports for value exchange, its life
// cycle and its dialogs. The editor pushes its pending values before every
// call and pulls them back after each call that may change them.
#include "ConfigApp.h"
#include "ConfigLanguage.h"
#include "ConfigResources.h"
#include "ConfigMessage.h"
#include "DecoderPlugIns.h"
#include "DlgAssociations.h"
#include "DlgDeviceButtons.h"
#include "DlgExtOpenDlg.h"
#include "DlgExtScreens.h"
#include "DlgPlugIns.h"
#include "VpConfigApi.h"

namespace {

// Forms the boundary between the editor and the plug-in. The editor's pending values replace the
// contents of the store's two maps, the dialogs and checks work on those, and the Get exports hand
// them back as copies. InitData splits the start mode into two temporary values for editing, and
// Check joins them again and removes them. Init prepares texts and picture and empties the
// buffers; Exit releases what was held.
#define START_MODE_DEFAULT 3  // the player's own default
#define SCREEN_TOGGLE_ACTION 9

// The start mode split into the mode the editor offers and "start playing at once".
struct StartModeSplit {
    // The stored mode, the mode shown in its place, and the auto-play value that goes with it.
    DWORD mode, tmp, autoPlay;
};
// Read from left to right by InitData and back by Check: stored mode 2 is shown as 7 with auto
// play on, and 7 with auto play on is stored as 2.
const StartModeSplit kStartModes[] = {{2, 7, 1}, {4, 3, 1}, {6, 5, 1}};

// The pending maps' key of a location.
CString MapKey(LPCTSTR location) { return ConfigApp().m_store.Resolve(location).text; }

// Does any button toggle the screen? Button6 and further are not looked at.
bool ScreenToggleAssigned() {
    CConfigApp& app = ConfigApp();
    for (LPCTSTR name : {u"Buttons,Button1", u"Buttons,Button2", u"Buttons,Button3", u"Buttons,Button4",
                         u"Buttons,Button5", u"Buttons,Select"})
        if (app.GetDWordValue(name, 0) == SCREEN_TOGGLE_ACTION) return true;
    // Button numbers start at 1. The count comes from the registry, so CONFIG_COUNT_MAX limits the
    // loop however large it is.
    for (DWORD i = 1; i <= app.GetDWordValue(u"Buttons,UserButtonCount", 0) && i <= CONFIG_COUNT_MAX; ++i) {
        if (app.GetDWordValue(NumberedLocation(u"Buttons,UserBtnAction%d", (int)i), 0) == SCREEN_TOGGLE_ACTION)
            return true;
    }
    return false;
}

}  // namespace

VPCONFIG_EXPORT void SetBaseData(const char16_t* base, HWND owner) {
    ConfigApp().SetEntryBase(base);
    ConfigApp().m_owner = owner;
}

VPCONFIG_EXPORT void SetColorsDlg(uint32_t back, uint32_t text, uint32_t helpText, uint32_t editText,
                                  uint32_t editBack, uint32_t buttonText, uint32_t buttonBack) {
    // The order must follow the colour enum in CConfigApp, whose values index this array.
    const COLORREF colors[7] = {back, text, helpText, editText, editBack, buttonText, buttonBack};
    ConfigApp().SetColors(colors);
}

VPCONFIG_EXPORT void SetStringValues(int32_t n, const char16_t* const* keys, const char16_t* const* values) {
    CMapStringToString& map = ConfigApp().m_store.m_pendingStrings;
    // Clearing comes before the null test, so a call with null arrays empties the map.
    map.RemoveAll();
    if (!keys || !values) return;
    for (int32_t i = 0; i < n; ++i)
        if (keys[i]) map.SetAt(CString(keys[i]), CString(values[i] ? values[i] : u""));
}

VPCONFIG_EXPORT void SetDWordValues(int32_t n, const char16_t* const* keys, const uint32_t* values) {
    CMapStringToPtr& map = ConfigApp().m_store.m_pendingDWords;
    map.RemoveAll();
    if (!keys || !values) return;
    // The number is stored as the pointer value itself, and GetDWordValues casts it back. Null
    // keys are skipped.
    for (int32_t i = 0; i < n; ++i)
        if (keys[i]) map.SetAt(CString(keys[i]), (void*)(UINT_PTR)values[i]);
}

VPCONFIG_EXPORT void GetStringValues(int32_t* n, char16_t*** keys, char16_t*** values) {
    ConfigApp().GetStringValues(n, keys, values);
}

VPCONFIG_EXPORT void GetDWordValues(int32_t* n, char16_t*** keys, uint32_t** values) {
    ConfigApp().GetDWordValues(n, keys, values);
}

VPCONFIG_EXPORT void Init(void) {
    // Makes the plug-in's own module state current until the function returns, so that resources
    // are looked up here and not in the host program.
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    CConfigApp& app = ConfigApp();
    app.LoadToolbarImage();
    vpconfig::LoadLanguage();
    app.m_store.m_pendingStrings.RemoveAll();
    app.m_store.m_pendingDWords.RemoveAll();
    app.ClearListArrays();
    app.FreeValueCopies();
}

VPCONFIG_EXPORT void InitData(void) {
    CConfigApp& app = ConfigApp();
    const DWORD mode = app.GetDWordValue(u"Settings,StartMode", START_MODE_DEFAULT);
    // A mode without a row passes through with auto play off: 3 gives 3 and 0.
    StartModeSplit split = {mode, mode, 0};
    for (const StartModeSplit& row : kStartModes)
        if (row.mode == mode) split = row;
    app.SetDWordValue(u"Settings,StartModeTmp", split.tmp);
    app.SetDWordValue(u"Settings,AutoPlayTmp", split.autoPlay);
}

VPCONFIG_EXPORT int32_t Check(void) {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    CConfigApp& app = ConfigApp();
    const DWORD timeout = app.GetDWordValue(u"Settings,ScreenOffTimeout", 0);
    const DWORD offType = app.GetDWordValue(u"Settings,ScreenOffType", 0);
    const DWORD lock = app.GetDWordValue(u"Buttons,Lock", 0);
    // With a timeout set, an off type of 3 or more, no lock and no toggle button, the type is put
    // back to 1 and the user is told.
    if (timeout >= 1 && offType >= 3 && lock == 0 && !ScreenToggleAssigned()) {
        app.SetDWordValue(u"Settings,ScreenOffType", 1);
        vpconfig::ShowMessageById(IDS_WARN_SCREEN_TOGGLE, IDS_WARNING_TITLE, app.m_owner, MB_OK);
    }

    DWORD mode = app.GetDWordValue(u"Settings,StartModeTmp", START_MODE_DEFAULT);
    if (app.GetDWordValue(u"Settings,AutoPlayTmp", 0))
        for (const StartModeSplit& row : kStartModes)
            if (row.tmp == mode) {
                mode = row.mode;
                break;
            }
    // Writing only a changed mode keeps an untouched setting out of the pending values the editor
    // pulls back.
    if (mode != app.GetDWordValue(u"Settings,StartMode", START_MODE_DEFAULT))
        app.SetDWordValue(u"Settings,StartMode", mode);
    // The temporary values serve only the editing and must not reach the editor's next pull. The
    // map is keyed by the resolved location, so the plain name would not do.
    app.m_store.m_pendingDWords.RemoveKey(MapKey(u"Settings,StartModeTmp"));
    app.m_store.m_pendingDWords.RemoveKey(MapKey(u"Settings,AutoPlayTmp"));
    return TRUE;
}

VPCONFIG_EXPORT void Exit(void) {
    CConfigApp& app = ConfigApp();
    app.DeleteToolbarImage();
    app.m_store.m_pendingStrings.RemoveAll();
    app.m_store.m_pendingDWords.RemoveAll();
    app.ClearListArrays();
    app.FreeValueCopies();
    // The brushes and handles are set to null when deleted, so the destructor can run over them
    // again.
    app.DeleteBrushes();
    FreePlugins();
}

namespace {

// Runs a dialog of the plug-in modally over the editor's window.
template <class Dialog>
void RunDialog() {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    HWND owner = ConfigApp().m_owner;
    // The editor's window may be gone by now; the dialog then opens without a parent.
    Dialog dialog(owner && IsWindow(owner) ? CWnd::FromHandle(owner) : nullptr);
    // DoModal returns when the dialog closes, so the export blocks its caller until then.
    dialog.DoModal();
}

}  // namespace

VPCONFIG_EXPORT void ExtButtons(void) { RunDialog<CDlgDeviceButtons>(); }
VPCONFIG_EXPORT void ExtAssociations(void) { RunDialog<CDlgAssociations>(); }
VPCONFIG_EXPORT void ExtPlugIns(void) { RunDialog<CDlgPlugIns>(); }
VPCONFIG_EXPORT void ExtScreens(void) { RunDialog<CDlgExtScreens>(); }
VPCONFIG_EXPORT void ExtOpenDlg(void) { RunDialog<CDlgExtOpenDlg>(); }
