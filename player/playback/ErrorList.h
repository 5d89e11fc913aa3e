// ErrorList.h: problems that arise while the player runs unattended (a file
// that cannot be opened, a list entry that is missing, a copy that fails)
// go to the application's error list instead of a message box. The user
// reads them in the error list dialog; at the end the player writes them to
// errors.txt in the program folder.
#pragma once

#include "kernel/Collections.h"
#include "kernel/WinTypes.h"

// The most texts the list keeps; the oldest goes first.
#define MAX_ERROR_ENTRIES 200

// The texts, oldest first; read and changed under g_errorMutex (the
// application shows them as its m_errors).
CStringArray& ErrorTexts();
// Appends a text; any thread.
void AddError(LPCTSTR text);
// Empties the list; any thread.
void ClearErrors();
// Writes the list to path (errors.txt in the program folder: each text and
// "\n", valid UTF-8 with its mark: a name's bytes that are no UTF-8 show as
// U+FFFD), replacing the file.
void WriteErrorFile(const CString& path);
