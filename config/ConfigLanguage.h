// ConfigLanguage.h: the plug-in's texts and text files. It shows the
// settings editor's language (locale.ini and setup_<language>.lng of the
// module folder), by numeric id, with its own string table as the built-in
// texts. These live in namespace vpconfig: the toolkit it links for CIniMap
// and the text files has namesakes for the player's texts.
#pragma once

#include "VellAfx.h"

class CIniMap;

namespace vpconfig {

// The translation of id, else the built-in text loaded for it, else
// "missing translation!" (also for an id outside the key table).
CString Translate(UINT id);
// Reads locale.ini ([Setup] Language and Encoding) and the editor's language
// file, then loads every key of the key table.
void LoadLanguage();
// [General] key of store (or its DEFAULT fall-back); when empty, the
// built-in text of id. Either way id gets an entry.
void LoadLanguageKey(UINT id, const CIniMap& store, LPCTSTR key);

// A translated pattern with its "%d" replaced by number (the pattern comes
// from the language file and is never used as a format).
CString FormatNumber(const CString& pattern, int number);

// Reads a text file; a path beginning "http:" or "ftp:" is refused.
BOOL ReadText(LPCTSTR path, CString& out, UINT codePage);
// Reads a file through ReadText into store. FALSE when it cannot be read.
BOOL LoadIniMap(CIniMap& store, LPCTSTR path, UINT codePage);

}  // namespace vpconfig
