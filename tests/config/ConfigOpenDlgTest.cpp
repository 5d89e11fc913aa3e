// ConfigOpenDlgTest.cpp: the Open dialog's sources, read from and written
// to srcsel.data of the module folder at OK.
#include "ConfigHost.h"
#include "controls/Controls.h"

using namespace config_test;

namespace {

// Control ids of the dialog: the source list, the show choice, the management check box, the up
// button and OK.
const int kList = 12301, kShow = 15011, kManagement = 15012, kUp = 12111, kOk = 32784;

class ConfigOpenDlg : public ::testing::Test {
protected:
    // The file must be in place before the host starts. An empty text writes no file, which lets a
    // test put something else at that path first.
    void Open(const std::string& srcsel) {
        if (!srcsel.empty()) vtest::WriteWholeFile(host.folder + "/srcsel.data", srcsel);
        host.Start();
    }
    // Runs even when an ASSERT leaves the test early, so the host is stopped then too.
    void TearDown() override { host.Stop(); }
    std::string Written() { return vtest::ReadWholeFile(host.folder + "/srcsel.data"); }
    // BM_SETCHECK sends no notification, so the state is flipped first and BN_CLICKED is then sent
    // by hand.
    void Click(HWND dialog, int id) {
        HWND box = GetDlgItem(dialog, id);
        SendMessage(box, BM_SETCHECK, SendMessage(box, BM_GETCHECK, 0, 0) == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED, 0);
        SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)box);
    }
    ConfigHost host;
};

}  // namespace

TEST_F(ConfigOpenDlg, MissingStreamsComeLastAndChoicesAreWritten) {
    Open("0\t2\t1\n1\t1\t1\n3\t1\t1\n4\t1\t1\n");
    std::vector<std::u16string> rows, otherFilesOffer;
    bool otherFilesManagementEnabled = true;
    Script script({[&](HWND dialog) {
        rows = ListRows(GetDlgItem(dialog, kList));
        SelectRow(dialog, kList, 3);  // Other files
        otherFilesOffer = ComboEntries(GetDlgItem(dialog, kShow));
        otherFilesManagementEnabled = IsWindowEnabled(GetDlgItem(dialog, kManagement));
        ChooseEntry(dialog, kShow, u"Hide");
        SelectRow(dialog, kList, 1);  // Bookmarks
        Click(dialog, kManagement);
        SelectRow(dialog, kList, 4);  // Streams to the top
        // Four steps take row 4 to row 0, which works only if the selection moves along with the
        // row.
        for (int i = 0; i < 4; ++i) Command(dialog, kUp);
        Command(dialog, kOk);
    }});
    host.Run("ExtOpenDlg");
    ASSERT_EQ(script.done, 1u);
    EXPECT_EQ(rows, (std::vector<std::u16string>{u"Favorites", u"Bookmarks", u"Other path/playlist", u"Other files",
                                                 u"Streams"}));
    EXPECT_EQ(otherFilesOffer, (std::vector<std::u16string>{u"Hide", u"Show"}));
    EXPECT_FALSE(otherFilesManagementEnabled);
    // Fields are type, show and management: Bookmarks went from 1 1 1 to 1 1 0, and Other files
    // from 4 1 1 to 4 0 1, its disabled management value kept. The mark at the start is new.
    EXPECT_EQ(Written(), "\xEF\xBB\xBF" "2\t1\t1\n0\t2\t1\n1\t1\t0\n3\t1\t1\n4\t0\t1\n");
    EXPECT_TRUE(host.strings.empty());
}

TEST_F(ConfigOpenDlg, AForeignTypeIsKeptAndNothingIsWrittenOnCancel) {
    Open("5\t1\t0\n2\t2\t0\n");
    std::vector<std::u16string> rows;
    Script cancel({[&](HWND dialog) {
        SelectRow(dialog, kList, 1);
        ChooseEntry(dialog, kShow, u"As sub menu");
        Command(dialog, 32791);
    }});
    host.Run("ExtOpenDlg");
    ASSERT_EQ(cancel.done, 1u);
    // Without the UTF-8 mark that OK puts in front, so the file was not rewritten.
    EXPECT_EQ(Written(), "5\t1\t0\n2\t2\t0\n");
    Script ok({[&](HWND dialog) {
        rows = ListRows(GetDlgItem(dialog, kList));
        // Types 5 and 2 hold rows 0 and 1; the missing 0, 1, 3 and 4 follow.
        SelectRow(dialog, kList, 2);  // Favorites, added as a default
        ChooseEntry(dialog, kShow, u"In main menu");
        Command(dialog, kOk);
    }});
    host.Run("ExtOpenDlg");
    ASSERT_EQ(ok.done, 1u);
    EXPECT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[0], u"");
    EXPECT_EQ(Written(), "\xEF\xBB\xBF" "5\t1\t0\n2\t2\t0\n0\t2\t1\n1\t1\t1\n3\t1\t1\n4\t1\t1\n");
}

TEST_F(ConfigOpenDlg, AFailedWriteIsReported) {
    // A folder where the file should be: it cannot be replaced.
    std::filesystem::create_directory(host.folder + "/srcsel.data");
    // Empty, so that the folder made above stays in place.
    Open("");
    std::u16string caption;
    Script script({[&](HWND dialog) { Command(dialog, kOk); },
                   [&](HWND box) {
                       caption = WindowText(box);
                       Command(box, IDOK);
                   }});
    host.Run("ExtOpenDlg");
    // One step for the dialog, one for the error box its OK raised.
    ASSERT_EQ(script.done, 2u);
    EXPECT_EQ(caption, u"ERROR!");
    EXPECT_TRUE(std::filesystem::is_directory(host.folder + "/srcsel.data"));
}
