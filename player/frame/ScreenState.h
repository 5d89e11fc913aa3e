// ScreenState.h: the screens and skins of the frame (a base of CMainFrame):
// the screen change that waits for a modal run to end, the layout the screen
// shown was made for, and the texts of skins that could not be used.
#pragma once

#include <mutex>
#include <set>
#include <vector>

#include "kernel/CString.h"
#include "kernel/WinTypes.h"

struct ScreenState {
    int m_screenChangePending = 0;
    // The display size the screen shown was laid out for.
    WORD m_layoutWidth = 0, m_layoutHeight = 0;
    std::mutex m_skinMessagesLock;
    std::vector<CString> m_skinMessages;  // texts not shown yet
    std::set<CString> m_skinsReported;    // names told this run
};
