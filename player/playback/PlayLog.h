// PlayLog.h: the played-tracks log. After each successful start the player
// writes one record made from Log\Contents: %track%, %album%, %artist%,
// %year%, %number% and %file% take the track's texts, and a placeholder in a
// group "{...}" takes the group with it when its text is empty; then the
// time fields (%H% %h% %i% %s% %A% %a% %d% %m% %Y% %y% %w%) and "&&" for "&".
// Log\Mode 0 appends each record and "\r\n"; other modes keep only the last.
// The file is valid UTF-8 (a name's bytes that are no UTF-8 show as U+FFFD);
// its mark is written when the file is created.
#pragma once

#include "kernel/CString.h"
#include "kernel/Time.h"

struct PlayLogTexts {
    CString track;
    CString album;
    CString artist;
    CString year;    // without the skin's prefix
    CString number;  // without the skin's prefix
    CString file;    // the entry's path
};

// The record for a template, the track's texts and a time (the caller's
// local time).
CString ExpandPlayLog(const CString& templ, const PlayLogTexts& texts, const SYSTEMTIME& time);
// Writes a record to the log file by the mode; FALSE when it cannot be written.
BOOL WritePlayLog(LPCTSTR path, const CString& record, int mode);
