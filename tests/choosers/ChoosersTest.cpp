// The folder and file choosers of both flavours as one table of what the
// user does and what the dialog answers, on folders the test makes; and the
// places of their controls on four screens.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ChooserTestHost.h"
#include "TestSupport.h"
#include "skincontrols/SkinApp.h"
#include "skincontrols/ToolkitResources.h"
#include "DlgBrowseDir.h"
#include "DlgSelectFiles.h"
#include "user/TestDisplay.h"

namespace {

namespace fs = std::filesystem;
namespace vt = vell::test;

constexpr UINT kDrive = WM_APP + 50;
constexpr INT_PTR kLeftOpen = 999;

// A chooser that runs drive() once it shows, inside its modal loop; one
// that drive leaves open ends with kLeftOpen.
template <class Dialog>
class Driven : public Dialog {
public:
    using Dialog::Dialog;
    std::function<void(Driven&)> drive;

    BOOL OnInitDialog() override {
        BOOL focus = Dialog::OnInitDialog();
        this->PostMessage(kDrive);
        return focus;
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message != kDrive) return Dialog::WindowProc(message, wParam, lParam);
        if (drive) drive(*this);
        if (this->ContinueModal()) this->EndDialog((int)kLeftOpen);
        return 0;
    }
};

// Handles what is queued, as the dialog's loop does.
void Pump() {
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE) && m.message != WM_QUIT) AfxPumpMessage();
}

std::string Utf8(const CString& s) { return vell::ToUtf8(s.Str()); }

std::vector<std::string> Rows(CListBox& list) {
    std::vector<std::string> rows;
    for (int i = 0; i < list.GetCount(); ++i) {
        CString text;
        list.GetText(i, text);
        rows.push_back(Utf8(text));
    }
    return rows;
}

// The user's tap on a row of a list.
void TapRow(CListBox& list, int row) {
    RECT r;
    ASSERT_NE(list.GetItemRect(row, &r), LB_ERR);
    POINT p{r.left + 5, (r.top + r.bottom) / 2};
    ::ClientToScreen(list.m_hWnd, &p);
    vt::Tap(p.x, p.y);
    Pump();
}

// The tree item of a path, found as the user finds it: expanding the
// folders on the way.
HTREEITEM FindItem(CDirTreeCtrl& tree, HTREEITEM parent, const CString& path) {
    for (HTREEITEM i = tree.GetChildItem(parent); i; i = tree.GetNextSiblingItem(i)) {
        const CString at = tree.GetItemPath(i);
        if (at == path) return i;
        if (at.IsEmpty() || path.Left(at.GetLength() + 1) != at + u"/") continue;
        tree.Expand(i, TVE_EXPAND);
        return FindItem(tree, i, path);
    }
    return nullptr;
}

// The texts of a list's selected rows, joined by "|".
std::string SelectedRows(CListBox& list) {
    std::string out;
    for (int i = 0; i < list.GetCount(); ++i) {
        if (list.GetSel(i) <= 0) continue;
        CString text;
        list.GetText(i, text);
        out += (out.empty() ? "" : "|") + Utf8(text);
    }
    return out;
}

class ChooserFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegisterToolkitResources(); }
    void SetUp() override {
        setenv("VELL_PROGRAM_DIR", VELL_BIN_DIR, 1);  // the tree's picture strips
        app_ = std::make_unique<CSkinApp>(u"ChoosersTest");
        root_ = vtest::MakeTempSubdir("choosers");
        for (const char* folder : {"Music/sub", "Conf", "Lists", "Empty"}) fs::create_directories(root_ + "/" + folder);
        for (const char* file : {"Music/a.mp3", "Music/B.mp3", "Music/c.txt", "Music/Other.VPL", "Music/sub/d.mp3",
                                 "Conf/x.ini", "Conf/Y.INI", "Conf/z.txt", "Conf/noext"})
            vtest::WriteWholeFile(root_ + "/" + file, "");
        vtest::WriteWholeFile(root_ + "/Music/list.vpl", "#EXTM3U\n");
        vtest::WriteWholeFile(root_ + "/Lists/mix.m3u", "#EXTM3U\n/p/two.mp3\n/p/one.mp3\n");
    }
    void TearDown() override {
        host_.reset();
        app_.reset();
        vt::RunUntilIdle();
        unsetenv("VELL_PROGRAM_DIR");
        AfxDeleteTempMaps();
    }
    // A path below the test's folder; "" stays empty.
    std::string Abs(const std::string& relative) const { return relative.empty() ? "" : root_ + "/" + relative; }
    // The path made relative to the test's folder again.
    std::string Rel(const CString& path) const {
        std::string p = Utf8(path);
        return p.rfind(root_ + "/", 0) == 0 ? p.substr(root_.size() + 1) : p;
    }
    CChooserTestHost& Host(ChooserFlavour flavour) {
        host_.reset();
        host_ = std::make_unique<CChooserTestHost>(flavour);
        return *host_;
    }

    std::unique_ptr<CSkinApp> app_;
    std::unique_ptr<CChooserTestHost> host_;
    std::string root_;
};

enum class Chooser { Browse, Select, Save };

struct ChooserCase {
    const char* what;
    ChooserFlavour flavour;
    Chooser chooser;
    std::string start;          // below the test's folder
    const char* treeSelection;  // a path below the test's folder to select in the tree; null none
    const char* typedFolder;    // typed into the folder edit (below the test's folder, "" empty); null none
    const char* typedName;      // typed into the name edit; null none
    std::vector<int> picked;    // rows tapped in the active list
    // Expected.
    INT_PTR result;
    std::string path;                 // m_path (folder chooser) or m_folder, below the test's folder
    std::string name;                 // m_fileName
    std::vector<std::string> rows;    // the active list's rows when OK is pressed
    std::vector<std::string> chosen;  // GetSelectedFiles, below the test's folder
    std::string message;              // what the host was asked to show
    std::string selectedAtStart;      // the rows chosen when the dialog shows ("|" between)
    BOOL allowPlaylists = TRUE;
    std::vector<const char16_t*> extensions;
    const char16_t* givenName = nullptr;  // the editor's caller's name
};

class Choosers : public ChooserFixture {
protected:
    void Run(const ChooserCase& c) {
        SCOPED_TRACE(c.what);
        CChooserTestHost& host = Host(c.flavour);
        const UINT ok = c.flavour == ChooserEditor ? ID_CHOOSER_EDITOR_OK : IDOK;
        auto type = [&](CDialog& d, int id, const char* text, bool below) {
            if (text) d.SetDlgItemText(id, CString(below ? Abs(text).c_str() : text));
            Pump();
        };
        std::vector<std::string> rows;
        if (c.chooser == Chooser::Browse) {
            Driven<CDlgBrowseDir> dialog(nullptr);
            dialog.m_startPath = CString(Abs(c.start).c_str());
            dialog.m_allowPlaylists = c.allowPlaylists;
            dialog.drive = [&](Driven<CDlgBrowseDir>& d) {
                if (c.treeSelection) d.m_tree.SelectItem(FindItem(d.m_tree, TVI_ROOT, Abs(c.treeSelection).c_str()));
                type(d, IDC_CHOOSER_FOLDER, c.typedFolder, true);
                d.SendMessage(WM_COMMAND, ok);
            };
            EXPECT_EQ(dialog.DoModal(), c.result);
            EXPECT_EQ(Rel(dialog.m_path), c.path);
        } else {
            Driven<CDlgSelectFiles> dialog(CString(Abs(c.start).c_str()), nullptr);
            dialog.m_saveMode = c.chooser == Chooser::Save;
            for (const char16_t* e : c.extensions) dialog.m_extensions.Add(e);
            if (c.givenName) dialog.m_fileName = c.givenName;
            std::string selectedAtStart;
            dialog.drive = [&](Driven<CDlgSelectFiles>& d) {
                selectedAtStart = SelectedRows(*d.m_activeList);
                if (c.treeSelection) d.m_tree.SelectItem(FindItem(d.m_tree, TVI_ROOT, Abs(c.treeSelection).c_str()));
                type(d, IDC_CHOOSER_FOLDER, c.typedFolder, true);
                type(d, IDC_CHOOSER_NAME, c.typedName, false);
                for (int row : c.picked) TapRow(*d.m_activeList, row);
                rows = Rows(*d.m_activeList);
                d.SendMessage(WM_COMMAND, ok);
            };
            EXPECT_EQ(dialog.DoModal(), c.result);
            EXPECT_EQ(Rel(dialog.m_folder), c.path);
            EXPECT_EQ(Utf8(dialog.m_fileName), c.name);
            EXPECT_EQ(rows, c.rows);
            std::vector<std::string> chosen;
            for (int i = 0; i < dialog.GetSelectedFiles()->GetSize(); ++i)
                chosen.push_back(Rel(dialog.GetSelectedFiles()->GetAt(i)));
            EXPECT_EQ(chosen, c.chosen);
            EXPECT_EQ(selectedAtStart, c.selectedAtStart);
        }
        EXPECT_EQ(host.m_messages, c.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message});
    }
};

TEST_F(Choosers, WhatTheUserDoesAndWhatTheDialogAnswers) {
    const ChooserFlavour P = ChooserPlayer, E = ChooserEditor;
    const auto B = Chooser::Browse, S = Chooser::Select, V = Chooser::Save;
    const INT_PTR OK = IDOK, CANCEL = IDCANCEL, OPEN = kLeftOpen;
    const std::vector<std::string> none;
    const ChooserCase cases[] = {
        // The folder chooser.
        {"start folder taken", P, B, "Music", nullptr, nullptr, nullptr, {}, OK, "Music", "", none, none, ""},
        {"tree selection fills the edit", P, B, "Music", "Music/sub", nullptr, nullptr, {}, OK, "Music/sub", "", none,
         none, ""},
        {"empty edit cancels", P, B, "Music", nullptr, "", nullptr, {}, CANCEL, "", "", none, none, ""},
        {"missing folder: error 2007", P, B, "Music", nullptr, "Nowhere", nullptr, {}, OPEN, "Nowhere", "", none, none,
         "2007 Error"},
        {"a playlist when allowed", P, B, "Music", nullptr, "Music/list.vpl", nullptr, {}, OK, "Music/list.vpl", "",
         none, none, ""},
        {"a playlist when not allowed", P, B, "Music", nullptr, "Music/list.vpl", nullptr, {}, OPEN, "Music/list.vpl",
         "", none, none, "2007 Error", "", FALSE},
        {"a plain file", P, B, "Music", nullptr, "Music/a.mp3", nullptr, {}, OPEN, "Music/a.mp3", "", none, none,
         "2007 Error"},
        {"editor: a folder", E, B, "Conf", nullptr, "Music", nullptr, {}, OK, "Music", "", none, none, ""},
        {"editor: never a playlist", E, B, "Conf", nullptr, "Music/list.vpl", nullptr, {}, OPEN, "Music/list.vpl", "",
         none, none, "InvalidDirectory"},
        {"editor: empty edit cancels", E, B, "Conf", nullptr, "", nullptr, {}, CANCEL, "", "", none, none, ""},

        // The file chooser, select mode: the folder's playable files sorted, rows chosen in row order.
        {"select two files", P, S, "Music", nullptr, nullptr, nullptr, {1, 0}, OK, "Music", "", {"a.mp3", "B.mp3"},
         {"Music/a.mp3", "Music/B.mp3"}, ""},
        {"no row chosen", P, S, "Music", nullptr, nullptr, nullptr, {}, OK, "Music", "", {"a.mp3", "B.mp3"}, none, ""},
        {"a tapped row again unchosen", P, S, "Music", nullptr, nullptr, nullptr, {0, 1, 0}, OK, "Music", "",
         {"a.mp3", "B.mp3"}, {"Music/B.mp3"}, ""},
        {"a playlist's entries by text", P, S, "Music", "Lists/mix.m3u", nullptr, nullptr, {0}, OK, "Lists/mix.m3u", "",
         {"one.mp3", "two.mp3"}, {"/p/one.mp3"}, ""},
        {"typing a folder lists it", P, S, "Music", nullptr, "Music/sub", nullptr, {0}, OK, "Music/sub", "", {"d.mp3"},
         {"Music/sub/d.mp3"}, ""},
        {"typing a missing folder empties the list", P, S, "Music", nullptr, "Music/none", nullptr, {}, OK,
         "Music/none", "", none, none, ""},
        {"a .vpl start opens its folder", P, S, "Music/list.vpl", nullptr, nullptr, nullptr, {}, OK, "Music",
         "list.vpl", {"a.mp3", "B.mp3"}, none, ""},

        // Save mode: the folder's .vpl files, a name.
        {"a .vpl start: its folder, its name, its row", P, V, "Music/list.vpl", nullptr, nullptr, nullptr, {}, OK,
         "Music", "list.vpl", {"list.vpl", "Other.VPL"}, none, "", "list.vpl"},
        {"the name's row whatever its case", P, V, "Music/other.vpl", nullptr, nullptr, nullptr, {}, OK, "Music",
         "other.vpl", {"list.vpl", "Other.VPL"}, none, "", "Other.VPL"},
        {"a tapped row names the file", P, V, "Music", nullptr, nullptr, nullptr, {1}, OK, "Music", "Other.VPL",
         {"list.vpl", "Other.VPL"}, none, ""},
        {"a new name", P, V, "Music", nullptr, nullptr, "new", {}, OK, "Music", "new", {"list.vpl", "Other.VPL"}, none,
         ""},
        {"empty name cancels", P, V, "Music", nullptr, nullptr, "", {}, CANCEL, "Music", "", {"list.vpl", "Other.VPL"},
         none, ""},
        {"missing folder: warning 2007", P, V, "Music", nullptr, "Gone", "new", {}, OPEN, "Gone", "new", none, none,
         "2007 Warning"},

        // The editor's file chooser: the extension filter, no row chosen for the given name.
        {"editor: extensions of any case", E, S, "Conf", nullptr, nullptr, nullptr, {1}, OK, "Conf", "Y.INI",
         {"x.ini", "Y.INI"}, none, "", "", TRUE, {u".InI"}},
        {"editor: two extensions", E, S, "Conf", nullptr, nullptr, "a", {}, OK, "Conf", "a", {"x.ini", "Y.INI",
         "z.txt"}, none, "", "", TRUE, {u".ini", u".TXT"}},
        {"editor: no list, every file", E, S, "Conf", nullptr, nullptr, "x", {}, OK, "Conf", "x",
         {"noext", "x.ini", "Y.INI", "z.txt"}, none, ""},
        {"editor: the given name shown, no row chosen", E, S, "Conf", nullptr, nullptr, nullptr, {}, OK, "Conf",
         "x.ini", {"x.ini", "Y.INI"}, none, "", "", TRUE, {u".ini"}, u"x.ini"},
        {"editor: a .vpl start is a folder name", E, S, "Music/list.vpl", nullptr, nullptr, "n", {}, OK, "Music",
         "n", {"list.vpl", "Other.VPL"}, none, "", "", TRUE, {u".vpl"}},
        {"editor: a missing folder is silent", E, S, "Conf", nullptr, "Gone", "x.ini", {}, OPEN, "Gone", "x.ini", none,
         none, ""},
        {"editor: empty name cancels", E, S, "Conf", nullptr, nullptr, "", {}, CANCEL, "Conf", "",
         {"x.ini", "Y.INI"}, none, "", "", TRUE, {u".ini"}},
    };
    for (const ChooserCase& c : cases) Run(c);
}

// ---- layout --------------------------------------------------------------------------------------

// Rectangles compare and print in failure messages.
struct Box {
    int left, top, right, bottom;
    bool operator==(const Box&) const = default;
};
void PrintTo(const Box& b, std::ostream* os) { *os << "{" << b.left << ", " << b.top << ", " << b.right << ", " << b.bottom << "}"; }

Box PlaceOf(CWnd& dialog, int id) {
    RECT r;
    dialog.GetDlgItem(id)->GetWindowRect(&r);
    dialog.ScreenToClient(&r);
    return Box{r.left, r.top, r.right, r.bottom};
}

class ChoosersLayout : public ChooserFixture {
protected:
    void TearDown() override {
        vt::SetScreen(480, 640, 192);
        ChooserFixture::TearDown();
    }
    // The client size and the controls' places of a chooser shown on the screen.
    template <class Dialog>
    std::vector<Box> Places(Dialog& dialog, std::vector<int> ids) {
        std::vector<Box> out;
        dialog.drive = [&](Dialog& d) {
            RECT c;
            d.GetClientRect(&c);
            out.push_back(Box{0, 0, c.right, c.bottom});
            for (int id : ids) out.push_back(PlaceOf(d, id));
        };
        dialog.DoModal();
        return out;
    }
};

// Client area first, then the folder edit, the tree and (file chooser) the
// name edit, list 15055 and list 15056. The edit's template place is 7,7
// with 19 pixels of height at 96 dpi and 13,12 with 36 at 192 dpi; the gap is
// 1 below 321 pixels and 2 above. A full-screen dialog's client is the whole
// work area (188 pixels high on the 320 x 240 screen).
TEST_F(ChoosersLayout, ControlsOnFourScreens) {
    struct Case {
        int width, height, dpi;
        std::vector<Box> browse, select, editorBrowse, editorSelect;
    } cases[] = {
        {240, 320, 96,
         {{0, 0, 240, 268}, {7, 7, 233, 26}, {7, 33, 233, 261}},
         {{0, 0, 240, 268}, {7, 7, 233, 26}, {7, 28, 233, 132}, {7, 136, 233, 155}, {7, 157, 233, 261}, {7, 136, 233, 261}},
         {{0, 0, 240, 268}, {7, 7, 233, 26}, {7, 33, 233, 261}},
         {{0, 0, 240, 268}, {7, 7, 233, 26}, {7, 28, 233, 132}, {7, 136, 233, 155}, {7, 157, 233, 261}}},
        {320, 240, 96,
         {{0, 0, 320, 188}, {7, 7, 313, 26}, {7, 33, 313, 181}},
         {{0, 0, 320, 188}, {7, 7, 159, 26}, {7, 28, 159, 181}, {161, 7, 313, 26}, {161, 28, 313, 181}, {161, 7, 313, 181}},
         {{0, 0, 320, 188}, {7, 7, 313, 26}, {7, 33, 313, 181}},
         {{0, 0, 320, 188}, {7, 7, 159, 26}, {7, 28, 159, 181}, {161, 7, 313, 26}, {161, 28, 313, 181}}},
        {480, 640, 192,
         {{0, 0, 480, 536}, {13, 12, 467, 48}, {13, 60, 467, 523}},
         {{0, 0, 480, 536}, {13, 12, 467, 48}, {13, 52, 467, 264}, {13, 272, 467, 308}, {13, 312, 467, 524}, {13, 272, 467, 524}},
         {{0, 0, 480, 536}, {13, 12, 467, 48}, {13, 60, 467, 523}},
         {{0, 0, 480, 536}, {13, 12, 467, 48}, {13, 52, 467, 264}, {13, 272, 467, 308}, {13, 312, 467, 524}}},
        {640, 480, 192,
         {{0, 0, 640, 376}, {13, 12, 627, 48}, {13, 60, 627, 363}},
         {{0, 0, 640, 376}, {13, 12, 318, 48}, {13, 52, 318, 363}, {322, 12, 627, 48}, {322, 52, 627, 363}, {322, 12, 627, 363}},
         {{0, 0, 640, 376}, {13, 12, 627, 48}, {13, 60, 627, 363}},
         {{0, 0, 640, 376}, {13, 12, 318, 48}, {13, 52, 318, 363}, {322, 12, 627, 48}, {322, 52, 627, 363}}},
    };
    const std::vector<int> browseIds{IDC_CHOOSER_FOLDER, IDC_CHOOSER_TREE};
    std::vector<int> selectIds{IDC_CHOOSER_FOLDER, IDC_CHOOSER_TREE, IDC_CHOOSER_NAME, IDC_CHOOSER_NAMES};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        ASSERT_TRUE(vt::SetScreen(c.width, c.height, c.dpi));
        const CString start(Abs("Music").c_str());
        for (ChooserFlavour flavour : {ChooserPlayer, ChooserEditor}) {
            const bool editor = flavour == ChooserEditor;
            Host(flavour);
            Driven<CDlgBrowseDir> browse(nullptr);
            browse.m_startPath = start;
            EXPECT_EQ(Places(browse, browseIds), editor ? c.editorBrowse : c.browse);
            Driven<CDlgSelectFiles> select(start, nullptr);
            std::vector<int> ids = selectIds;
            if (!editor) ids.push_back(IDC_CHOOSER_FILES);
            EXPECT_EQ(Places(select, ids), editor ? c.editorSelect : c.select);
        }
    }
}

}  // namespace
