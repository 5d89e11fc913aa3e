// MainFrame.h: CMainFrame, the editor's window: one page of the settings
// description as an instruction line over the two-line page list, on the
// whole screen, with the command bar below.
//
// Tapping a row opens its entry: a Sub or Link entry shows its page (the
// list's Back row climbs the parent path), any other entry its editor
// dialog, whose OK leaves the value pending. The Back key returns through
// the history of the last 20 pages; the instruction line opens the menu of
// Sub pages. OK asks whether to save and then notifies the edited program;
// Cancel asks whether to discard; closing the window saves silently. A
// request to end from outside (SIGTERM, SIGINT, SIGHUP) ends the editor
// without a question and without saving: what is pending was never
// confirmed, and a question it interrupts is cancelled.
#pragma once

#include <set>

#include "ColorExtListBox.h"
#include "InstructionButton.h"
#include "SetupEntryList.h"
#include "afx/CeCommandBar.h"
#include "skincontrols/ColorStatic.h"
#include "skincontrols/SkinHostWnd.h"

class CSetupApp;

// The most pages the Back key returns through.
#define SETUP_HISTORY_SIZE 20
// The sub-page menu's bounds: pages that share their sub-pages would double
// it with every level, and a chain of pages would nest it as deep as the
// chain. Below SETUP_MENU_MAX_DEPTH levels of submenus a Sub entry is a plain
// item (it still leads there); beyond SETUP_MENU_MAX_TARGETS items the menu
// takes no more (their pages stay reachable through the page list).
#define SETUP_MENU_MAX_DEPTH 8
#define SETUP_MENU_MAX_TARGETS 256

// Posted to the frame by a request from outside to end (logout, Ctrl-C, the
// terminal closed): the editor ends without saving (CSetupApp::ExitInstance).
#define WM_SETUP_TERMINATE (WM_APP + 0x100)

class CMainFrame : public CSkinHostWnd {
    DECLARE_DYNCREATE(CMainFrame)
public:
    CMainFrame();
    ~CMainFrame() override;

    // The set-up from the description (title, notification, design, backup,
    // value store, plug-in, command bar, start page, sub-page menu).
    void InitFrame();
    // OK: saves after the user confirms, then closes.
    virtual void SaveAndExit();

    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

    // ---- navigation (what tests read) ----
    // Refills the page list from the description (command 32787).
    void FillList();
    void PushHistory();
    // The sub-page menu of section, its items' targets in the menu arrays;
    // a section already on the way down (onPath) is not entered again, and
    // the menu keeps to the bounds above.
    HMENU BuildSubListMenu(const CString& section, const CString& path, LPCTSTR itemText, LPCTSTR sectionName,
                           std::set<CString>& onPath);

    // ---- backup and restore, after their file dialogs ----
    // Writes the backup to path; a file that cannot be written is reported.
    BOOL BackupTo(const CString& path);
    // Writes the backup at path back and refills the page.
    void RestoreFrom(const CString& path);

    CColorStatic m_background;
    CInstructionButton m_instructionButton;
    CColorExtListBox m_pageList;
    CSetupEntryList m_entries;
    CString m_currentSection;
    CStringArray m_parentPath;
    CStringArray m_historySections, m_historyPaths;
    int m_rememberedTop = 0;
    int m_rememberedEntry = -1;
    HMENU m_subPageMenu = nullptr;
    CStringArray m_menuSections, m_menuPaths;
    CCeCommandBar m_commandBar;
    HMENU m_softKeyMenu = nullptr;
    BOOL m_menuTracking = FALSE;
    double m_layoutScale = 1;  // 1, 4/3 or 2 by the screen

protected:
    CSetupApp& App() const;
    void CreateCommandBar();
    // Enables the Back key while the history holds a page.
    void UpdateBack();
    // Shows page section with the parent path; top row 0, no entry remembered.
    void GoTo(const CString& section, const CStringArray& parentPath);
    static void SplitPath(const CString& joined, CStringArray& path);
    static CString JoinPath(const CStringArray& path);
    // The editor dialog of entry i (the editing part of OnSelChange).
    void EditEntry(int i);
    // Leaves the editor: the plug-in ends, the brushes go, the window closes.
    void EndEditor();

    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    void OnSize(UINT nType, int cx, int cy);
    // Places the background, the instruction line and the page list on a
    // client area of cx x cy, with the design's colours and fonts.
    void Layout(int cx, int cy);
    BOOL OnEraseBkgnd(CDC* pDC) { return FALSE; }
    void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized) {}
    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnMouseMove(UINT nFlags, CPoint point);
    void OnLButtonUp(UINT nFlags, CPoint point);
    // The second tap of a double tap is a tap like the first.
    void OnLButtonDblClk(UINT nFlags, CPoint point) { OnLButtonDown(nFlags, point); }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    void OnOK() { SaveAndExit(); }
    void OnCancel();
    void OnClose();
    LRESULT OnTerminationRequest(WPARAM, LPARAM);
    void OnSelChange();
    void OnBack();
    void OnUpdateBack(CCmdUI* pCmdUI);
    void OnFillList() { FillList(); }
    void OnMenu();
    void OnUpdateSubPage(CCmdUI* pCmdUI);
    void OnBackup();
    void OnRestore();
    void OnAbout() {}

    DECLARE_MESSAGE_MAP()
};

// Commits the pending values and tells the edited program (NotifyExe's
// window of class NotifyWindow gets WM_USER + NotifyMessage).
void SaveAndNotify();
// The EnumWindows callback of SaveAndNotify: lParam is a NotifySearch.
BOOL CALLBACK FindNotifyWindow(HWND hWnd, LPARAM lParam);
struct NotifySearch {
    CString exeName;
    CString className;
    HWND found = nullptr;
};
// The entry dialogs' soft keys: OK (32784) and Cancel (32791), or backOnly a
// single Back key that runs OK.
BOOL CreateDialogCommandBar(CCeCommandBar& bar, CWnd* dialog, BOOL backOnly);
