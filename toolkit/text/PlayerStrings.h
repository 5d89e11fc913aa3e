// PlayerStrings.h: the player's string table, the English texts that every
// string id shows until a language file replaces them.
#pragma once

#include <cstddef>

#include "text/Translate.h"

// The table itself (one entry per id).
const StringTableEntry* GetPlayerStrings(size_t& count);

// Makes the table the built-in texts of Translate (SetStringTable); the
// player calls it once at start-up, before the first Translate.
void RegisterPlayerStrings();
