// SetupEntryList.cpp: parsing a page, display texts and visibility.
#include "SetupEntryList.h"

#include <string>

#include "IniFile.h"
#include "SetupLanguage.h"
#include "ValueStore.h"
#include "kernel/SystemInfo.h"
#include "kernel/WideString.h"

namespace {

// A description written for the device names its documents folder
// "\My Documents"; here that folder is the user's own, where the edited
// program finds its files, so a default in it names the user's folder.
CString DefaultOnThisHost(const CString& value) {
    const CString device = u"\\My Documents";
    const int n = device.GetLength();
    // The folder must match as a whole name: "\My Documents\Music" becomes the user's folder plus
    // "/Music", while "\My Documents2" is returned untouched, as is a path elsewhere, backslashes
    // included.
    if (value.Left(n).CompareNoCase(device) != 0 || (value.GetLength() > n && value[n] != u'\\')) return value;
    CString rest = value.Mid(n);
    rest.Replace(u'\\', u'/');
    return CString(vell::MyDocumentsDir().c_str()) + rest;
}

struct TypeName {
    LPCTSTR name;
    DWORD code;
    bool prefix;  // matched at the start of the value, with a parameter after it
};

// In table order: every match counts, the last one wins.
const TypeName kTypes[] = {
    {u"Sub", SetupSub, true},           {u"YesNo", SetupYesNo, false},         {u"ShowText", SetupShowText, false},
    {u"Text", SetupText, false},        {u"TextBox", SetupTextBox, false},     {u"Number", SetupNumber, true},
    {u"Range", SetupRange, true},       {u"Slider", SetupSlider, true},        {u"File", SetupFile, true},
    {u"Directory", SetupDirectory, true}, {u"Color", SetupColor, true},        {u"Font", SetupFont, true},
    {u"SelFile", SetupSelFile, true},   {u"SelData", SetupSelData, true},      {u"SelText", SetupSelText, true},
    {u"SelIdx", SetupSelIdx, true},     {u"SelNumber", SetupSelNumber, true},  {u"SelDllData", SetupSelDllData, true},
    {u"SelDllString", SetupSelDllString, true}, {u"DllString", SetupDllString, true},
    {u"DllDWord", SetupDllDWord, true}, {u"DllExtended", SetupDllExtended, true}, {u"Link", SetupLink, true},
};

// Formats as signed, so a stored 0xFFFFFFFF reads -1.
CString Number(DWORD v) {
    CString text;
    text.Format(u"%d", (int)v);
    return text;
}

}  // namespace

CSetupEntryContext::~CSetupEntryContext() = default;

CSetupEntryList::CSetupEntryList() = default;

CSetupEntryList::~CSetupEntryList() = default;

BOOL CSetupEntryList::LoadSection(LPCTSTR descriptionPath, LPCTSTR section) {
    CString text;
    if (!CIniFile::ReadTextFile(descriptionPath, text, 0)) return FALSE;
    ParseSection(text, section);
    return TRUE;
}

// Leaves at least one field, even for empty text, so callers may read fields[0] unchecked. Empty
// fields are kept in place: "a||b" gives a, an empty field and b.
void CSetupEntryList::SplitFields(const CString& text, CStringArray& fields) {
    fields.RemoveAll();
    for (int start = 0;;) {
        const int bar = text.Find(u'|', start);
        CString field = bar < 0 ? text.Mid(start) : text.Mid(start, bar - start);
        field.Trim();
        fields.Add(field);
        if (bar < 0) break;
        start = bar + 1;
    }
}

// Grows the seven string arrays and m_type together, so that one index serves them all.
// m_parameter is left out and grows in SetType, which is why it is read through GetParameter. An
// entry without a Type line stays SetupText.
void CSetupEntryList::NewEntry() {
    for (CStringArray* a : {&m_label, &m_description, &m_help, &m_entry, &m_default, &m_dependsEntry, &m_dependsType})
        a->Add(CString());
    m_type.Add(SetupText);
}

// A value that matches no row leaves the entry's type as it was. For a prefix type the one
// character after the name is skipped as the separator: "Range|0|10" has n = 5, so the parameter
// starts at position 6 and is "0|10".
void CSetupEntryList::SetType(int entry, const CString& value) {
    for (const TypeName& t : kTypes) {
        const int n = (int)std::char_traits<char16_t>::length(t.name);
        if (t.prefix ? value.Left(n).CompareNoCase(t.name) != 0 : value.CompareNoCase(t.name) != 0) continue;
        m_type.SetAtGrow(entry, t.code);
        // SetAtGrow fills the places of earlier entries that have no parameter with empty strings.
        if (t.prefix) m_parameter.SetAtGrow(entry, value.GetLength() > n + 1 ? value.Mid(n + 1) : CString());
    }
}

// Everything is cleared before the search, so a section that is not found leaves an empty page
// instead of the previous one.
void CSetupEntryList::ParseSection(const CString& text, LPCTSTR section) {
    for (CStringArray* a : {&m_label, &m_description, &m_help, &m_entry, &m_default, &m_dependsEntry, &m_dependsType,
                            &m_parameter})
        a->RemoveAll();
    m_type.RemoveAll();
    m_instructions.Empty();

    const CString header = u"[" + CString(section) + u"]";
    int start = text.Find(header);
    if (start < 0) return;
    // Steps over the header and the one character after it, the line break.
    start += header.GetLength() + 1;
    // The entry that the keys below belong to. It is a real index only once a Label has been read,
    // so the arrays must not be touched while GetCount() is 0.
    int current = 0;
    CString line, key, value;
    while (CIniFile::NextLine(text, start, line)) {
        if (CIniFile::IsHeaderLine(line)) break;
        if (!CIniFile::SplitKeyLine(line, key, value)) continue;
        value = CIniFile::Unquote(value);
        // Belongs to the page and not to an entry, so it is accepted before the first Label too.
        if (key.CompareNoCase(u"Instructions") == 0) {
            m_instructions = value;
            continue;
        }
        if (key.CompareNoCase(u"Label") == 0) {
            current = GetCount();
            NewEntry();
            m_label[current] = value;
            continue;
        }
        // Keys before the first Label go to entry 0, which that Label then empties.
        if (GetCount() == 0 && (key.CompareNoCase(u"Type") == 0 || key.CompareNoCase(u"Description") == 0 ||
                                key.CompareNoCase(u"Help") == 0 || key.CompareNoCase(u"Entry") == 0 ||
                                key.CompareNoCase(u"Default") == 0 || key.CompareNoCase(u"DependsEntry") == 0 ||
                                key.CompareNoCase(u"DependsType") == 0))
            continue;
        if (key.CompareNoCase(u"Type") == 0) {
            SetType(current, value);
            continue;
        }
        struct Field {
            LPCTSTR name;
            CStringArray* values;
        } fields[] = {{u"Description", &m_description}, {u"Help", &m_help},
                      {u"Entry", &m_entry},             {u"Default", &m_default},
                      {u"DependsEntry", &m_dependsEntry}, {u"DependsType", &m_dependsType}};
        // A key repeated within an entry replaces the earlier value. Only Default is mapped to
        // this host's folders; the other fields are kept as written.
        for (const Field& f : fields)
            if (key.CompareNoCase(f.name) == 0)
                (*f.values)[current] = f.values == &m_default ? DefaultOnThisHost(value) : value;
    }
}

BOOL CSetupEntryList::IsTimeRange(const CStringArray& fields) {
    return fields.GetSize() >= 4 && fields[3].CompareNoCase(u"time") == 0;
}

// 485 gives "8:05". Hours are not wrapped, so 1440 gives "24:00", which ParseTime does not take
// back.
CString CSetupEntryList::TimeText(int minutes) {
    CString text;
    text.Format(u"%d:%02d", minutes / 60, minutes % 60);
    return text;
}

// "7" gives 420 and "7:5" gives 425, while "7:" fails because the minutes are empty and "24:00"
// because the hour is over 23.
int CSetupEntryList::ParseTime(const CString& text) {
    CString t = text;
    t.Trim();
    const int colon = t.Find(u':');
    const CString hours = colon < 0 ? t : t.Left(colon), minutes = colon < 0 ? CString(u"0") : t.Mid(colon + 1);
    // At most two digits are taken, so v cannot overflow, and a second colon ends up in the
    // minutes and is refused as a non-digit or by length.
    auto number = [](const CString& s) {
        if (s.IsEmpty() || s.GetLength() > 2) return -1;
        int v = 0;
        for (int i = 0; i < s.GetLength(); ++i) {
            if (s[i] < u'0' || s[i] > u'9') return -1;
            v = v * 10 + (s[i] - u'0');
        }
        return v;
    };
    const int h = number(hours), m = number(minutes);
    if (h < 0 || h > 23 || m < 0 || m > 59) return -1;
    return h * 60 + m;
}

CString CSetupEntryList::GetParameter(int i) const {
    return i >= 0 && i < m_parameter.GetSize() ? m_parameter[i] : CString();
}

// SetupFont is absent although its size, bold and italics are DWORDs: the entry's own value is the
// face name, a string.
BOOL CSetupEntryList::IsDWordType(DWORD type) {
    switch (type) {
    case SetupYesNo: case SetupNumber: case SetupRange: case SetupSlider: case SetupColor: case SetupSelData:
    case SetupSelIdx: case SetupSelNumber: case SetupSelDllData: case SetupDllDWord:
        return TRUE;
    default:
        return FALSE;
    }
}

DWORD CSetupEntryList::GetNumericValue(int i, CValueStore& store) const {
    if (!IsDWordType(m_type[i])) return 0;
    // An empty or non-numeric default counts as 0, since that is what _wtol returns for it.
    return store.GetDWordValue(m_entry[i], (DWORD)_wtol(m_default[i]));
}

// Works in two stages: the first switch returns for the types whose value is text or that have no
// value, and the DWORD types go on to be read once as v and worded by the second switch. An
// unknown type code gives an empty string. i must be below GetCount().
CString CSetupEntryList::GetDisplayText(int i, CSetupEntryContext& context) const {
    CValueStore& store = context.GetStore();
    const DWORD type = m_type[i];
    const CString parameter = GetParameter(i);
    CStringArray fields;
    switch (type) {
    case SetupSub:
    case SetupLink:
        return m_description[i].IsEmpty() ? vsetup::Texts().toSubList : m_description[i];
    case SetupShowText:
        return CString();
    case SetupTextBox:
    case SetupDllExtended:
        return m_description[i].IsEmpty() ? CString(u"...") : m_description[i];
    case SetupDirectory: {
        const CString value = store.GetStringValue(m_entry[i], m_default[i]);
        SplitFields(parameter, fields);
        // The second parameter field stands in for an empty path, so the line can say something
        // when no folder is set.
        return value.IsEmpty() && fields.GetSize() >= 2 ? fields[1] : value;
    }
    case SetupText: case SetupFile: case SetupSelFile: case SetupSelText: case SetupSelDllString:
    case SetupDllString:
        return store.GetStringValue(m_entry[i], m_default[i]);
    case SetupFont: {
        // The default packs face, size, bold and italics into one text, whereas the store keeps
        // them in four values: the entry itself and its name with Size, Bold and Italics added.
        // Padding to four fields allows a default that gives the face alone.
        SplitFields(m_default[i], fields);
        while (fields.GetSize() < 4) fields.Add(CString());
        // Read with an empty default so that a missing face and one stored empty both reach the
        // fallback: first the default's face, then the parameter by itself.
        CString text = store.GetStringValue(m_entry[i], u"");
        if (text.IsEmpty()) {
            if (fields[0].IsEmpty()) return parameter;
            text = fields[0];
        }
        const int size = _wtol(fields[1]), bold = _wtol(fields[2]), italic = _wtol(fields[3]);
        CString part;
        // A default size below 7, or a missing one that _wtol reads as 0, becomes 10; a size from
        // the store is shown as it is. With the default "Tahoma|9|1|0" and nothing stored, the
        // line is "Tahoma, 9" followed by the word for bold.
        part.Format(u", %d", (int)store.GetDWordValue(m_entry[i] + u"Size", size >= 7 ? size : 10));
        text += part;
        if (store.GetDWordValue(m_entry[i] + u"Bold", bold == 0 || bold == 1 ? bold : 0))
            text += u", " + vsetup::Texts().bold;
        if (store.GetDWordValue(m_entry[i] + u"Italics", italic == 0 || italic == 1 ? italic : 0))
            text += u", " + vsetup::Texts().italics;
        return text;
    }
    default:
        break;
    }
    if (!IsDWordType(type)) return CString();
    const DWORD v = store.GetDWordValue(m_entry[i], (DWORD)_wtol(m_default[i]));
    switch (type) {
    case SetupYesNo:
        return v ? vsetup::Texts().yes : vsetup::Texts().no;
    case SetupSlider: {
        SplitFields(parameter, fields);
        // Two fields, or a third that is "%", ask for a percentage; any other form shows the plain
        // number.
        const bool percent = fields.GetSize() == 2 || (fields.GetSize() == 3 && fields[2] == u"%");
        const DWORD min = (DWORD)_wtol(fields[0]), max = fields.GetSize() > 1 ? (DWORD)_wtol(fields[1]) : 0;
        // A range that is empty, or a value below it, has no percentage.
        if (!percent || (int)max <= (int)min || (int)v < (int)min) return Number(v);
        CString text;
        text.Format(u"%d%%", (int)((v - min) * 100u / max));
        return text;
    }
    case SetupColor: {
        CString text;
        // The three shown bytes lie above the low byte, which is left out: 0x33221100 gives
        // "112233".
        text.Format(u"%02x%02x%02x", (int)((v >> 8) & 0xFF), (int)((v >> 16) & 0xFF), (int)((v >> 24) & 0xFF));
        return text;
    }
    case SetupSelData: {
        SplitFields(parameter, fields);
        CString text;
        // Fields are name=value pairs. The first name is the fallback and the last match wins:
        // with "Off=0|Low=5", 5 gives Low and 7 gives Off. A field without an equals sign matches
        // no value.
        for (int k = 0; k < fields.GetSize(); ++k) {
            const int equals = fields[k].Find(u'=');
            if (k == 0) text = equals < 0 ? fields[k] : fields[k].Left(equals);
            if (equals >= 0 && (DWORD)_wtol(fields[k].Mid(equals + 1)) == v) text = fields[k].Left(equals);
        }
        return text;
    }
    case SetupSelIdx:
        SplitFields(parameter, fields);
        // The value counts fields from 0: with "Small|Large", 1 gives Large and 2 is shown as "2".
        // The unsigned comparison also sends negative values to the number.
        return v < (DWORD)fields.GetSize() ? fields[(int)v] : Number(v);
    case SetupRange:
        SplitFields(parameter, fields);
        return IsTimeRange(fields) ? TimeText((int)v) : Number(v);
    case SetupSelDllData: {
        CStringArray names;
        CDWordArray values;
        context.ListFromDll(parameter, names, values);
        // The number remains when the plug-in lists no name for the value. The loop stops at the
        // shorter array, as the two are filled outside this class.
        CString text = Number(v);
        for (int k = 0; k < names.GetSize() && k < values.GetSize(); ++k)
            if (values[k] == v) text = names[k];
        return text;
    }
    default:
        return Number(v);
    }
}

// The condition reads kind|default|operator|operand. "num|1|in|2|3" shows the entry while the
// other value is 2 or 3, and hides it when that value is not stored and counts as 1. A condition
// that is incomplete or has an unknown kind or operator leaves the entry visible, so a mistyped
// description hides nothing.
BOOL CSetupEntryList::IsEntryVisible(int i, CValueStore& store) const {
    if (m_dependsEntry[i].IsEmpty() || m_dependsType[i].IsEmpty()) return TRUE;
    CStringArray fields;
    SplitFields(m_dependsType[i], fields);
    if (fields.GetSize() < 4) return TRUE;
    const CString& kind = fields[0];
    const CString& op = fields[2];
    if (kind.CompareNoCase(u"num") == 0) {
        const DWORD value = store.GetDWordValue(m_dependsEntry[i], (DWORD)_wtol(fields[1]));
        // Both sides are DWORDs, so an operand of -1 matches a stored 0xFFFFFFFF.
        if (op == u"=") return value == (DWORD)_wtol(fields[3]);
        if (op == u"!=") return value != (DWORD)_wtol(fields[3]);
        if (op == u"in" || op == u"not in") {
            bool found = false;
            // Only the two list operators look past fields[3]; the others ignore further operands.
            for (int k = 3; k < fields.GetSize(); ++k) found = found || value == (DWORD)_wtol(fields[k]);
            return op == u"in" ? found : !found;
        }
        return TRUE;
    }
    if (kind.CompareNoCase(u"str") == 0) {
        // SplitFields has trimmed the operand but the stored text is compared untrimmed, so spaces
        // around it count as a difference.
        const CString value = store.GetStringValue(m_dependsEntry[i], fields[1]);
        if (op == u"=") return value == fields[3];
        if (op == u"!=") return value != fields[3];
        if (op == u"=nc") return value.CompareNoCase(fields[3]) == 0;
        if (op == u"!=nc") return value.CompareNoCase(fields[3]) != 0;
    }
    return TRUE;
}
