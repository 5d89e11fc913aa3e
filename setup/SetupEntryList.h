// SetupEntryList.h: CSetupEntryList, one page of a settings description:
// its entries (label, description, help, value location, default,
// visibility condition, type and type parameter) and its instructions.
//
// A page is the section "[Name]" found by an exact search of the whole
// text; it ends at the next header line. Each Label line starts an entry.
// The display text of an entry is its value as the page list shows it.
#pragma once

#include "VellAfx.h"

class CValueStore;

enum SetupEntryType : DWORD {
    SetupSub = 1,
    SetupYesNo = 2,
    SetupShowText = 3,
    SetupText = 4,
    SetupTextBox = 5,
    SetupNumber = 6,
    SetupRange = 7,
    SetupSlider = 8,
    SetupFile = 9,
    SetupDirectory = 10,
    SetupColor = 11,
    SetupFont = 12,
    SetupSelFile = 13,
    SetupSelData = 14,
    SetupSelText = 15,
    SetupSelIdx = 16,
    SetupSelNumber = 17,
    SetupSelDllData = 18,
    SetupSelDllString = 19,
    SetupDllString = 20,
    SetupDllDWord = 21,
    SetupDllExtended = 22,
    SetupLink = 23,
};

// What the display text needs of the program besides the store: the
// plug-in's list for a SelDllData entry, and the words Yes, No, Bold,
// Italics and ToSubList.
class CSetupEntryContext {
public:
    virtual ~CSetupEntryContext();
    virtual CValueStore& GetStore() = 0;
    virtual void ListFromDll(LPCTSTR exportName, CStringArray& names, CDWordArray& values) = 0;
};

class CSetupEntryList {
public:
    CSetupEntryList();
    ~CSetupEntryList();

    // Reads the description anew and parses the page; FALSE (the object as
    // it was) when the file cannot be read.
    BOOL LoadSection(LPCTSTR descriptionPath, LPCTSTR section);
    void ParseSection(const CString& text, LPCTSTR section);
    int GetCount() const { return m_label.GetSize(); }

    // The value line of entry i (untranslated).
    CString GetDisplayText(int i, CSetupEntryContext& context) const;
    // The value of a DWORD entry; 0 for the other types.
    DWORD GetNumericValue(int i, CValueStore& store) const;
    BOOL IsEntryVisible(int i, CValueStore& store) const;

    // The type parameter of entry i (empty when it has none).
    CString GetParameter(int i) const;
    DWORD GetType(int i) const { return m_type[i]; }
    // Is the type's value a DWORD?
    static BOOL IsDWordType(DWORD type);
    // Splits at "|" with every field trimmed.
    static void SplitFields(const CString& text, CStringArray& fields);
    // A Range whose fourth field is "time" holds minutes after midnight
    // (the alarm times): shown and typed as "H:MM", never as the raw count.
    static BOOL IsTimeRange(const CStringArray& fields);
    static CString TimeText(int minutes);
    // "H:MM" (or "H" alone) as minutes after midnight; -1 for anything else.
    static int ParseTime(const CString& text);

    CStringArray m_label, m_description, m_help, m_entry, m_default, m_dependsEntry, m_dependsType;
    CDWordArray m_type;
    CStringArray m_parameter;  // may be shorter than the entries
    CString m_instructions;

private:
    void NewEntry();
    void SetType(int entry, const CString& value);
};
