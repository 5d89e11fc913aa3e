// FrameProbe.h: the tests' one way to the frame's private state (CMainFrame
// names FrameProbe its friend): the fields a test sets up or checks where no
// finger and no public accessor reaches, by reference. Use:
//   Probe(frame).DisplayState() = 5;
#pragma once

#include "frame/MainFrame.h"

struct FrameProbe {
    CMainFrame& f;

    CPreCopier& PreCopier() { return f.m_preCopier; }
    // The settings the monitor reads, as it would take them now.
    std::shared_ptr<const MonitorSettings> MonitorRecord() { return f.m_monitorSettings.Get(); }
    // The monitor's start of the background copy, as its seventh pass makes it.
    void StartPreCopy() { f.StartPreCopy(); }
    WORD& BusyLevel() { return f.m_busyLevel; }
    const CString& CommandLineItem() { return f.m_opener.CommandLineItem(); }
    CItemOpener& Opener() { return f.m_opener; }
    ::SkipMode& SkipMode() { return f.m_skipMode; }
    int& ListChoiceTimer() { return f.m_listChoiceTimer; }
    int& WakeTimer() { return f.m_wakeTimer; }
    // The screens (ScreenState).
    int& ScreenChangePending() { return f.m_screenChangePending; }
    WORD& LayoutWidth() { return f.m_layoutWidth; }
    WORD& LayoutHeight() { return f.m_layoutHeight; }
    // The buttons, pen and display (ButtonPenState).
    std::atomic<int>& DisplayState() { return f.m_displayState; }
    int& LongPressDone() { return f.m_longPressDone; }
    ScreenKind& OnTopMode() { return f.m_onTopMode; }
    UINT& RepeatCommand() { return f.m_repeatCommand; }
    int& RepeatTimer() { return f.m_repeatTimer; }
    int& ScreenTimer() { return f.m_screenTimer; }
    // The hardware keys (keys/HardwareKeys.h).
    CHardwareKeys& Keys() { return f.m_keys; }
    // The menus (menus/PlayerMenus.h) and the menu bar.
    CPlayerMenus& Menus() { return f.m_menus; }
    CCeCommandBar& CommandBar() { return f.m_commandBar; }
    HMENU& MainMenu() { return f.m_menus.m_mainMenu; }
    HMENU& ControlMenu() { return f.m_menus.m_controlMenu; }
    HMENU& TrayMenu() { return f.m_menus.m_trayMenu; }
    HMENU& ListMenu() { return f.m_menus.m_listMenu; }
    HMENU& PlaylistMenu() { return f.m_menus.m_playlistMenu; }
    HMENU& OpenDataMenu() { return f.m_menus.m_openDataMenu; }
    HMENU& DisplayMenu() { return f.m_menus.m_displayMenu; }
    HMENU& SortMenu() { return f.m_menus.m_sortMenu; }
    HMENU& LabelsMenu() { return f.m_menus.m_labelsMenu; }
    HMENU& PlaybackMenu() { return f.m_menus.m_playbackMenu; }
    HMENU& SettingsMenu() { return f.m_menus.m_settingsMenu; }
    int& MenuLoopLevel() { return f.m_menus.m_loopLevel; }
    std::atomic<int>& MenuRebuildPending() { return f.m_menus.m_rebuildPending; }
};

inline FrameProbe Probe(CMainFrame* frame) { return {*frame}; }
inline FrameProbe Probe(CMainFrame& frame) { return {frame}; }
