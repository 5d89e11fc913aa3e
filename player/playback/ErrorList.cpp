// ErrorList.cpp: the application's error list under g_errorMutex.
#include "playback/ErrorList.h"

#include "PlayerGlobals.h"
#include "text/TextFile.h"
#include "VellPlayerApp.h"

void AddError(LPCTSTR text) {
    CSingleLock lock(&g_errorMutex, TRUE);
    if (theApp.m_errors.GetSize() >= MAX_ERROR_ENTRIES) theApp.m_errors.RemoveAt(0);
    theApp.m_errors.Add(text ? text : u"");
}

void ClearErrors() {
    CSingleLock lock(&g_errorMutex, TRUE);
    theApp.m_errors.RemoveAll();
}

void WriteErrorFile() {
    CString text;
    {
        CSingleLock lock(&g_errorMutex, TRUE);
        for (int i = 0; i < theApp.m_errors.GetSize(); ++i) text += theApp.m_errors[i] + u"\n";
    }
    // UTF-8 with its mark in place of the ANSI code page: no character is lost.
    WriteTextFile(CVellPlayerApp::GetProgramFilePath(u"errors.txt"), text, FALSE, 65001);
}
