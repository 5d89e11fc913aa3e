// ToolkitResources.h: the resources the toolkit's controls and dialogs use:
// the message box's dialog template (125) and its five icons (200 to 204,
// picture files next to the program).
//
// A static registration inside the toolkit's library would be dropped by the
// linker, so a program that uses them registers them once, explicitly.
#pragma once

// The message box's template and its controls.
#define IDD_MESSAGE_BOX 125
#define IDC_MESSAGE_LABEL 12200
#define IDC_MESSAGE_EDIT 12201
#define IDC_MESSAGE_ICON 12202

// Adds the toolkit's tables to the program's resources; later calls do nothing.
void RegisterToolkitResources();
