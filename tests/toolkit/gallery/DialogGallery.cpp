// DialogGallery.cpp: the choice dialog and the folder tree of the gallery.
#include "DialogGallery.h"

#include <filesystem>
#include <string>

#include "VellAfx.h"
#include "afx/Static.h"
#include "skincontrols/DlgMessage.h"
#include "skindialogs/DirTreeCtrl.h"
#include "skindialogs/DlgSelectList.h"
#include "kernel/Utf.h"
#include "skin/DefaultSkin.h"
#include "skin/SkinFrameWnd.h"
#include "user/TestDisplay.h"

namespace {

// A dialog that, with a screenshot path, saves the screen once it shows and
// ends (IDABORT when the picture could not be written).
template <class Dialog>
class Shot : public Dialog {
public:
    using Dialog::Dialog;
    const char* screenshot = nullptr;

    BOOL OnInitDialog() override {
        BOOL focus = Dialog::OnInitDialog();
        // Posted, not handled here: the message waits in the queue until the dialog's modal loop
        // runs, so the picture is not taken in the middle of the initialisation.
        if (screenshot) this->PostMessage(kShoot);
        return focus;
    }

protected:
    static constexpr UINT kShoot = WM_APP + 60;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message != kShoot) return Dialog::WindowProc(message, wParam, lParam);
        vell::test::RunUntilIdle();
        // Both gallery functions compare the result of DoModal with IDABORT, so IDCANCEL stands
        // for a picture that was saved.
        this->EndDialog(vell::test::SaveScreen(screenshot) ? IDCANCEL : IDABORT);
        return 0;
    }
};

class GalleryFrame : public CSkinFrameWnd {
protected:
    void PostNcDestroy() override {}  // on the stack of the gallery
};

// ---- the folder tree ----------------------------------------------------------------------------

enum : int { kTreeId = 100, kPathId = 101 };

const vell::DialogItemTemplate kTreeItems[] = {
    {u"STATIC", kPathId, u"", SS_LEFT | WS_VISIBLE, 0, 2, 2, 134, 20},
    {WC_TREEVIEW, kTreeId, u"", TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS | WS_VISIBLE |
                                    WS_TABSTOP | WS_BORDER, 0, 2, 24, 134, 120},
};
// kTreeItems has two entries, the number given last here; a control added to the table must raise
// it too.
const vell::DialogTemplate kTreeDialog = {
    0, u"Folders", WS_POPUP | WS_VISIBLE, 0, 0, 0, 138, 150, 8, u"Tahoma", kTreeItems, 2};

// A folder chooser as the player's: the path of the selected item above the tree.
class FolderDialog : public CDialog {
public:
    FolderDialog() { InitModalIndirect(&kTreeDialog, nullptr); }
    CString m_folder;
    CString m_chosen;

    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        if (CSkinApp* app = CSkinApp::Get()) app->CreateDialogCommandBar(m_commandBar, this, 1140);
        // The order matters: the base call above runs DoDataExchange, which attaches m_tree to its
        // window, and the start path is set before Init builds on it.
        m_tree.m_startPath = m_folder;
        m_tree.Init();
        if (HTREEITEM selected = m_tree.GetSelectedItem()) m_tree.EnsureVisible(selected);
        ShowPath();
        return TRUE;
    }
    void OnOK() override {
        // The path is read while the tree window still exists. It is kept in m_chosen because the
        // caller asks for it after DoModal has returned.
        m_chosen = m_tree.GetItemPath();
        CDialog::OnOK();
    }

protected:
    void DoDataExchange(CDataExchange* pDX) override {
        CDialog::DoDataExchange(pDX);
        DDX_Control(pDX, kTreeId, m_tree);
        DDX_Control(pDX, kPathId, m_path);
    }
    void OnSize(UINT nType, int cx, int cy) {
        CDialog::OnSize(nType, cx, cy);
        // WM_SIZE can arrive while the dialog is still being created, before DoDataExchange has
        // attached the tree; there is nothing to lay out then.
        if (!m_tree.m_hWnd) return;
        // The label takes a twelfth of the height and the tree the rest. With cy = 640, line is
        // 53: the label is 49 high from y = 2, the tree 587 high from y = 53.
        const int line = cy / 12;
        m_path.MoveWindow(4, 2, cx - 8, line - 4);
        m_tree.MoveWindow(0, line, cx, cy - line);
    }
    void OnSelChanged(NMHDR*, LRESULT* result) {
        ShowPath();
        *result = 0;
    }
    void ShowPath() {
        const CString path = m_tree.GetItemPath();
        m_path.SetWindowText(path.IsEmpty() ? CString(u"(no folder)") : path);
    }

    CDirTreeCtrl m_tree;
    CStatic m_path;
    CCeCommandBar m_commandBar;

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(FolderDialog, CDialog)
    ON_WM_SIZE()
    ON_NOTIFY(TVN_SELCHANGED, kTreeId, OnSelChanged)
END_MESSAGE_MAP()

CString Wide(const std::string& s) { return CString(vell::FromUtf8(s)); }

}  // namespace

BOOL RunSelectListGallery(CSkinApp& app, const char* skin, const char* screenshot) {
    CString name(DEFAULT_SKIN_NAME);
    if (skin) {
        // Made absolute first, so that a bare file name has a parent folder as well. /a/b/Blue.vpz
        // gives the skins folder /a/b and the name Blue, without its extension.
        const std::filesystem::path path = std::filesystem::absolute(skin);
        app.m_skinsPath = Wide(path.parent_path().string());
        name = Wide(path.stem().string());
    }
    GalleryFrame frame;
    RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    if (!frame.Create(nullptr, u"Choice dialog", WS_POPUP | WS_VISIBLE, screen)) return FALSE;
    app.m_pMainWnd = &frame;
    frame.LoadSkin(name);
    app.m_symbolSize = 18 * frame.m_hiRes;

    BOOL saved = TRUE;
    int chosen = 3;
    // Each pass builds a new dialog, and chosen carries the last choice into it. After IDOK the
    // list opens again; after IDCANCEL only when the user answers yes; another result ends the
    // loop.
    for (;;) {
        Shot<CDlgSelectList> dialog((UINT)-1, &frame);
        dialog.screenshot = screenshot;
        dialog.m_title = u"Choose a row";
        for (int i = 1; i <= 40; ++i) {
            CString row;
            row.Format(u"Row %d: tap me, or move with Up and Down", i);
            // The row number is also the data of the row, so m_selectedData holds 1 to 40 and the
            // initial 3 means "Row 3", not an index from zero.
            dialog.AddItem(row, i);
        }
        dialog.m_selectedData = chosen;
        const INT_PTR result = dialog.DoModal();
        // With a screenshot there is one pass only, and no message box waits for an answer.
        if (screenshot) {
            saved = result != IDABORT;
            break;
        }
        if (result == IDOK) {
            chosen = dialog.m_selectedData;
            CString text;
            text.Format(u"You chose row %d.", chosen);
            ShowMessage(text, u"Chosen", MessageSuccess, &frame);
        } else if (result != IDCANCEL ||
                   ShowMessage(u"You went back. Open the list again?", u"Back", MessageQuestion, &frame, TRUE) != IDYES) {
            break;
        }
    }
    // The frame is a local object, so the application must let go of its address before the
    // function returns.
    app.m_pMainWnd = nullptr;
    frame.DestroyWindow();
    return saved;
}

BOOL RunFolderTreeGallery(CSkinApp& app, const char* folder, const char* screenshot) {
    GalleryFrame frame;
    RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    if (!frame.Create(nullptr, u"Folder tree", WS_POPUP | WS_VISIBLE, screen)) return FALSE;
    app.m_pMainWnd = &frame;
    Shot<FolderDialog> dialog;
    // The constructor of FolderDialog passes no parent, so the frame is set here, before DoModal
    // creates the window.
    dialog.m_pParentWnd = &frame;
    dialog.screenshot = screenshot;
    // Absolute and without "." or ".." parts: /music/old/../new becomes /music/new. The folder
    // must not be null, as a path is built from it.
    dialog.m_folder = Wide(std::filesystem::absolute(folder).lexically_normal().string());
    const INT_PTR result = dialog.DoModal();
    if (result == IDOK) ShowMessage(u"You chose " + dialog.m_chosen, u"Folder", MessageSuccess, &frame);
    app.m_pMainWnd = nullptr;
    frame.DestroyWindow();
    // Leaving with OK or with Cancel both count as success; only IDABORT, a picture that was not
    // written, gives FALSE.
    return result != IDABORT;
}
