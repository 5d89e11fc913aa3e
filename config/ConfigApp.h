// ConfigApp.h: CConfigApp, the plug-in's one application object. It holds
// everything that lives once per loaded plug-in: the module folder, the
// editor's entry base and owner window, the dialog colours and brushes, the
// value store with the copies the Get exports hand out, the list buffer with
// the arrays the list exports hand out, and the dialogs' toolbar image.
#pragma once

#include <cstdint>

#include "ValueStore.h"
#include "VellAfx.h"

// The most user buttons, screen entries and application-key actions read
// (the counts come from the registry).
#define CONFIG_COUNT_MAX 256

// A location with a number: NumberedLocation(u"Buttons,Button%d", 2).
CString NumberedLocation(LPCTSTR pattern, int number);

class CConfigApp : public CWinApp {
public:
    CConfigApp();
    ~CConfigApp() override;
    BOOL InitInstance() override;

    static CConfigApp& Get();

    // The folder of the plug-in's own file (no trailing separator), and a
    // file in it.
    const CString& ModuleFolder();
    CString ModuleFile(LPCTSTR name);

    // ---- the value store (pending values; reads fall back to the registry) ----
    CString GetStringValue(LPCTSTR location, LPCTSTR defaultText) { return m_store.GetStringValue(location, defaultText); }
    DWORD GetDWordValue(LPCTSTR location, DWORD defaultValue) { return m_store.GetDWordValue(location, defaultValue); }
    void SetStringValue(LPCTSTR location, LPCTSTR value) { m_store.SetStringValue(location, value); }
    void SetDWordValue(LPCTSTR location, DWORD value) { m_store.SetDWordValue(location, value); }
    void SetEntryBase(LPCTSTR base);
    // Frees what the last Get export handed out.
    void FreeValueCopies();
    void GetStringValues(int32_t* n, char16_t*** keys, char16_t*** values);
    void GetDWordValues(int32_t* n, char16_t*** keys, uint32_t** values);

    // ---- the list buffer ----
    // Empties the buffer and frees the arrays handed out last.
    void ClearListArrays();
    void AddListEntry(const CString& name, DWORD value);
    // Sorts the buffer's pairs by name, ignoring case.
    void SortListByName();
    // Hands the buffer out: names point into it, values are copies.
    void ExportList(int32_t* n, const char16_t*** names, uint32_t** values);

    // ---- colours (back, text, help text, edit text, edit back, button text, button back) ----
    void SetColors(const COLORREF colors[7]);
    void DeleteBrushes();
    enum { Back, Text, HelpText, EditText, EditBack, ButtonText, ButtonBack };
    COLORREF m_colors[7] = {};
    HBRUSH m_backBrush = nullptr, m_editBackBrush = nullptr, m_buttonBackBrush = nullptr;

    // The dialogs' OK and Cancel pictures, or null.
    void LoadToolbarImage();
    void DeleteToolbarImage();
    HBITMAP m_toolbarImage = nullptr;

    HWND m_owner = nullptr;
    CValueStore m_store;

private:
    CString m_moduleFolder;
    int32_t m_copyCount = 0;
    char16_t** m_keyCopies = nullptr;
    char16_t** m_stringCopies = nullptr;
    uint32_t* m_dwordCopies = nullptr;
    CStringArray m_listNames;
    CDWordArray m_listValues;
    const char16_t** m_exportNames = nullptr;
    uint32_t* m_exportValues = nullptr;
};

// The plug-in's application object.
inline CConfigApp& ConfigApp() { return CConfigApp::Get(); }
