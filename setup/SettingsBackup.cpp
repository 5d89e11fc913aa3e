// SettingsBackup.cpp: writing and reading .vsb backups.
#include "SettingsBackup.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "SetupEntryList.h"
#include "skindialogs/RegistryHelpers.h"
#include "kernel/Files.h"

namespace {

// Begins the header of a file block. Restore cuts the text at the first mark it finds, so the
// registry part leaves out or rewrites whatever would put a mark among the settings.
const TCHAR kFileMark[] = u"[[FILE:";

bool HasLineBreak(const CString& text) { return text.FindOneOf(u"\r\n") >= 0; }

// Can a value line carry the name? Not with "=" (the line is cut at the
// first), a line break or a file mark, nor at the start of a line that a
// restore reads as a comment.
bool CarriesName(const CString& name) {
    // A name "a=b" with the value 5 would give the line "a=b = 5", which reads back as the name
    // "a".
    return name.Find(u'=') < 0 && !HasLineBreak(name) && name.Find(kFileMark) < 0 && name.Left(1) != u"#" &&
           name.Left(1) != u";";
}

// A name as a comment shows it: on one line, without a file mark.
CString CommentName(CString name) {
    name.Replace(u'\r', u' ');
    name.Replace(u'\n', u' ');
    // The search for the first mark does not spare comments, so a mark inside one would end the
    // settings early.
    name.Replace(kFileMark, u"[FILE:");
    return name;
}

// The base's root and key: "ROOT,key path" trimmed; FALSE without both.
bool SplitBase(const CString& base, HKEY& root, CString& key) {
    const int comma = base.Find(u',');
    if (comma < 0) return false;
    CString word = base.Left(comma);
    key = base.Mid(comma + 1);
    // A further comma ends the key path: "ROOT,Key,rest" gives the key "Key".
    const int more = key.Find(u',');
    if (more >= 0) key = key.Left(more);
    word.Trim();
    key.Trim();
    root = ParseRootKey(word);
    return root != nullptr && !key.IsEmpty();
}

// A whole decimal number of 0 to 4294967295.
bool ParseDWord(const CString& text, DWORD& value) {
    // Ten digits are enough for the largest DWORD, and even 9999999999 fits the 64-bit sum, so the
    // loop cannot overflow. The range test after it then refuses 4294967296. On failure value is
    // left untouched.
    if (text.IsEmpty() || text.GetLength() > 10) return false;
    unsigned long long n = 0;
    for (int i = 0; i < text.GetLength(); ++i) {
        if (text[i] < u'0' || text[i] > u'9') return false;
        n = n * 10 + (text[i] - u'0');
    }
    if (n > 0xFFFFFFFFull) return false;
    value = (DWORD)n;
    return true;
}

}  // namespace

// The first pattern that matches decides. "Tmp*" matches "tmpFile" and "TMP" but not "Tm", and "*"
// alone matches every name, because its prefix is empty.
BOOL MatchSkipPattern(LPCTSTR patterns, LPCTSTR name) {
    CStringArray list;
    CSetupEntryList::SplitFields(CString(patterns), list);
    const CString text(name);
    for (int i = 0; i < list.GetSize(); ++i) {
        const CString& p = list[i];
        // An empty field would otherwise match an empty name, such as that of a key's default
        // value.
        if (p.IsEmpty()) continue;
        if (p.Right(1) == u"*") {
            const CString prefix = p.Left(p.GetLength() - 1);
            if (text.Left(prefix.GetLength()).CompareNoCase(prefix) == 0) return TRUE;
        } else if (text.CompareNoCase(p) == 0) {
            return TRUE;
        }
    }
    return FALSE;
}

// m_folder does not come from the description; it must be set separately before files are backed
// up or restored.
void CSettingsBackup::Load(const CIniFile& description) {
    m_present = description.FindSection(u"Backup") != nullptr;
    m_fileName = description.GetString(u"Backup", u"FileName", u"VellSetup");
    m_skipSections = description.GetString(u"Backup", u"SkipSections", u"");
    m_skipEntries = description.GetString(u"Backup", u"SkipEntries", u"");
    m_files = description.GetString(u"Backup", u"Files", u"");
}

// ---- backup ----------------------------------------------------------------------------------------

CString CSettingsBackup::Build(CValueStore& store) const {
    // With an INI base m_baseText is the path of a file, otherwise it is the "ROOT,key path" that
    // SplitBase takes apart.
    CString text;
    if (store.m_iniBase)
        CIniFile::ReadTextFile(store.m_baseText, text, 0);
    else
        text = BuildRegistryPart(store.m_baseText);
    // The settings must come first, because Restore takes everything before the first mark as
    // settings.
    return text + BuildFileBlocks();
}

CString CSettingsBackup::BuildRegistryPart(const CString& base) const {
    HKEY root = nullptr;
    CString keyPath;
    HKEY key = nullptr;
    // A base that cannot be split or opened gives an empty settings part, and the backup then
    // holds the file blocks alone.
    if (!SplitBase(base, root, keyPath) || RegOpenKeyEx(root, keyPath, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return CString();
    CString text;
    DWORD maxKeyName = 0;
    RegQueryInfoKey(key, nullptr, nullptr, nullptr, nullptr, &maxKeyName, nullptr, nullptr, nullptr, nullptr, nullptr,
                    nullptr);
    // The reported length does not count the terminating null, hence the extra element.
    std::vector<TCHAR> sectionName(maxKeyName + 1);
    for (DWORD k = 0;; ++k) {
        // RegEnumKeyEx overwrites size with the length of the name it returns, so the full buffer
        // size has to be set again for each key.
        DWORD size = (DWORD)sectionName.size();
        if (RegEnumKeyEx(key, k, sectionName.data(), &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        const CString section(sectionName.data());
        HKEY sub = nullptr;
        // The key is opened last in the condition, so a section skipped by one of the earlier
        // tests leaves no handle to close.
        if (MatchSkipPattern(m_skipSections, section) || HasLineBreak(section) || section.Find(kFileMark) >= 0 ||
            RegOpenKeyEx(key, section, 0, KEY_READ, &sub) != ERROR_SUCCESS)
            continue;
        text += u"[" + section + u"]\r\n";
        // Buffers as large as the section's longest name and value.
        DWORD maxName = 0, maxData = 0;
        RegQueryInfoKey(sub, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &maxName, &maxData,
                        nullptr, nullptr);
        std::vector<TCHAR> name(maxName + 1);
        // The extra character is never offered to RegEnumValue, since dataSize is set that much
        // smaller. With the longest value at 10 bytes the buffer has 12, and the last two stay
        // zero. A string stored without its terminating null therefore still ends inside the
        // buffer.
        std::vector<BYTE> data(maxData + sizeof(TCHAR));
        for (DWORD v = 0;; ++v) {
            DWORD nameSize = (DWORD)name.size(), dataSize = (DWORD)data.size() - sizeof(TCHAR), type = 0;
            // Clears what the previous, perhaps longer, value left behind, which an unterminated
            // string would otherwise run on into.
            std::fill(data.begin(), data.end(), 0);
            if (RegEnumValue(sub, v, name.data(), &nameSize, nullptr, &type, data.data(), &dataSize) != ERROR_SUCCESS)
                break;
            const CString valueName(name.data());
            // The patterns see section and value name joined by a comma: "Main,Last*" skips the
            // values of the section Main whose names begin with "Last".
            if (MatchSkipPattern(m_skipEntries, section + u"," + valueName)) continue;
            CString line;
            if (type == REG_SZ) {
                const CString value(reinterpret_cast<LPCTSTR>(data.data()));
                // Quotes inside the value need no such care: restoring removes the outermost pair
                // and keeps the others.
                if (HasLineBreak(value) || value.Find(kFileMark) >= 0 || !CarriesName(valueName))
                    line.Format(u"; unsupported value for %s\r\n", (LPCTSTR)CommentName(valueName));
                else
                    line.Format(u"%s = \"%s\"\r\n", (LPCTSTR)valueName, (LPCTSTR)value);
            } else if (type == REG_DWORD && dataSize == sizeof(DWORD)) {
                DWORD value = 0;
                memcpy(&value, data.data(), sizeof value);
                if (!CarriesName(valueName))
                    line.Format(u"; unsupported value for %s\r\n", (LPCTSTR)CommentName(valueName));
                else
                    line.Format(u"%s = %lu\r\n", (LPCTSTR)valueName, (unsigned long)value);
            } else {
                line.Format(u"; unsupported type for %s\r\n", (LPCTSTR)CommentName(valueName));
            }
            text += line;
        }
        RegCloseKey(sub);
        text += u"\r\n";
    }
    RegCloseKey(key);
    return text;
}

// Each pattern is searched on its own, so a file that two patterns match gets two blocks.
CString CSettingsBackup::BuildFileBlocks() const {
    CString text;
    CStringArray patterns;
    CSetupEntryList::SplitFields(m_files, patterns);
    for (int i = 0; i < patterns.GetSize(); ++i) {
        if (patterns[i].IsEmpty()) continue;
        WIN32_FIND_DATA entry;
        HANDLE find = FindFirstFile(m_folder + u"/" + patterns[i], &entry);
        if (find == INVALID_HANDLE_VALUE) continue;
        do {
            // In this do-while loop "continue" goes on to FindNextFile, so a skipped entry does
            // not stall the search.
            if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
            CString content;
            if (!CIniFile::ReadTextFile(m_folder + u"/" + entry.cFileName, content, 0)) continue;
            // RestoreFileBlocks counts on exactly these characters around the content: "]]" and a
            // line break before it, one line break after it. Change both places together.
            text += CString(kFileMark) + entry.cFileName + u"]]\r\n" + content + u"\r\n";
        } while (FindNextFile(find, &entry));
        FindClose(find);
    }
    return text;
}

// ---- restore -----------------------------------------------------------------------------------------

BOOL CSettingsBackup::Restore(const CString& text, CValueStore& store) const {
    // Without a mark the whole text is settings and no file is written.
    const int mark = text.Find(kFileMark);
    const CString settings = mark < 0 ? text : text.Left(mark);
    if (store.m_iniBase) {
        if (!CIniFile::WriteTextFile(store.m_baseText, settings, 0)) return FALSE;
        store.ReloadIniBase();  // a later save must not write the old values back
    } else if (!RestoreRegistryPart(settings, store.m_baseText)) {
        return FALSE;
    }
    // Reached only after the settings were written. The result speaks for the settings alone, as
    // RestoreFileBlocks reports nothing back.
    if (mark >= 0) RestoreFileBlocks(text.Mid(mark));
    return TRUE;
}

// Collects one write for each usable line and hands them over together at the end. Lines that are
// no header, quoted string or valid number are passed over. Nothing here deletes a value that the
// backup does not mention.
BOOL CSettingsBackup::RestoreRegistryPart(const CString& text, const CString& base) const {
    HKEY root = nullptr;
    CString keyPath;
    // TRUE lets Restore go on to the file blocks, which matches the backup that Build makes from
    // such a base.
    if (!SplitBase(base, root, keyPath)) return TRUE;  // no settings to restore
    // All values in one transaction: a restore cut short leaves the old settings.
    std::vector<vell::RegValueWrite> values;
    CString section;
    CString line, name, value;
    for (int start = 0; CIniFile::NextLine(text, start, line);) {
        if (CIniFile::IsHeaderLine(line)) {
            // Drops the two brackets: "[Main]" has 6 characters, and the 4 from index 1 are
            // "Main".
            section = line.Mid(1, line.GetLength() - 2);
            continue;
        }
        if (!CIniFile::SplitKeyLine(line, name, value)) continue;
        const CString key = keyPath + u"\\" + section;
        // The length test keeps a single quote character from serving as both the opening and the
        // closing one; two quotes alone give an empty string.
        if (value.GetLength() >= 2 && value[0] == u'"' && value[value.GetLength() - 1] == u'"') {
            values.push_back(vell::RegValueWrite::String(root, key.Str(), name.Str(),
                                                         value.Mid(1, value.GetLength() - 2).Str()));
            continue;
        }
        DWORD number = 0;
        // A value such as "12x" or 4294967296 is skipped, and the lines after it are still
        // restored.
        if (ParseDWord(value, number))
            values.push_back(vell::RegValueWrite::DWord(root, key.Str(), name.Str(), number));
    }
    return vell::RegWriteValuesAt(values) == ERROR_SUCCESS;
}

// The name comes from the backup text and is appended to m_folder, so it must not lead out of that
// folder: "sub/a.txt" and ".." are refused even when the pattern is "*".
BOOL CSettingsBackup::IsBackedUpFile(const CString& name) const {
    if (name.IsEmpty() || name == u"." || name == u".." || name.FindOneOf(u"/\\") >= 0) return FALSE;
    CStringArray patterns;
    CSetupEntryList::SplitFields(m_files, patterns);
    for (int i = 0; i < patterns.GetSize(); ++i)
        if (!patterns[i].IsEmpty() && vell::MatchWildcard(patterns[i].Str(), name.Str())) return TRUE;
    return FALSE;
}

void CSettingsBackup::RestoreFileBlocks(const CString& blocks) const {
    // The array includes the terminating null, so one is taken off: 8 elements, 7 characters.
    const int markLength = (int)(sizeof kFileMark / sizeof kFileMark[0]) - 1;
    for (int at = blocks.Find(kFileMark); at >= 0;) {
        const int close = blocks.Find(u"]]", at + markLength);
        if (close < 0) break;
        const CString name = blocks.Mid(at + markLength, close - at - markLength);
        const int next = blocks.Find(kFileMark, close);
        // Skips "]]" and its line break, while contentEnd leaves out the line break added after
        // the content. For "[[FILE:a.txt]]", a line break, "hi" and a line break, close is 12,
        // contentStart 16, the length 20 and contentEnd 18, which leaves "hi".
        const int contentStart = close + 4;
        const int contentEnd = (next < 0 ? blocks.GetLength() : next) - 2;
        // Equal positions mean an empty file, which is written as such; a block cut off before its
        // content has the end below the start and is skipped.
        if (IsBackedUpFile(name) && contentEnd >= contentStart)
            CIniFile::WriteTextFile(m_folder + u"/" + name, blocks.Mid(contentStart, contentEnd - contentStart), 65001);
        // After the last block next is -1, which ends the loop.
        at = next;
    }
}
