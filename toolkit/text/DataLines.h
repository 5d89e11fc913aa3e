// DataLines.h: the data lists of the program folder (presets, streams,
// bookmarks, the Open dialog's sources): one entry per line, its fields
// separated by TAB.
#pragma once

#include "text/SplitString.h"
#include "text/TextFile.h"

// Calls visit(fields) for each line of the file cut at TAB (with trim, each
// field loses white space on both sides, a CR included); FALSE when the file
// cannot be read. The file is read in the ANSI code page unless its
// byte-order mark names another.
template <class F>
BOOL ForEachDataLine(LPCTSTR path, BOOL trim, F&& visit) {
    CString text;
    if (!ReadTextFile(path, text, 0)) return FALSE;
    CStringArray lines, fields;
    SplitString(text, u'\n', lines, FALSE);
    for (int i = 0; i < lines.GetSize(); ++i) {
        SplitString(lines[i], u'\t', fields, trim);
        visit(fields);
    }
    return TRUE;
}
