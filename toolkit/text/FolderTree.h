// FolderTree.h: creating a chain of folders and deleting a folder tree.
#pragma once

#include "kernel/WinTypes.h"

// Creates the folders of relativePath below baseFolder, one after the other.
// The relative path is split at "\" and "/"; empty and "." parts are
// skipped. With lastIsFile the last part names a file and is not created.
// A folder that exists already counts as created. Returns TRUE when every
// folder exists afterwards (also when there was nothing to create); FALSE at
// the first folder that cannot be created, and, before anything is created,
// for a relative path with a ".." part (names from archives and settings
// never leave the base folder).
BOOL CreateDirectories(LPCTSTR baseFolder, LPCTSTR relativePath, BOOL lastIsFile);

// Deletes the folder with everything in it: the files first, then each
// subfolder the same way, depth first, then the folder itself. Symbolic links
// are removed as links; the tree never follows one. Refuses (FALSE,
// ERROR_ACCESS_DENIED, nothing deleted) an empty or relative path, the root
// folder, and a folder that is itself a symbolic link. Returns the result of
// removing the folder itself.
BOOL DeleteTree(LPCTSTR folder);
