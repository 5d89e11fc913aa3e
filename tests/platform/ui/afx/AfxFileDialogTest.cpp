// AfxFileDialogTest.cpp: the file chooser: the folder it starts in, the
// filter, folders before files, the default extension, the overwrite
// question when saving and the must-exist check when opening.
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "AfxTestSupport.h"
#include "controls/ListBoxControl.h"
#include "TestSupport.h"

namespace {

// Drives a modal file chooser from inside its own message loop. Each test stores a script and
// calls DoModal; OnInitDialog then posts WM_SCRIPT, and OnScript runs the script while the dialog
// is live. What the script captures is compared after DoModal returns. A timer answers the message
// boxes that a Choose call raises, because the script cannot do so while it waits inside that
// call.
const UINT WM_SCRIPT = WM_APP + 40;

// A chooser that runs a script in its own loop and answers message boxes.
class CScriptedFileDialog : public CFileDialog {
public:
    using CFileDialog::CFileDialog;
    // Must be set before DoModal: OnScript calls it unchecked, and an empty std::function throws.
    std::function<void(CScriptedFileDialog&)> script;
    // Button id sent to the box as its WM_COMMAND. It is read at each tick, so a script can change
    // the answer between two Choose calls.
    int boxAnswer = IDOK;
    int boxesSeen = 0;
    std::vector<std::u16string> listed;

    void ReadList() {
        listed.clear();
        int n = (int)SendDlgItemMessage(IDC_LIST, LB_GETCOUNT);
        for (int i = 0; i < n; ++i) {
            WCHAR buf[MAX_PATH] = {};
            SendDlgItemMessage(IDC_LIST, LB_GETTEXT, i, (LPARAM)buf);
            listed.push_back(buf);
        }
    }
    BOOL OnInitDialog() override {
        CFileDialog::OnInitDialog();
        SetTimer(5, 5);  // answers message boxes while they run
        PostMessage(WM_SCRIPT);
        return TRUE;
    }
    LRESULT OnScript(WPARAM, LPARAM) {
        script(*this);
        return 0;
    }
    // The timer is left running so that later boxes are answered too. boxesSeen goes up once per
    // tick that finds a box, so it matches the number of boxes when each one closes before the
    // next tick.
    void OnTimer(UINT_PTR) {
        if (HWND box = ::FindWindow(vell::MessageBoxClassName(), nullptr)) {
            ++boxesSeen;
            ::PostMessage(box, WM_COMMAND, boxAnswer, 0);
        }
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CScriptedFileDialog, CFileDialog)
    ON_MESSAGE(WM_SCRIPT, OnScript)
    ON_WM_TIMER()
END_MESSAGE_MAP()

class AfxFileDialogTest : public afxtest::AfxTest {
protected:
    void SetUp() override {
        AfxTest::SetUp();
        vell::test::UseFakeClock();
        vell::test::SetAutoAdvance(true);
        dir = vtest::MakeTempSubdir("files");
        // b.txt should be dropped by a *.vsb filter, while c.VSB should pass it and so shows that
        // matching ignores case.
        for (const char* name : {"a.vsb", "b.txt", "c.VSB"}) std::ofstream(dir + "/" + name) << "x";
        std::filesystem::create_directory(dir + "/Sub");
        udir = vell::FromUtf8(dir);
    }
    std::string dir;
    std::u16string udir;
};

TEST_F(AfxFileDialogTest, SavingListsTheFilterAddsTheExtensionAndAsksBeforeReplacing) {
    // No backup.vsb is created; the path only supplies the starting folder and the proposed name.
    std::u16string start = udir + u"/backup.vsb";
    CScriptedFileDialog dlg(FALSE, u"*.vsb", start.c_str(), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                            u"Vell Setup Backup (*.vsb)|*.vsb||");
    CString folder, name;
    BOOL firstTry = TRUE;
    dlg.boxAnswer = IDNO;
    dlg.script = [&](CScriptedFileDialog& d) {
        folder = d.GetCurrentFolder();
        d.GetDlgItemText(CFileDialog::IDC_NAME, name);
        d.ReadList();
        firstTry = d.Choose(u"a");  // exists: the question, answered No
        d.boxAnswer = IDYES;
        d.Choose(u"a");             // Yes this time
    };
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(folder, CString(udir.c_str()));
    EXPECT_EQ(name, CString(u"backup.vsb"));
    EXPECT_EQ(dlg.listed, (std::vector<std::u16string>{u"[..]", u"[Sub]", u"a.vsb", u"c.VSB"}));
    EXPECT_FALSE(firstTry);
    EXPECT_EQ(dlg.boxesSeen, 2);
    EXPECT_EQ(dlg.GetPathName(), CString((udir + u"/a.vsb").c_str()));
    EXPECT_EQ(dlg.GetFileExt(), CString(u"vsb"));
    EXPECT_EQ(dlg.GetFileTitle(), CString(u"a"));
    EXPECT_EQ(std::u16string(dlg.m_ofn.lpstrFile), udir + u"/a.vsb");
}

TEST_F(AfxFileDialogTest, OpeningNeedsAnExistingFileAndEntersFolders) {
    std::u16string start = udir + u"/backup.vsb";
    CScriptedFileDialog dlg(TRUE, u"vsb", start.c_str(), OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                            u"Backups (*.vsb)|*.vsb|All files (*.*)|*.*||");
    // Filter indexes count from 1, so 2 picks "All files", which is why b.txt is expected in this
    // list.
    dlg.m_ofn.nFilterIndex = 2;
    BOOL missing = TRUE;
    CString sub;
    dlg.script = [&](CScriptedFileDialog& d) {
        d.ReadList();
        missing = d.Choose(u"nothing");  // "nothing.vsb" does not exist: said so, stays open
        d.Choose(u"Sub");                // a folder is entered
        sub = d.GetCurrentFolder();
        // Resolved against the folder just entered: from files/Sub this leads back to files/b.txt,
        // which exists, so the dialog closes with IDOK.
        d.Choose(u"../b.txt");
    };
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.listed, (std::vector<std::u16string>{u"[..]", u"[Sub]", u"a.vsb", u"b.txt", u"c.VSB"}));
    EXPECT_FALSE(missing);
    EXPECT_EQ(dlg.boxesSeen, 1);
    EXPECT_EQ(sub, CString((udir + u"/Sub").c_str()));
    EXPECT_EQ(dlg.GetFileName(), CString(u"b.txt"));
}

TEST_F(AfxFileDialogTest, CancelChoosesNothing) {
    CScriptedFileDialog dlg(TRUE);
    // Posted, so the script has returned before the dialog's loop handles the cancel.
    dlg.script = [](CScriptedFileDialog& d) { d.PostMessage(WM_COMMAND, IDCANCEL); };
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(dlg.GetPathName().IsEmpty());
}

}  // namespace
