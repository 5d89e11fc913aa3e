// ValueStore.h: CValueStore, where the editor reads and changes settings.
//
// A value location is "ROOT,key path,value name" (HKCU, HKLM, HKCR or HKUS)
// or, relative to the description's EntryBase, "Section,Key": below a
// registry base it is expanded to base + "\" + location and split again;
// with an INI-file base it names a key of that file. Registry changes stay
// pending (keyed by the expanded location text, in the order they were
// first made) until CommitValues writes them; INI changes go into the INI
// object at once and reach the file at the commit.
//
// Reads check the registry type: a DWORD is never read as text nor a text
// as a DWORD; such a value gives the default.
#pragma once

#include <functional>
#include <memory>

#include "IniFile.h"

class CValueStore {
public:
    CValueStore();
    ~CValueStore();

    // The base: an ".ini" name (relative to the description's folder unless
    // it begins with "/") makes an INI base, loaded at once; anything else is
    // a registry base "ROOT,key path".
    void SetEntryBase(LPCTSTR text, LPCTSTR descriptionPath);

    CString GetStringValue(LPCTSTR location, LPCTSTR defaultText);
    DWORD GetDWordValue(LPCTSTR location, DWORD defaultValue);
    void SetStringValue(LPCTSTR location, LPCTSTR value);
    void SetDWordValue(LPCTSTR location, DWORD value);
    // Writes the INI base (UTF-8 with its mark) and every pending registry
    // value, then forgets them.
    void CommitValues();
    // Is anything waiting for the commit?
    BOOL HasPendingChanges() const;
    // Forgets the pending values and the INI base's unsaved edits.
    void DiscardChanges();
    // Reads the INI base's file again (after a restore wrote it).
    void ReloadIniBase();

    // The EntryBase text, or for an INI base the INI file's full path.
    CString m_baseText;
    std::unique_ptr<CIniFile> m_iniBase;
    CMapStringToString m_pendingStrings;
    CMapStringToPtr m_pendingDWords;  // the DWORD held in the pointer
    BOOL m_iniChanged = FALSE;

    // Where invalid locations are reported (default: a message box "Invalid
    // entry: " + location, caption "Error!", over the main window).
    std::function<void(const CString& location)> m_reportInvalid;

    // A location taken apart.
    struct Location {
        enum Kind { Invalid, Ini, Registry } kind = Invalid;
        CString text;             // the expanded text: the pending maps' key
        CString section, key;     // INI
        HKEY root = nullptr;      // registry
        CString subKey, valueName;
    };
    Location Resolve(LPCTSTR location) const;

private:
    void ReportInvalid(const CString& location);
};

// -1 when the path does not exist, 1 for a folder, 0 for anything else.
int IsDirectory(LPCTSTR path);
