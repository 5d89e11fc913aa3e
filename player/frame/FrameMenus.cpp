// FrameMenus.cpp: the frame's menus, the states of its controls and its
// labels.
//
// For now there are no menus, and the controls keep the commands and states
// the skin gave them.
#include "frame/MainFrame.h"
#include "PlayerMessages.h"

void CMainFrame::BuildMenus() {}
void CMainFrame::CreateMenuBar() {}
void CMainFrame::DestroyMenus() {}
void CMainFrame::UpdateControlStates() {}
void CMainFrame::UpdateSleepLabel() {}
void CMainFrame::UpdateVolumeLabel() {}
void CMainFrame::UpdatePreampLabel() {}
void CMainFrame::SetOpenButtonCommands() {}
void CMainFrame::WireControls() {}
UINT CMainFrame::GetOpenButtonCommand() const { return ID_OPEN; }
void CMainFrame::OnTogglePositionDisplay() {}
