// FrameOpenStandIns.cpp: stand-ins for what the Open dialog calls of the
// playlist and favorites code until that code lands: sorting keeps the
// paths' order by name, the audiobook marks are not written and the current
// favorite is not selected again.
#include <algorithm>
#include <vector>

#include "frame/MainFrame.h"

void CMainFrame::ComputeSortOrder(int, int first, int last, CStringArray* paths, CStringArray*, CDWordArray* order) {
    if (last < 0) last = paths->GetSize();
    std::vector<int> indexes;
    for (int i = first; i < last; ++i) indexes.push_back(i);
    std::stable_sort(indexes.begin(), indexes.end(),
                     [&](int a, int b) { return (*paths)[a].CompareNoCase((*paths)[b]) < 0; });
    order->RemoveAll();
    for (int i : indexes) order->Add((DWORD)i);
}

void CMainFrame::WriteAudiobookMarks() {}

BOOL CMainFrame::SelectCurrentFavorite(BOOL) { return FALSE; }
