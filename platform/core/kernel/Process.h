// Process.h: starting programs and opening documents.
//
// Programs are started with an argument vector, never through a shell.
//
// Command lines. The platform hands a program its command line as one string
// (WinMain's lpCmdLine). Here a child receives it as argv[1..], split by the
// platform's rules (SplitCommandLine below), and our own programs rebuild the
// one string from argv with CommandLineFromArgs, which quotes so that
// splitting again gives the same arguments. A path in quotes therefore
// arrives as a path in quotes, and a program started from a Linux shell sees
// the same command line as one started by CreateProcess.
//
// Process handles are waitable (WaitForSingleObject and friends): they are
// signalled when the child has ended. Children are reaped by the layer.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "kernel/WinTypes.h"

// Security attributes are not supported; callers pass NULL.
typedef struct _SECURITY_ATTRIBUTES SECURITY_ATTRIBUTES, *LPSECURITY_ATTRIBUTES;

// Accepted and ignored: the programs have no console and no start-up window position.
typedef struct _STARTUPINFOW {
    DWORD cb;
    LPWSTR lpReserved;
    LPWSTR lpDesktop;
    LPWSTR lpTitle;
    DWORD dwX, dwY, dwXSize, dwYSize;
    DWORD dwXCountChars, dwYCountChars, dwFillAttribute;
    DWORD dwFlags;
    WORD wShowWindow;
    WORD cbReserved2;
    LPBYTE lpReserved2;
    HANDLE hStdInput, hStdOutput, hStdError;
} STARTUPINFOW, STARTUPINFO, *LPSTARTUPINFOW, *LPSTARTUPINFO;

typedef struct _PROCESS_INFORMATION {
    HANDLE hProcess;    // waitable; close with CloseHandle
    HANDLE hThread;     // a second handle to the same process (its main thread ends with it)
    DWORD dwProcessId;  // the Linux process id
    DWORD dwThreadId;   // the same id: the main thread's id is the process id
} PROCESS_INFORMATION, *LPPROCESS_INFORMATION;

#ifndef STILL_ACTIVE
#define STILL_ACTIVE 259
#endif

// Starts a program.
// - lpApplicationName names the program; lpCommandLine (may be NULL) holds
//   its arguments, split by SplitCommandLine. Without lpApplicationName the
//   first argument of lpCommandLine is the program.
// - ".exe" at the end (any case) is dropped: "VellSetup.exe" starts
//   "VellSetup". A name with a "/" is a path (relative paths are taken from the
//   program folder); a bare name is looked up in the program folder first
//   (VellSetup, VPNotify, Parlo), then on PATH.
// - "iexplore.exe", when no such program exists, is the platform's web
//   browser: its command line (a page path, optionally "#anchor", or a URL)
//   is opened as ShellExecuteEx opens a document (the process is the
//   document handler, ERROR_NO_ASSOCIATION when there is none).
// - lpCurrentDirectory, when given, is the child's working folder. Security
//   attributes, handle inheritance, creation flags, the environment block and
//   the start-up record are ignored: the child inherits the environment and
//   the standard streams, and no other file descriptor.
// Fails with ERROR_FILE_NOT_FOUND when no program is found, or with the
// error of the start (ERROR_ACCESS_DENIED, ERROR_BAD_FORMAT).
VELL_API BOOL CreateProcess(LPCWSTR lpApplicationName, LPWSTR lpCommandLine,
                            LPSECURITY_ATTRIBUTES lpProcessAttributes, LPSECURITY_ATTRIBUTES lpThreadAttributes,
                            BOOL bInheritHandles, DWORD dwCreationFlags, LPVOID lpEnvironment,
                            LPCWSTR lpCurrentDirectory, LPSTARTUPINFOW lpStartupInfo,
                            LPPROCESS_INFORMATION lpProcessInformation);
VELL_API BOOL CreateProcessW(LPCWSTR lpApplicationName, LPWSTR lpCommandLine,
                             LPSECURITY_ATTRIBUTES lpProcessAttributes, LPSECURITY_ATTRIBUTES lpThreadAttributes,
                             BOOL bInheritHandles, DWORD dwCreationFlags, LPVOID lpEnvironment,
                             LPCWSTR lpCurrentDirectory, LPSTARTUPINFOW lpStartupInfo,
                             LPPROCESS_INFORMATION lpProcessInformation);

// STILL_ACTIVE while the process runs, then its exit status; a process ended
// by a signal reports 128 + the signal number.
VELL_API BOOL GetExitCodeProcess(HANDLE hProcess, LPDWORD lpExitCode);

// Ends the calling process at once with uExitCode: nothing more of the
// program runs (no destructors, no exit handlers), and no thread is waited
// for; what it wrote to files and the registry so far stays written.
VELL_API void ExitProcess(UINT uExitCode);

// ---- ShellExecuteEx ---------------------------------------------------------

#define SEE_MASK_NOCLOSEPROCESS 0x00000040
#define SEE_MASK_FLAG_NO_UI 0x00000400

#define SE_ERR_FNF 2
#define SE_ERR_ACCESSDENIED 5
#define SE_ERR_NOASSOC 31

#ifndef ERROR_NO_ASSOCIATION
#define ERROR_NO_ASSOCIATION 1155L
#endif

typedef struct _SHELLEXECUTEINFOW {
    DWORD cbSize;
    ULONG fMask;
    HWND hwnd;
    LPCWSTR lpVerb;
    LPCWSTR lpFile;
    LPCWSTR lpParameters;
    LPCWSTR lpDirectory;
    int nShow;
    HINSTANCE hInstApp;   // out: a value above 32 on success, an SE_ERR_ code on failure
    LPVOID lpIDList;
    LPCWSTR lpClass;
    HKEY hkeyClass;
    DWORD dwHotKey;
    HANDLE hIcon;
    HANDLE hProcess;      // out with SEE_MASK_NOCLOSEPROCESS, else NULL
} SHELLEXECUTEINFOW, SHELLEXECUTEINFO, *LPSHELLEXECUTEINFOW, *LPSHELLEXECUTEINFO;

// Opens lpFile with the verb "open" (or NULL); other verbs fail with
// ERROR_NOT_SUPPORTED.
// - An http, https or file URL opens in the desktop's handler (xdg-open).
// - A program (found as CreateProcess finds it) is started with lpParameters
//   as its command line and lpDirectory as its working folder.
// - Any other existing file or folder opens in the desktop's handler as a
//   file:// URL. A path that does not exist but ends in "#anchor" after an
//   existing file (a help page and its anchor) keeps the anchor in the URL.
//   Relative paths are taken from lpDirectory, else from the program folder.
// The handler is the program named by VELL_OPEN_COMMAND, else xdg-open on
// PATH; it receives the URL as its one argument. A missing file fails with
// ERROR_FILE_NOT_FOUND, a missing handler with ERROR_NO_ASSOCIATION
// (hInstApp SE_ERR_NOASSOC). The start succeeds once the handler runs; a
// handler that then fails (no browser behind it) tells it by its exit status:
// watch the process (SEE_MASK_NOCLOSEPROCESS, PostOnProcessExit). nShow and
// hwnd are ignored.
VELL_API BOOL ShellExecuteEx(LPSHELLEXECUTEINFOW lpExecInfo);
VELL_API BOOL ShellExecuteExW(LPSHELLEXECUTEINFOW lpExecInfo);

namespace vell {

// Splits a command line by the platform's rules: blanks and tabs separate
// arguments; double quotes group (and are removed); inside quotes, two double
// quotes give one; 2n backslashes before a double quote give n backslashes
// and the quote groups, 2n+1 give n backslashes and a literal quote;
// backslashes elsewhere are literal.
VELL_API std::vector<std::u16string> SplitCommandLine(std::u16string_view commandLine);
// Joins arguments so that SplitCommandLine gives them back: arguments that
// are empty or hold blanks, tabs or quotes are quoted and escaped; with
// quoteEach every argument is quoted.
VELL_API std::u16string JoinCommandLine(const std::vector<std::u16string>& args, bool quoteEach = false);
// The command line of this program, from main's arguments (argv[1..], UTF-8).
VELL_API std::u16string CommandLineFromArgs(int argc, char** argv);

// Posts msg to hWnd when the process ends, wParam its exit status (as
// GetExitCodeProcess tells it), lParam as given: from the layer's thread that
// waits for the child, or at once when it has ended already. The caller never
// waits for a process that may take long (a document handler that runs the
// browser itself). FALSE with ERROR_INVALID_HANDLE for a handle that is no
// process.
VELL_API BOOL PostOnProcessExit(HANDLE hProcess, HWND hWnd, UINT msg, LPARAM lParam);

// A local path as a file:// URL (percent-encoded), with an optional anchor
// appended as "#anchor".
VELL_API std::string FileUrl(const std::string& path, const std::string& anchor = std::string());

}  // namespace vell
