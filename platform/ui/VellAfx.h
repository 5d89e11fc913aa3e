// VellAfx.h: the class library in one include: application, frames,
// documents, dialogs, property sheets, data exchange, drawing wrappers,
// menus, message boxes, the file chooser, resources and automation.
#pragma once

#include "VellCore.h"
#include "VellUi.h"

#include "CmdTarget.h"
#include "CmdUI.h"
#include "Com.h"
#include "CommandLineInfo.h"
#include "DataExchange.h"
#include "Dc.h"
#include "Dialog.h"
#include "DocTemplate.h"
#include "Document.h"
#include "FileDialog.h"
#include "FrameWnd.h"
#include "GdiObjects.h"
#include "Menu.h"
#include "MessageBox.h"
#include "ModuleState.h"
#include "OleObjectFactory.h"
#include "PropertyPage.h"
#include "PropertySheet.h"
#include "Rect.h"
#include "Resources.h"
#include "SingleDocTemplate.h"
#include "WinApp.h"
#include "WinDialog.h"
#include "WinMenu.h"
#include "WinThread.h"
#include "Wnd.h"
