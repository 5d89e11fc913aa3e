// FrameModelStandIns.cpp: TEMPORARY, until the playlist model lands.
#include "EngineApi.h"
#include "frame/MainFrame.h"
#include "VellPlayerApp.h"

void CMainFrame::ListEntriesSorted(int, int first, int last, BOOL toNextList) { ListEntries(0, first, last, toNextList); }
void CMainFrame::ListEntriesShuffled(int first, int last) { ListEntries(0, first, last, FALSE); }
// Shortens an audio file's path in place to its bare name, so "/Music/01.Intro.mp3" becomes
// "01.Intro"; text of another class is left as it came.
void CMainFrame::MakeEntryLabel(CString& text, CSoundEngine**) {
    if (theApp.ClassifyPath(text, ClassifyByName) != PathAudioFile) return;
    int slash = text.ReverseFind(u'/');
    // Without a slash ReverseFind gives -1, so Mid(0) keeps the whole text.
    text = text.Mid(slash + 1);
    int dot = text.ReverseFind(u'.');
    if (dot >= 0) text = text.Left(dot);
}
