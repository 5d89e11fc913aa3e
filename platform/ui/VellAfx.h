// VellAfx.h: the class library in one include: application, frames,
// documents, dialogs, property sheets, data exchange, drawing wrappers,
// menus, message boxes, the file chooser, resources and automation.
#pragma once

#include "VellCore.h"
#include "VellUi.h"

#include "afx/CmdTarget.h"
#include "afx/CmdUI.h"
#include "com/Com.h"
#include "afx/CommandLineInfo.h"
#include "afx/DataExchange.h"
#include "afx/Dc.h"
#include "afx/Dialog.h"
#include "afx/DocTemplate.h"
#include "afx/Document.h"
#include "afx/FileDialog.h"
#include "afx/FrameWnd.h"
#include "afx/GdiObjects.h"
#include "afx/Menu.h"
#include "controls/MessageBox.h"
#include "afx/ModuleState.h"
#include "com/OleObjectFactory.h"
#include "afx/PropertyPage.h"
#include "afx/PropertySheet.h"
#include "afx/Rect.h"
#include "afx/Resources.h"
#include "afx/SingleDocTemplate.h"
#include "afx/WinApp.h"
#include "controls/WinDialog.h"
#include "controls/WinMenu.h"
#include "afx/WinThread.h"
#include "afx/Wnd.h"
