// ErrorList.cpp: the error list's texts under g_errorMutex.
#include "playback/ErrorList.h"

#include "PlayerGlobals.h"
#include "text/TextFile.h"

CStringArray& ErrorTexts() {
    static CStringArray texts;
    return texts;
}

void AddError(LPCTSTR text) {
    CSingleLock lock(&g_errorMutex, TRUE);
    CStringArray& texts = ErrorTexts();
    if (texts.GetSize() >= MAX_ERROR_ENTRIES) texts.RemoveAt(0);
    texts.Add(text ? text : u"");
}

void ClearErrors() {
    CSingleLock lock(&g_errorMutex, TRUE);
    ErrorTexts().RemoveAll();
}

void WriteErrorFile(const CString& path) {
    CString text;
    {
        CSingleLock lock(&g_errorMutex, TRUE);
        const CStringArray& texts = ErrorTexts();
        for (int i = 0; i < texts.GetSize(); ++i) text += texts[i] + u"\n";
    }
    // UTF-8 with its mark in place of the ANSI code page: no character is
    // lost. It is read by people, so a name's stray bytes show as U+FFFD.
    WriteTextFile(path, text, FALSE, CP_UTF8_STRICT);
}
