// ChooserTemplates.h: the dialog templates of the folder and file choosers
// and their controls. The player's folder chooser is template 107, the
// editor's 108; both programs' file choosers are template 120, each its own
// (the editor's holds only the single-selection list). A program registers
// the pair of its flavour in its own resources.
#pragma once

#include "ChooserHost.h"

#define IDD_BROWSE_DIR 107
#define IDD_BROWSE_DIR_EDITOR 108
#define IDD_SELECT_FILES 120

// The folder (or path) edit and the folder tree of both choosers.
#define IDC_CHOOSER_FOLDER 12450
#define IDC_CHOOSER_TREE 12451
// The file chooser's name edit, its single-selection list (the names of
// save mode, the editor's files) and its multiple-selection list (the files
// of select mode).
#define IDC_CHOOSER_NAME 15001
#define IDC_CHOOSER_NAMES 15055
#define IDC_CHOOSER_FILES 15056

// Makes the flavour's two templates part of the program's resources; later
// calls for the same flavour do nothing. A call for the other flavour (a test
// that tries both) takes the first pair out again.
void RegisterChooserTemplates(ChooserFlavour flavour);
