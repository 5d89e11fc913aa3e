// SplitString.h: cutting a text into its parts at one separator character.
#pragma once

#include "kernel/Collections.h"
#include "kernel/CString.h"
#include "kernel/WinTypes.h"

// Empties out, then appends every part of text between separators: empty
// parts count too (two adjacent separators give an empty part, a separator at
// the end a final empty part, the empty text one empty part). With trim each
// part loses white space on both sides. Returns the number of parts.
int SplitString(const CString& text, TCHAR separator, CStringArray& out, BOOL trim);
