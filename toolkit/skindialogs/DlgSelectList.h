// DlgSelectList.h: CDlgSelectList, the player's full-screen choice dialog
// (template 103): a title, a skinned list of rows and the four skin buttons
// Select, Back, Up and Down, laid out and coloured from the skin's selection
// screen. The caller adds rows (text and data word), may name the data of
// the row to select at start, runs it modally between the frame's
// BeginModal and EndModal, and on IDOK reads the chosen row's data.
//
// A tap on a row chooses it; Up and Down (buttons and keys) move the
// selection round the list; Select, Return and the right key choose the
// selected row; Back and the left key cancel. The Open dialog and the
// preset and skin choosers derive from it and change its behaviour through
// its virtual operations.
#pragma once

#include <set>

#include "VellAfx.h"
#include "afx/CeCommandBar.h"
#include "skincontrols/ColorButton.h"
#include "skincontrols/ColorListBox.h"
#include "skincontrols/ColorStatic.h"

class CSkinFrameWnd;
class CSkinHostWnd;
class CSkinSelScreen;

// Commands of the command bar: the help page; Customize of derived dialogs.
#define ID_SELECT_HELP 9
#define ID_SELECT_CUSTOMIZE 15016

class CDlgSelectList : public CDialog {
    DECLARE_DYNAMIC(CDlgSelectList)
public:
    // The title is the text titleTextId, none for -1. The parent is the
    // skinned frame, whose skin and display metrics the layout reads.
    CDlgSelectList(UINT titleTextId, CWnd* pParent);
    ~CDlgSelectList() override;

    void AddItem(LPCTSTR text, DWORD data);
    // The text textId on one line, without a trailing "»", "_" or blank.
    void AddItemById(UINT textId, DWORD data);
    // Applies the selection screen's full-screen flags and shows the title;
    // derived dialogs call it again after a nested dialog.
    void ApplyScreenMode();

    // ---- the virtual operations, in their order ----
    // Takes the selected row's data and ends the dialog 50 ms later (so the
    // row shows chosen); -1 and nothing done without a selected row.
    virtual int SelectCurrent();
    virtual void OnListDblClick();
    // The row before (after) the selected one, round the end of the list.
    virtual void SelectPrevious();
    virtual void SelectNext();
    // Opens help_<language>.html#select in the browser; does not wait.
    virtual void ShowHelp();
    virtual void Customize();
    virtual void OnListKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    virtual void OnListKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);

    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    // Takes the selected row's data, when a row is selected; then IDOK with
    // m_selectedData of 0 or more, else IDCANCEL.
    void OnOK() override;

    // Before DoModal the data of the row to select at start (-1 none);
    // after IDOK the chosen row's data.
    int m_selectedData = -1;
    CStringArray m_itemTexts;
    CDWordArray m_itemData;
    CString m_title;

    CColorButton m_backButton;
    CColorButton m_selectButton;
    CColorButton m_upButton;
    CColorButton m_downButton;
    CColorStatic m_background;
    CColorListBox m_list;
    CColorStatic m_titleLabel;
    CCeCommandBar m_commandBar;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnSize(UINT nType, int cx, int cy);
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) { OnListKeyDown(nChar, nRepCnt, nFlags); }
    void OnTimer(UINT_PTR nIDEvent);
    void OnSelChange() { SelectCurrent(); }

    // The frame whose metrics the dialog follows (the parent, else the
    // program's skin host), the skinned frame among them, and the skin's
    // selection screen for the display (null: none).
    CSkinHostWnd* GetHost() const;
    CSkinFrameWnd* GetFrame() const;
    CSkinSelScreen* GetSelScreen() const;
    // The bar of OK, Back and Help; a derived dialog may build its own.
    virtual void CreateCommandBar();
    // Hides or shows the command bar, the input-panel button and the task
    // bar as the selection screen asks; the dialog's height and top follow.
    void ApplyBars(CSkinSelScreen* s, int& height, int& top);
    // The dialog's own bold Tahoma, 14 x the display scale; null when it cannot be made.
    CFont* OwnFont(CFont& font);
    // The parts of the layout.
    void LayoutList(CSkinSelScreen* s, int f, int o, int e, CFont* font);
    void LayoutButtons(CSkinSelScreen* s, int f, int o, int e);
    void LayoutTitle(CSkinSelScreen* s, int f, int e);

    CFont m_listFont;   // list and buttons, when the skin names none
    CFont m_titleFont;  // the title, when the skin names none
    CBrush m_backBrush;
    BOOL m_layoutRunning = FALSE;
    std::set<UINT> m_heldKeys;  // keys down whose repetitions are not passed on

    DECLARE_MESSAGE_MAP()
};
