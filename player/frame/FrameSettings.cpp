// FrameSettings.cpp: the frame's side of the settings. A load reads a fresh
// record (CVellPlayerApp::ReadSettings) and makes it the application's, on
// the UI thread; the frame then hands every object it owns the part it
// reads, as a record of its own: one replaced under the object's lock, or an
// immutable snapshot swapped whole. No object reads the application's copy.
#include "frame/MainFrame.h"
#include "VellPlayerApp.h"

void CMainFrame::LoadSettings() {
    theApp.LoadSettings();
    HandOutSettings();
}

void CMainFrame::HandOutSettings() {
    const PlayerSettings& settings = theApp;
    m_playlist.SetSettings(settings);
}
