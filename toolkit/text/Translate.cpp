// Translate.cpp: the translation table, the built-in string table and LoadLanguage.
#include "text/Translate.h"

#include <mutex>
#include <shared_mutex>
#include <unordered_map>

#include "kernel/CodePages.h"
#include "text/IniMap.h"
#include "kernel/Module.h"
#include "kernel/WideFormat.h"
#include "text/TextEncoding.h"

namespace {

struct State {
    std::shared_mutex lock;
    std::unordered_map<UINT, CString> translations;
    std::unordered_map<UINT, LPCTSTR> builtin;
    const LanguageKey* keys = nullptr;
    size_t keyCount = 0;
    const LanguageKey* lateKey = nullptr;
    CString language = CString(u"en");
    UINT codePage = 0;
};

State& S() {
    static State* s = new State;  // lives past static destruction: other threads may still translate
    return *s;
}

// A language code names files in the program folder; one that could reach
// elsewhere is not a language.
bool IsUsableLanguage(const CString& code) {
    return !code.IsEmpty() && code.FindOneOf(u"/\\") < 0 && code != u"." && code != u"..";
}

// The translation a store holds for key, if any.
bool TranslationText(const CIniMap& store, LPCTSTR key, CString& text) {
    text = store.GetString(u"Translations", key);
    if (text.IsEmpty()) return false;
    text.Replace(u"^NL^", u"\n");
    return true;
}

CString ProgramFile(const CString& name) {
    CString path(vell::ProgramDir());
    path += u'/';
    path += name;
    return path;
}

}  // namespace

void SetStringTable(const StringTableEntry* entries, size_t count) {
    std::unordered_map<UINT, LPCTSTR> table;
    for (size_t i = 0; entries && i < count; ++i)
        table.emplace(entries[i].id, entries[i].text);  // the first text of an id wins
    State& s = S();
    std::unique_lock<std::shared_mutex> g(s.lock);
    s.builtin.swap(table);
}

void SetLanguageKeys(const LanguageKey* keys, size_t count, const LanguageKey* lateKey) {
    State& s = S();
    std::unique_lock<std::shared_mutex> g(s.lock);
    s.keys = keys;
    s.keyCount = keys ? count : 0;
    s.lateKey = lateKey;
}

BOOL LoadBuiltinString(UINT nID, CString& out) {
    State& s = S();
    std::shared_lock<std::shared_mutex> g(s.lock);
    auto it = s.builtin.find(nID);
    if (it == s.builtin.end() || !it->second) {
        out.Empty();
        return FALSE;
    }
    out = it->second;
    return TRUE;
}

namespace {

// What Translate gives for an id without a translation.
CString BuiltinText(UINT nID) {
    CString text;
    if (LoadBuiltinString(nID, text)) return text;
    if (text.LoadString(nID)) return text;
    return CString(MISSING_TRANSLATION_TEXT);
}

// May text stand in for id's built-in text as a format: does it take the same values?
bool TakesBuiltinValues(UINT nID, const CString& text) {
    return vell::FormatArgumentKinds(text) == vell::FormatArgumentKinds(BuiltinText(nID));
}

}  // namespace

CString Translate(UINT nID) {
    {
        State& s = S();
        std::shared_lock<std::shared_mutex> g(s.lock);
        auto it = s.translations.find(nID);
        if (it != s.translations.end()) return it->second;
    }
    return BuiltinText(nID);
}

void LoadLanguageKey(UINT nID, const CIniMap& store, LPCTSTR key) {
    CString text;
    if (!TranslationText(store, key, text) || !TakesBuiltinValues(nID, text)) return;
    State& s = S();
    std::unique_lock<std::shared_mutex> g(s.lock);
    s.translations[nID] = text;
}

void LoadLanguage(CStringArray* refusedKeys) {
    CIniMap store;
    store.Load(ProgramFile(CString(u"locale.ini")), CP_ACP);
    CString language = store.GetString(u"Player", u"Language", u"en");
    if (!IsUsableLanguage(language)) language = u"en";
    UINT codePage = EncodingCodePages(store.GetString(u"Player", u"Encoding", u"ansi"));
    const LanguageKey* keys;
    size_t keyCount;
    const LanguageKey* lateKey;
    {
        State& s = S();
        std::unique_lock<std::shared_mutex> g(s.lock);
        s.language = language;
        s.codePage = codePage;
        keys = s.keys;
        keyCount = s.keyCount;
        lateKey = s.lateKey;
    }
    store.Load(ProgramFile(CString(u"player_") + language + u".lng"), codePage);

    // Fill a new table and swap it in, so Translate never sees a half-filled one.
    std::unordered_map<UINT, CString> fresh;
    auto take = [&](UINT id, LPCTSTR key) {
        CString text;
        if (!TranslationText(store, key, text)) return;
        if (TakesBuiltinValues(id, text)) {
            fresh[id] = text;
            return;
        }
        if (!refusedKeys) return;
        for (int i = 0; i < refusedKeys->GetSize(); ++i)
            if (refusedKeys->GetAt(i) == key) return;
        refusedKeys->Add(key);
    };
    for (size_t i = 0; i < keyCount; ++i) take(keys[i].id, keys[i].key);
    if (lateKey) take(lateKey->id, lateKey->key);
    State& s = S();
    std::unique_lock<std::shared_mutex> g(s.lock);
    s.translations.swap(fresh);
}

CString GetLanguageCode() {
    State& s = S();
    std::shared_lock<std::shared_mutex> g(s.lock);
    return s.language;
}

UINT GetLanguageCodePage() {
    State& s = S();
    std::shared_lock<std::shared_mutex> g(s.lock);
    return s.codePage;
}

BOOL LoadSkinLanguage(CIniMap& store) {
    return store.Load(ProgramFile(CString(u"skins_") + GetLanguageCode() + u".lng"), GetLanguageCodePage());
}
