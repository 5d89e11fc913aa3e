// PlayerStrings.h: the player's string table, the English texts that every
// string id shows until a language file replaces them, and the key table of
// its language files.
#pragma once

#include <cstddef>

#include "text/Translate.h"

// The table itself (one entry per id).
const StringTableEntry* GetPlayerStrings(size_t& count);

// The key table in registration order, and the key read after all of them.
const LanguageKey* GetLanguageKeys(size_t& count);
const LanguageKey* GetLateLanguageKey();

// Makes the string table the built-in texts of Translate (SetStringTable) and
// the key table the one LoadLanguage reads (SetLanguageKeys); the player
// calls it once at start-up, before the first Translate.
void RegisterPlayerStrings();
