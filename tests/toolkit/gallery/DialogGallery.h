// DialogGallery.h: the dialogs of the toolkit gallery: the skinned choice
// dialog over a skinned frame (--select-list) and the folder tree
// (--folder-tree). Each runs until the user is done, or, with a screenshot
// path, saves the screen once the dialog shows and ends.
#pragma once

#include "skincontrols/SkinApp.h"

// The choice dialog, the frame skinned with skin (a .vps or .vpz file; null:
// the built-in skin). FALSE when the screenshot could not be saved.
BOOL RunSelectListGallery(CSkinApp& app, const char* skin, const char* screenshot);
// The folder tree opened at folder, with playlist files.
BOOL RunFolderTreeGallery(CSkinApp& app, const char* folder, const char* screenshot);
