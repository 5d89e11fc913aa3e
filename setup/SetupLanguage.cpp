// SetupLanguage.cpp: the editor's language texts and the entries table.
#include "SetupLanguage.h"

#include <map>

#include "text/TextEncoding.h"

namespace vsetup {

namespace {

// The one set of texts, built in English on first use and overwritten in place by LoadLanguage. A
// reference from Texts() therefore stays valid and shows the new language. The built-in wording
// stands again in LoadLanguage, so a change to it has to be made in both.
LanguageTexts& MutableTexts() {
    static LanguageTexts texts = [] {
        LanguageTexts t;
        t.ok = u"OK";
        t.cancel = u"Cancel";
        t.back = u"Back";
        t.menu = u"Menu";
        t.exitSave = t.ok;
        t.exitNoSave = t.cancel;
        t.backup = u"Backup";
        t.restore = u"Restore";
        t.yes = u"Yes";
        t.no = u"No";
        t.toSubList = u"Open sub list";
        t.bold = u"Bold";
        t.italics = u"Italics";
        t.mainTitle = u"MainTitle";
        t.backEntry = u"Back";
        t.backDescription = u"to previous level";
        t.saveExit = u"Save changes and exit?";
        t.cancelExit = u"Do you really want to discard all changes?";
        t.instructions = u"Tap entry to modify";
        t.invalidDirectory = u"Invalid directory";
        t.invalidFile = u"Invalid file";
        t.network = u"Network";
        t.title = u"VellSetup";
        t.backupFailed = u"The backup could not be written.";
        t.restoreFailed = u"The settings could not be restored; they are as they were.";
        t.invalidTime = u"Invalid time!";
        t.invalidEntry = u"Invalid entry: %s";
        t.errorCaption = u"Error!";
        t.dllLoadError = u"Error loading DLL %s";
        t.exportNotFound = u"Not found!";
        return t;
    }();
    return texts;
}

// The entries table: N -> text.
std::map<long, CString>& Entries() {
    // Filled by LoadLanguageEntries and read by TranslateText; being a local static, it exists
    // from the first call on.
    static std::map<long, CString> entries;
    return entries;
}

// N of "text<N>" (digits only after "text"), or -1.
long EntryNumber(const CString& text, bool anyCase) {
    if (text.GetLength() <= 4) return -1;
    const CString head = text.Left(4);
    if (anyCase ? head.CompareNoCase(u"text") != 0 : head != u"text") return -1;
    long n = 0;
    for (int i = 4; i < text.GetLength(); ++i) {
        const TCHAR c = text[i];
        // The limit is tested before the multiplication, so n ends at 999999999 at most and fits a
        // 32-bit long.
        if (c < u'0' || c > u'9' || n > 99999999) return -1;
        n = n * 10 + (c - u'0');
    }
    return n;
}

}  // namespace

const LanguageTexts& Texts() { return MutableTexts(); }

// "/app/set.ini" with "def" gives "/app/set_def.lng". In "/app.d/set" the dot lies before the last
// slash and is kept.
CString LanguageFilePath(const CString& descriptionPath, LPCTSTR suffix) {
    CString base = descriptionPath;
    const int dot = base.ReverseFind(u'.'), slash = base.ReverseFind(u'/');
    if (dot > slash) base = base.Left(dot);  // the file name's extension only
    return base + u"_" + suffix + u".lng";
}

// An empty text counts as missing at each step, so a key left blank in the translation falls back
// to the base file and then to the built-in wording.
CString GetLanguageText(const CIniFile& language, const CIniFile& base, LPCTSTR section, LPCTSTR key,
                        LPCTSTR builtin) {
    CString text = language.GetString(section, key, u"");
    if (text.IsEmpty()) text = base.GetString(section, key, u"");
    if (text.IsEmpty()) text = builtin;
    return text;
}

// Adds to the table without clearing it, so a number already there gets the text of the file
// loaded last. file stays loaded for the caller, which reads its General section afterwards.
void LoadLanguageEntries(CIniFile& file, const CString& path, UINT codePage) {
    file.Load(path, codePage);
    const CMapStringToString* entries = file.FindSection(u"Entries");
    if (!entries) return;
    POSITION pos = entries->GetStartPosition();
    while (pos) {
        CString key, value;
        entries->GetNextAssoc(pos, key, value);
        const long n = EntryNumber(key, true);
        if (n >= 0) Entries()[n] = value;
    }
}

void LoadLanguage(const CString& descriptionPath, const CString& setupTitle) {
    // Without a slash ReverseFind gives -1, the folder is empty and locale.ini is looked for in
    // the current directory.
    const CString folder = descriptionPath.Left(descriptionPath.ReverseFind(u'/') + 1);
    CIniFile locale;
    locale.Load(folder + u"locale.ini", 0);
    CString language = locale.GetString(u"Setup", u"Language", u"en");
    // A language code names a file beside the description, never a path.
    if (language.FindOneOf(u"/\\") >= 0 || language == u"..") language = u"en";
    const UINT codePage = EncodingCodePages(locale.GetString(u"Setup", u"Encoding", u"ansi"));

    // Cleared first, or numbers missing from the new language would keep the texts of the old one.
    Entries().clear();
    CIniFile base, translation;
    // The base file has to come before the translation, whose entries replace those of the same
    // number. locale.ini's encoding applies to the translation alone; the base file is read as
    // code page 1252.
    LoadLanguageEntries(base, LanguageFilePath(descriptionPath, u"def"), 1252);
    LoadLanguageEntries(translation, LanguageFilePath(descriptionPath, language), codePage);

    LanguageTexts& t = MutableTexts();
    auto text = [&](LPCTSTR key, LPCTSTR builtin) {
        return GetLanguageText(translation, base, u"General", key, builtin);
    };
    t.ok = text(u"OK", u"OK");
    t.cancel = text(u"Cancel", u"Cancel");
    t.back = text(u"Back", u"Back");
    t.menu = text(u"Menu", u"Menu");
    // Falls back to t.ok as just loaded, so a language that translates only OK changes this button
    // too; OK and Cancel must be set before the two exit texts.
    t.exitSave = text(u"ExitSave", t.ok);
    t.exitNoSave = text(u"ExitNoSave", t.cancel);
    t.backup = text(u"Backup", u"Backup");
    t.restore = text(u"Restore", u"Restore");
    t.yes = text(u"Yes", u"Yes");
    t.no = text(u"No", u"No");
    t.toSubList = text(u"ToSubList", u"Open sub list");
    t.bold = text(u"Bold", u"Bold");
    t.italics = text(u"Italics", u"Italics");
    t.mainTitle = text(u"MainTitle", u"MainTitle");
    t.backEntry = text(u"BackEntry", u"Back");
    t.backDescription = text(u"BackDescription", u"to previous level");
    t.saveExit = text(u"SaveExit", u"Save changes and exit?");
    t.cancelExit = text(u"CancelExit", u"Do you really want to discard all changes?");
    t.instructions = text(u"Instructions", u"Tap entry to modify");
    t.invalidDirectory = text(u"InvalidDirectory", u"Invalid directory");
    t.invalidFile = text(u"InvalidFile", u"Invalid file");
    t.invalidTime = text(u"InvalidTime", u"Invalid time!");
    t.network = text(u"Network", u"Network");
    // The files' Title comes first, then the description's own title, then the fixed name.
    t.title = text(u"Title", setupTitle.IsEmpty() ? CString(u"VellSetup") : setupTitle);
    t.backupFailed = text(u"BackupFailed", u"The backup could not be written.");
    t.restoreFailed = text(u"RestoreFailed", u"The settings could not be restored; they are as they were.");
    t.invalidEntry = text(u"InvalidEntry", u"Invalid entry: %s");
    t.errorCaption = text(u"ErrorCaption", u"Error!");
    t.dllLoadError = text(u"DllLoadError", u"Error loading DLL %s");
    t.exportNotFound = text(u"ExportNotFound", u"Not found!");
}

// Only the exact lower-case "text" with a number is looked up here, though the keys in the files
// may use any case. Other text, and a number with no text or an empty one, comes back unchanged.
CString TranslateText(const CString& text) {
    const long n = EntryNumber(text, false);
    if (n < 0) return text;
    auto it = Entries().find(n);
    return it == Entries().end() || it->second.IsEmpty() ? text : it->second;
}

// A single & in a menu marks the next letter as its shortcut and is not drawn; "A & B" has to be
// passed as "A && B".
CString MenuText(const CString& text) {
    CString doubled = text;
    doubled.Replace(u"&", u"&&");
    return doubled;
}

// Replaces instead of formatting: a translation that lacks %s or holds other percent signs is no
// problem, and percent signs in value are kept literally.
CString FillIn(const CString& text, const CString& value) {
    CString filled = text;
    filled.Replace(u"%s", value);
    return filled;
}

}  // namespace vsetup
