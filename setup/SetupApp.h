// SetupApp.h: CSetupApp, the settings editor's application: the
// description it edits and the page it starts on (from the command line),
// the program to notify after saving, the [Design] look, the [Backup]
// settings, the value store and the configuration plug-in.
//
// The plug-in named by [Setup] DLL lives in the editor's folder and is
// bound by name only: each export is looked up just before it is called.
// Before every call the editor's pending values are pushed into it; after
// the calls that may change them they are pulled back as the new pending
// values. What it hands out is copied, never freed.
#pragma once

#include "SettingsBackup.h"
#include "SetupChooserHost.h"
#include "SetupDesign.h"
#include "SetupEntryList.h"
#include "ValueStore.h"

class CMainFrame;

class CSetupApp : public CWinApp, public CSetupEntryContext {
    DECLARE_DYNAMIC(CSetupApp)
public:
    CSetupApp();
    ~CSetupApp() override;

    // The running application as a CSetupApp (null when it is another kind).
    static CSetupApp* Get();

    BOOL InitInstance() override;
    int ExitInstance() override;
    // Opens the editor's frame on m_descriptionPath at m_startSection (the
    // shell command of the command line: a new empty document); FALSE when
    // the frame cannot be made.
    BOOL OpenEditor(CCommandLineInfo& commandLine);

    // ---- the plug-in host ----
    // Loads the plug-in from the editor's folder and initialises it; a name
    // that is no bare file name, or a library that does not load, is
    // reported ("Error loading DLL ") and the editor runs without one.
    BOOL LoadConfigDll(LPCTSTR name, CWnd* owner);
    void InitConfigDll(CWnd* owner);
    void ExitConfigDll();
    void PushValuesToDll();
    void PullValuesFromDll();
    // Non-zero allows saving (also without a plug-in or its Check).
    BOOL CallDllCheck();
    // Appends the plug-in list's names and values; a missing export says "Not found!".
    void ListFromDll(LPCTSTR exportName, CStringArray& names, CDWordArray& values) override;
    // Runs a plug-in export without arguments, pushing before and pulling after.
    void CallDllExport(LPCTSTR exportName);

    CValueStore& GetStore() override { return m_store; }
    CMainFrame* GetFrame() const;

    CString m_descriptionPath;
    CString m_startSection = u"Main";
    HBITMAP m_toolbarImage = nullptr;  // the four button pictures (systems of version 4)
    CString m_notifyExe, m_notifyWindow;
    int m_notifyMessage = 0;
    CSetupDesign m_design;
    CSettingsBackup m_backup;
    CValueStore m_store;
    HMODULE m_configDll = nullptr;
    CSetupChooserHost m_chooserHost;  // installed for the program's life
    BOOL m_bDocTemplateAdded = FALSE;

protected:
    FARPROC Export(LPCSTR name) const;
};

// The program folder (the editor's folder), without a trailing "/".
CString GetSetupFolder();
