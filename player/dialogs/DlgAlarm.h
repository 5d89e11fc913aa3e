// DlgAlarm.h: the alarm clock and sleep timer dialog. On OK it has set the
// application's sleep-timer minutes (theApp.m_autoSwitchOff: above 0 a
// countdown, 0 switch off now, -1 off) and tells the frame whether the
// alarm schedule changed.
#pragma once

#include "dialogs/StandInDialogs.h"

class CWnd;

class CDlgAlarm {
public:
    explicit CDlgAlarm(CWnd* parent) : m_parent(parent) {}
    int DoModal() { return CStandInDialogs::Run(*this); }
    BOOL m_scheduleChanged = FALSE;
    CWnd* m_parent;
};
