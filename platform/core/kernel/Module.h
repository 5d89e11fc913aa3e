// Module.h: libraries loaded by name, their exports, and the program folder.
//
// A module handle (HMODULE) is the handle of the dynamic loader, so one
// library loaded twice gives the same handle and is unloaded by the last
// FreeLibrary. Libraries are opened with RTLD_NOW | RTLD_LOCAL: a plug-in's
// symbols never leak into the program or into another plug-in.
//
// The program folder is the folder of the running executable. The programs,
// the plug-ins, vellzip and vellimg and the data files all live there. The
// environment variable VELL_PROGRAM_DIR, when set, replaces it (tests point it
// at temporary folders); it is read at every call.
#pragma once

#include <string>

#include "kernel/WinTypes.h"

// An exported function as GetProcAddress returns it; cast it to its real type.
// (void (*)() converts to any function pointer type without a warning.)
typedef void (*FARPROC)();

// Loads a library and returns its handle, or NULL with GetLastError
// ERROR_MOD_NOT_FOUND.
// - A name ending in ".dll" (any case) loads the same name ending in ".so";
//   a name without any extension gets ".so" appended; other names stay.
// - A name without a leading "/" is taken relative to the program folder
//   ("vellzip.dll" -> <program folder>/vellzip.so); there is no search path.
// - Loading a library that is loaded already counts one more reference.
// - The system library's bare name "coredll.dll" (any case) gives the handle
//   of GetModuleHandle(NULL): its exports are the layer's own (UnregisterFunc1,
//   an extern "C" export of the UI library); FreeLibrary of it does nothing.
// A file that exists but cannot be loaded (a missing dependency or symbol) is
// reported with the loader's message on stderr, since nothing else would show
// why a plug-in is missing.
VELL_API HMODULE LoadLibrary(LPCTSTR lpLibFileName);
VELL_API HMODULE LoadLibraryW(LPCWSTR lpLibFileName);

// Drops one reference taken by LoadLibrary; the last one unloads the library.
// An unknown handle fails with ERROR_INVALID_HANDLE (the loader is not asked,
// so a stale handle cannot crash the program).
VELL_API BOOL FreeLibrary(HMODULE hLibModule);

// The address of an export of exactly that name defined in the module itself
// (not in the libraries it depends on), or NULL with ERROR_PROC_NOT_FOUND;
// ERROR_INVALID_HANDLE for a handle that names no loaded module. The handle of
// GetModuleHandle(NULL) looks in the program and everything loaded globally.
VELL_API FARPROC GetProcAddress(HMODULE hModule, LPCSTR lpProcName);
VELL_API FARPROC GetProcAddress(HMODULE hModule, LPCWSTR lpProcName);
VELL_API FARPROC GetProcAddressW(HMODULE hModule, LPCWSTR lpProcName);

// NULL gives the handle of the program itself. A name gives the handle of a
// library loaded through LoadLibrary under that name (resolved as LoadLibrary
// does) without counting a reference, else NULL with ERROR_MOD_NOT_FOUND.
VELL_API HMODULE GetModuleHandle(LPCTSTR lpModuleName);
VELL_API HMODULE GetModuleHandleW(LPCWSTR lpModuleName);

// The full path of a module:
// - NULL or GetModuleHandle(NULL): the program, <program folder>/<file name of
//   the executable> (so VELL_PROGRAM_DIR moves it too);
// - a library handle: the file it was loaded from;
// - a process id (as the platform allows, for the program of a window's
//   process): that process's program as it names itself, its executable's
//   file name in its program folder (the VELL_PROGRAM_DIR it was started
//   with, if any); this process's own id answers as NULL.
// Returns the length without the NUL. A path that does not fit is cut to
// nSize - 1 characters plus NUL; the result is then nSize with
// ERROR_INSUFFICIENT_BUFFER. Failure returns 0 with ERROR_INVALID_HANDLE.
VELL_API DWORD GetModuleFileName(HMODULE hModule, LPTSTR lpFilename, DWORD nSize);
VELL_API DWORD GetModuleFileNameW(HMODULE hModule, LPWSTR lpFilename, DWORD nSize);

namespace vell {

// The program folder (VELL_PROGRAM_DIR or the executable's folder), without a
// trailing "/".
VELL_API std::u16string ProgramDir();
VELL_API std::string ProgramDirUtf8();
// The path of the running executable as the loader found it (ignores VELL_PROGRAM_DIR).
VELL_API std::string ExecutablePathUtf8();
// The program of a process of the user (0: this one) by one name however its
// program folder was spelt: GetModuleFileName's path with the folder made
// absolute (a relative VELL_PROGRAM_DIR against the folder that process
// runs in) and its links followed. Empty when the process is gone. A
// program that runs once per program folder names itself by it.
VELL_API std::u16string ResolvedProgramPath(DWORD pid = 0);

// The module that holds an address (a function or a static object), or NULL.
// Works inside a plug-in's own start-up code, before LoadLibrary has returned:
// the class library finds a plug-in's own module this way.
VELL_API HMODULE ModuleFromAddress(const void* address);

}  // namespace vell
