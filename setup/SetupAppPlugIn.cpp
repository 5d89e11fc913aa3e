// SetupAppPlugIn.cpp: the host side of the configuration plug-in.
#include <vector>

#include "ConfigDllExports.h"
#include "EditorMessage.h"
#include "SetupApp.h"
#include "SetupLanguage.h"
#include "kernel/Module.h"
#include "kernel/Utf.h"

namespace {

// A count the plug-in hands back, and its arrays: nothing when either is missing.
int UsableCount(int count, const void* a, const void* b) { return count > 0 && a && b ? count : 0; }

}  // namespace

// Null stands for both "no plug-in" and "no such export". Callers test the pointer before use,
// which makes every export optional.
FARPROC CSetupApp::Export(LPCSTR name) const { return m_configDll ? GetProcAddress(m_configDll, name) : nullptr; }

// Call ExitConfigDll first if a plug-in is loaded: a new handle replaces the old one without
// freeing it. An empty name returns FALSE without a message.
BOOL CSetupApp::LoadConfigDll(LPCTSTR name, CWnd* owner) {
    const CString file(name);
    if (file.IsEmpty()) return FALSE;
    const CString path = GetSetupFolder() + u"/" + file;
    // The plug-in is a file of the editor's folder: a path elsewhere is not loaded.
    if (file.FindOneOf(u"/\\") < 0 && file != u"." && file != u"..") m_configDll = LoadLibraryW(path);
    // A refused name never reached LoadLibraryW, so it ends in the same message as a library that
    // did not load.
    if (!m_configDll) {
        EditorMessageBox(owner ? owner->m_hWnd : nullptr, vsetup::FillIn(vsetup::Texts().dllLoadError, path),
                         vsetup::Texts().errorCaption, MB_ICONSTOP | MB_OK);
        return FALSE;
    }
    InitConfigDll(owner);
    return TRUE;
}

// The base and the colours are handed over before Init runs, so m_store.m_baseText and m_design
// must be filled by then. Init itself has no push or pull around it; InitData is the start-up call
// that sees the pending values and can change them.
void CSetupApp::InitConfigDll(CWnd* owner) {
    if (auto setBase = reinterpret_cast<ConfigSetBaseDataProc>(Export("SetBaseData")))
        setBase(m_store.m_baseText, owner ? owner->m_hWnd : nullptr);
    if (auto setColors = reinterpret_cast<ConfigSetColorsDlgProc>(Export("SetColorsDlg"))) {
        const CSetupDesign& d = m_design;
        setColors(d.m_backColor, d.m_textColor, d.m_helpTextColor, d.m_editTextColor, d.m_editBackColor,
                  d.m_buttonTextColor, d.m_buttonBackColor);
    }
    if (auto init = reinterpret_cast<ConfigPlainProc>(Export("Init"))) init();
    if (auto initData = reinterpret_cast<ConfigPlainProc>(Export("InitData"))) {
        PushValuesToDll();
        initData();
        PullValuesFromDll();
    }
}

// Exit must run before FreeLibrary, which may unload its code. Clearing the handle makes further
// calls do nothing and lets Export return null.
void CSetupApp::ExitConfigDll() {
    if (!m_configDll) return;
    if (auto exitDll = reinterpret_cast<ConfigPlainProc>(Export("Exit"))) exitDll();
    FreeLibrary(m_configDll);
    m_configDll = nullptr;
}

// Sends the pending strings and then the pending numbers, each as a count with parallel arrays of
// keys and values. An empty map is sent too, with a count of 0, so the plug-in learns that nothing
// is pending.
void CSetupApp::PushValuesToDll() {
    if (!m_configDll) return;
    {
        std::vector<CString> keys, values;
        POSITION pos = m_store.m_pendingStrings.GetStartPosition();
        while (pos) {
            CString key, value;
            m_store.m_pendingStrings.GetNextAssoc(pos, key, value);
            keys.push_back(key);
            values.push_back(value);
        }
        // The pointers are taken in a second pass, once the string vectors have stopped growing,
        // since growth could move the strings they point into.
        std::vector<LPCWSTR> keyTexts, valueTexts;
        for (size_t i = 0; i < keys.size(); ++i) {
            keyTexts.push_back(keys[i]);
            valueTexts.push_back(values[i]);
        }
        // The arrays and the strings behind them live only until this block ends, so the plug-in
        // must copy what it wants to keep.
        if (auto set = reinterpret_cast<ConfigSetStringValuesProc>(Export("SetStringValues")))
            set((int)keys.size(), keyTexts.data(), valueTexts.data());
    }
    std::vector<CString> keys;
    std::vector<DWORD> values;
    POSITION pos = m_store.m_pendingDWords.GetStartPosition();
    while (pos) {
        CString key;
        void* value = nullptr;
        m_store.m_pendingDWords.GetNextAssoc(pos, key, value);
        keys.push_back(key);
        // The map keeps the number itself in the pointer, not the address of one;
        // PullValuesFromDll packs it the same way.
        values.push_back((DWORD)(UINT_PTR)value);
    }
    std::vector<LPCWSTR> keyTexts;
    for (const CString& k : keys) keyTexts.push_back(k);
    if (auto set = reinterpret_cast<ConfigSetDWordValuesProc>(Export("SetDWordValues")))
        set((int)keys.size(), keyTexts.data(), values.data());
}

// What the plug-in returns replaces the pending values as a whole. Strings and numbers are handled
// separately: a missing export leaves its map as it was.
void CSetupApp::PullValuesFromDll() {
    if (!m_configDll) return;
    // Copied before the next Get call: it frees what this one handed out.
    if (auto get = reinterpret_cast<ConfigGetStringValuesProc>(Export("GetStringValues"))) {
        // The zero and null starting values matter: if the export sets nothing, UsableCount gives
        // 0 and no array is read.
        int count = 0;
        LPWSTR* keys = nullptr;
        LPWSTR* values = nullptr;
        get(&count, &keys, &values);
        // Cleared even when the plug-in returns no entries, so an empty answer drops all pending
        // strings.
        m_store.m_pendingStrings.RemoveAll();
        for (int i = 0; i < UsableCount(count, keys, values); ++i)
            if (keys[i]) m_store.m_pendingStrings.SetAt(CString(keys[i]), CString(values[i]));
    }
    if (auto get = reinterpret_cast<ConfigGetDWordValuesProc>(Export("GetDWordValues"))) {
        int count = 0;
        LPWSTR* keys = nullptr;
        DWORD* values = nullptr;
        get(&count, &keys, &values);
        m_store.m_pendingDWords.RemoveAll();
        for (int i = 0; i < UsableCount(count, keys, values); ++i)
            if (keys[i]) m_store.m_pendingDWords.SetAt(CString(keys[i]), (void*)(UINT_PTR)values[i]);
    }
}

// The values are pulled back even when Check refuses, so changes it made become pending values in
// the editor.
BOOL CSetupApp::CallDllCheck() {
    if (!m_configDll) return TRUE;
    PushValuesToDll();
    auto check = reinterpret_cast<ConfigCheckProc>(Export("Check"));
    if (!check) return TRUE;
    const BOOL allowed = check();
    PullValuesFromDll();
    return allowed;
}

// Needs no test for a loaded plug-in: without one the push returns at once and Export gives null,
// which leads to the message. Nothing is pulled afterwards, so changes the export makes to the
// values do not reach the editor.
void CSetupApp::ListFromDll(LPCTSTR exportName, CStringArray& names, CDWordArray& values) {
    PushValuesToDll();
    // Export names are narrow strings in GetProcAddress; the local string keeps the characters
    // alive for the call.
    const std::string name = vell::ToUtf8(exportName);
    auto list = reinterpret_cast<ConfigListProc>(Export(name.c_str()));
    if (!list) {
        EditorMessageBox(m_pMainWnd ? m_pMainWnd->m_hWnd : nullptr, exportName, vsetup::Texts().exportNotFound,
                         MB_ICONSTOP | MB_OK);
        return;
    }
    int count = 0;
    LPCWSTR* listNames = nullptr;
    DWORD* listValues = nullptr;
    list(&count, &listNames, &listValues);
    for (int i = 0; i < UsableCount(count, listNames, listValues); ++i) {
        // Name and value are added in pairs, so the lists stay in step if they had equal lengths
        // before.
        names.Add(CString(listNames[i]));
        values.Add(listValues[i]);
    }
}

// Unlike ListFromDll, a missing export is passed over without a message, and nothing is pulled
// because nothing ran.
void CSetupApp::CallDllExport(LPCTSTR exportName) {
    if (!m_configDll) return;
    PushValuesToDll();
    const std::string name = vell::ToUtf8(exportName);
    if (auto run = reinterpret_cast<ConfigPlainProc>(Export(name.c_str()))) {
        run();
        PullValuesFromDll();
    }
}
