// ValueStore.cpp: value locations, pending values and the commit.
#include "ValueStore.h"

#include "EditorMessage.h"
#include "SetupLanguage.h"
#include "skindialogs/RegistryHelpers.h"

namespace {

// The parts of a location, split at every "," and trimmed.
CStringArray& SplitLocation(const CString& text, CStringArray& parts) {
    // Empty parts are kept, so "A,B," gives three parts, the last one empty, and an empty text
    // gives one. Resolve goes by the number of parts, so a comma inside a name changes how the
    // location is read.
    parts.RemoveAll();
    for (int start = 0;;) {
        const int comma = text.Find(u',', start);
        CString part = comma < 0 ? text.Mid(start) : text.Mid(start, comma - start);
        part.Trim();
        parts.Add(part);
        if (comma < 0) break;
        start = comma + 1;
    }
    return parts;
}

}  // namespace

int IsDirectory(LPCTSTR path) {
    const DWORD attributes = GetFileAttributes(path);
    // This test must come first: the failure value has all bits set, so a missing path would
    // otherwise pass for a folder.
    if (attributes == INVALID_FILE_ATTRIBUTES) return -1;
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? 1 : 0;
}

CValueStore::CValueStore() {
    m_reportInvalid = [](const CString& location) {
        // The texts are fetched at the time of the report, so a language loaded after construction
        // is used.
        const vsetup::LanguageTexts& t = vsetup::Texts();
        EditorMessageBox(AfxGetMainWnd() ? AfxGetMainWnd()->m_hWnd : nullptr, vsetup::FillIn(t.invalidEntry, location),
                         t.errorCaption, MB_ICONSTOP | MB_OK);
    };
}

CValueStore::~CValueStore() = default;

void CValueStore::SetEntryBase(LPCTSTR text, LPCTSTR descriptionPath) {
    const CString base(text);
    CString tail = base.Right(4);
    tail.MakeLower();
    m_iniBase.reset();
    m_iniChanged = FALSE;
    if (tail != u".ini") {
        m_baseText = base;
        return;
    }
    const CString description(descriptionPath);
    // With the description "/a/b/x.txt", "p.ini" becomes "/a/b/p.ini". A description path without
    // "/" adds nothing in front.
    m_baseText = base.Left(1) == u"/" ? base : description.Left(description.ReverseFind(u'/') + 1) + base;
    m_iniBase = std::make_unique<CIniFile>();
    m_iniBase->m_keepCase = TRUE;
    m_iniBase->Load(m_baseText, 0);
}

CValueStore::Location CValueStore::Resolve(LPCTSTR location) const {
    Location at;
    at.text = location;
    CStringArray parts;
    SplitLocation(at.text, parts);
    // Only two-part locations go to the INI base; a full three-part location means the registry
    // even then.
    if (parts.GetSize() == 2 && m_iniBase) {
        at.kind = Location::Ini;
        at.section = parts[0];
        at.key = parts[1];
        return at;
    }
    if (parts.GetSize() == 2) {
        // Base "HKCU,Software\App" and location "Main,Volume" join to
        // "HKCU,Software\App\Main,Volume", which splits into the three parts needed below.
        at.text = m_baseText + u"\\" + at.text;
        SplitLocation(at.text, parts);
    }
    // A wrong number of parts or an unknown root leaves the kind Invalid, with the expanded text
    // kept for the report.
    if (parts.GetSize() == 3 && (at.root = ParseRootKey(parts[0])) != nullptr) {
        at.kind = Location::Registry;
        at.subKey = parts[1];
        at.valueName = parts[2];
    }
    return at;
}

void CValueStore::ReportInvalid(const CString& location) {
    if (m_reportInvalid) m_reportInvalid(location);
}

CString CValueStore::GetStringValue(LPCTSTR location, LPCTSTR defaultText) {
    const Location at = Resolve(location);
    if (at.kind == Location::Ini) return m_iniBase->GetString(at.section, at.key, defaultText);
    if (at.kind != Location::Registry) return CString(defaultText);
    CString pending;
    // A pending value wins over the registry, so that a reopened entry shows the change not yet
    // committed. INI edits need no such step, as they are already in the object.
    if (m_pendingStrings.Lookup(at.text, pending)) return pending;
    return ReadRegistryString(at.root, at.subKey, at.valueName, defaultText);
}

DWORD CValueStore::GetDWordValue(LPCTSTR location, DWORD defaultValue) {
    const Location at = Resolve(location);
    if (at.kind == Location::Ini) return (DWORD)m_iniBase->GetInt(at.section, at.key, (int)defaultValue);
    if (at.kind != Location::Registry) {
        ReportInvalid(at.text);
        return defaultValue;
    }
    void* pending = nullptr;
    // Lookup's result decides, not the pointer, since a pending 0 is stored as a null pointer.
    if (m_pendingDWords.Lookup(at.text, pending)) return (DWORD)(UINT_PTR)pending;
    return ReadRegistryDWord(at.root, at.subKey, at.valueName, defaultValue);
}

void CValueStore::SetStringValue(LPCTSTR location, LPCTSTR value) {
    const Location at = Resolve(location);
    if (at.kind == Location::Ini) {
        m_iniBase->GetSectionMap(at.section)->SetAt(at.key, CString(value));
        m_iniChanged = TRUE;
    } else if (at.kind == Location::Registry) {
        m_pendingStrings.SetAt(at.text, CString(value));
    } else {
        ReportInvalid(at.text);
    }
}

void CValueStore::SetDWordValue(LPCTSTR location, DWORD value) {
    const Location at = Resolve(location);
    if (at.kind == Location::Ini) {
        CString text;
        // The INI object holds text, so the number is kept in unsigned decimal.
        text.Format(u"%lu", (unsigned long)value);
        m_iniBase->GetSectionMap(at.section)->SetAt(at.key, text);
        m_iniChanged = TRUE;
    } else if (at.kind == Location::Registry) {
        // The pointer is the number itself, not an address: nothing is allocated, and nothing may
        // be read through it or freed.
        m_pendingDWords.SetAt(at.text, (void*)(UINT_PTR)value);
    } else {
        ReportInvalid(at.text);
    }
}

void CValueStore::CommitValues() {
    if (m_iniBase) {
        // The whole file is written from the object, even when no INI value was changed.
        CIniFile::WriteTextFile(m_baseText, m_iniBase->ToText(), 0);
        m_iniChanged = FALSE;
    }
    POSITION pos = m_pendingStrings.GetStartPosition();
    while (pos) {
        CString key, value;
        m_pendingStrings.GetNextAssoc(pos, key, value);
        const Location at = Resolve(key);
        // Keys made by the setters have three parts and resolve to themselves. A two-part key put
        // straight into the public map would be expanded or taken as INI, and is reported rather
        // than written.
        if (at.kind == Location::Registry && at.text == key)
            WriteRegistryString(at.root, at.subKey, at.valueName, value);
        else
            ReportInvalid(key);
    }
    pos = m_pendingDWords.GetStartPosition();
    while (pos) {
        CString key;
        void* value = nullptr;
        m_pendingDWords.GetNextAssoc(pos, key, value);
        const Location at = Resolve(key);
        if (at.kind == Location::Registry && at.text == key)
            WriteRegistryDWord(at.root, at.subKey, at.valueName, (DWORD)(UINT_PTR)value);
        else
            ReportInvalid(key);
    }
    // The maps are emptied only after both loops have walked them; keys that were reported are
    // dropped as well.
    m_pendingStrings.RemoveAll();
    m_pendingDWords.RemoveAll();
}

BOOL CValueStore::HasPendingChanges() const {
    // Setting a value equal to the old one also counts as a change, as the setters do not compare.
    return !m_pendingStrings.IsEmpty() || !m_pendingDWords.IsEmpty() || (m_iniBase && m_iniChanged);
}

void CValueStore::DiscardChanges() {
    m_pendingStrings.RemoveAll();
    m_pendingDWords.RemoveAll();
    // INI edits are already mixed into the object, so the only way back is to read the file again.
    if (m_iniBase && m_iniChanged) ReloadIniBase();
}

void CValueStore::ReloadIniBase() {
    if (!m_iniBase) return;
    // A new object drops every uncommitted edit. The old one is destroyed, so pointers into it,
    // such as section maps, must not be kept across this call.
    m_iniBase = std::make_unique<CIniFile>();
    m_iniBase->m_keepCase = TRUE;
    m_iniBase->Load(m_baseText, 0);
    m_iniChanged = FALSE;
}
