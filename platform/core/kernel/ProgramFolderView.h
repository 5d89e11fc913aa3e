// ProgramFolderView.h: each user's writable view of the program folder.
//
// The program folder holds what ships with the programs (skins, languages,
// setup.ini, help pages) and may be read-only, or shared by several users.
// The system itself writes its lists, caches and logs beside the programs, so
// the file API maps every path in the program folder onto a view made of two
// layers:
// - the user's store, VELL_HOME/programs/<absolute path of the program
//   folder>/, where every write, created file and created folder goes;
// - the program folder itself, read where the store has no such entry.
// A read finds the user's copy first, then the shipped file; a listing shows
// the names of both (a name present in both once, the user's entry); a write
// to a shipped file first copies it into the store. A delete or a move
// removes only the user's copy: a shipped file stays (with no user copy, it
// fails with ERROR_ACCESS_DENIED), and shows again once the user's copy is
// gone.
//
// The store is never mapped again, nor a VELL_HOME kept inside the program
// folder (it is the user's own); with no usable home nothing is mapped and
// the program folder is used directly. Paths are compared as given after removing
// ".", ".." and doubled "/" (a path that reaches the program folder through
// another link is not mapped). Libraries and programs that open files
// themselves (archives, pictures, the document opener) get the mapped path
// from the layer or from these functions.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "kernel/WinTypes.h"

namespace vell {

// The user's store of the program folder (created on first use), or empty
// when there is no usable home.
VELL_API std::string UserProgramStore();
// Where a write to path lands: the user's copy of a path in the program
// folder, else path itself. Nothing is created.
VELL_API std::string UserCopyPath(const std::string& path);
// The same for a path of the system: the file a message names, so that the
// user finds the file that was written (or could not be).
VELL_API std::u16string UserCopyPath(std::u16string_view path);
// What a read of path opens: the user's copy when it exists, else path.
VELL_API std::string MapPathForRead(const std::string& path);
// The same for a path of the system: the file a message names, so that the
// user finds the file that was read (or could not be used).
VELL_API std::u16string MapPathForRead(std::u16string_view path);
// What a write to path opens: the user's copy, whose folder is made in the
// store when the folder exists in the view. With copyShipped, a shipped file
// without a user copy is copied there first (a write that changes part of
// it, or appends).
VELL_API std::string MapPathForWrite(const std::string& path, bool copyShipped = false);
// The folders a listing of folder reads, in order: the user's copy of it
// (when it exists), then folder itself.
VELL_API std::vector<std::string> ViewFolders(const std::string& folder);
// True when path is in the program folder and only the shipped entry exists
// (there is no user copy): deleting or moving it is refused.
VELL_API bool IsShippedOnly(const std::string& path);

}  // namespace vell
