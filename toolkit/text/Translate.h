// Translate.h: the texts the player shows, in the language the user chose.
//
// Every text is asked for by its numeric string id through Translate. The
// built-in texts (English) are the program's string table, registered with
// SetStringTable at start-up; a language file can replace any of them.
// LoadLanguage reads the chosen language from locale.ini in the program
// folder and that language's file player_<code>.lng, and fills the
// translation table by the program's table of key names to string ids,
// registered with SetLanguageKeys. The tables belong to the program.
// Translate may be called from any thread, also while LoadLanguage refills
// the table.
#pragma once

#include <cstddef>

#include "kernel/Array.h"
#include "kernel/CString.h"
#include "kernel/WinTypes.h"

class CIniMap;

// The text of an unknown id.
#define MISSING_TRANSLATION_TEXT u"missing translation!"

// One text of a program's string table.
struct StringTableEntry {
    UINT id;
    LPCTSTR text;
};

// One row of the key table: the key name in section [Translations] of the
// language file and the string id it translates.
struct LanguageKey {
    LPCTSTR key;
    UINT id;
};

// Registers the built-in texts (the entries must live for the program's
// lifetime; a later call replaces the table; null/0 removes it).
void SetStringTable(const StringTableEntry* entries, size_t count);

// Registers the key table LoadLanguage reads, in its order, and the key it
// reads after all of them (null for none). Like the string table, the
// entries must live for the program's lifetime; a later call replaces them.
void SetLanguageKeys(const LanguageKey* keys, size_t count, const LanguageKey* lateKey);

// The built-in text of id, FALSE (out empty) when there is none. It has the
// shape of CString's LoadString hook, so a program may install it there.
BOOL LoadBuiltinString(UINT nID, CString& out);

// The text of id: the translation, else the built-in text, else what
// CString::LoadString finds (a LoadString hook must not call Translate), else
// "missing translation!". Never fails.
CString Translate(UINT nID);

// Reads <program folder>/locale.ini (code page 0): [Player] Language (default
// "en"; a code holding a path separator is not a file name and counts as
// "en") and [Player] Encoding (default "ansi", through EncodingCodePages).
// Then reads <program folder>/player_<language>.lng with that code page into
// the same store (when it cannot be read, the store keeps locale.ini's
// entries), empties the translation table and fills it from [Translations]
// by the key table, in its order; finally the late key, when present, gives
// the text of its id.
// The player formats many texts (Format(Translate(id), ...)) with the
// arguments its built-in text takes, so a translation whose conversions
// differ from the built-in text's (in count, kind or order, as
// vell::FormatArgumentKinds reads them) is left out and the built-in text
// stands; its key goes to refusedKeys when given (each key once).
void LoadLanguage(CStringArray* refusedKeys = nullptr);

// Looks key up in section Translations of store (with its fall-back to
// section DEFAULT); a non-empty value, with every "^NL^" turned into a line
// feed, becomes the translation of id, replacing an earlier one, when it
// takes the built-in text's values (as in LoadLanguage).
void LoadLanguageKey(UINT nID, const CIniMap& store, LPCTSTR key);

// The language code and the code page of the language files chosen by the
// last LoadLanguage ("en" and 0 before it).
CString GetLanguageCode();
UINT GetLanguageCodePage();

// Reads <program folder>/skins_<language>.lng with the language files' code
// page into store: one section per skin, key = a text of the skin
// description, value = its translation. FALSE when it cannot be read.
BOOL LoadSkinLanguage(CIniMap& store);
