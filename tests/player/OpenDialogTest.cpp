// The Open and Add dialog in the running player, on a favorites tree the
// test makes: what each sequence of taps and keys returns under each
// setting, the favorites tree, going down and back, the management dialogs
// (answered through the dialog hook with what the test queues) and the
// command bar; and the help pages of the dialogs.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sys/stat.h>

#include "DrivenDialog.h"
#include "PlayerTestSupport.h"
#include "ChooserTestHost.h"
#include "ChooserTemplates.h"
#include "skindialogs/DialogConventions.h"
#include "skindialogs/DialogHelpers.h"
#include "dialogs/DlgBookmarks.h"
#include "dialogs/DlgFavorites.h"
#include "dialogs/DlgOpen.h"
#include "dialogs/DlgOpenConfig.h"
#include "dialogs/DlgStreams.h"

using namespace playertest;
namespace fs = std::filesystem;
namespace vt = vell::test;

namespace {

// Taken from the WM_APP range, which Windows leaves to applications, so the number cannot meet a
// system message. OnInitDialog posts it and WindowProc takes it.
constexpr UINT kDrive = WM_APP + 50;
// Differs from IDOK (1) and IDCANCEL (2), so the value Run returns tells a dialog that the steps
// closed from one they left open.
constexpr INT_PTR kLeftOpen = 999;

// The Open dialog that runs drive() once it shows; one that drive leaves
// open ends with kLeftOpen.
class DrivenOpen : public CDlgOpen {
public:
    using CDlgOpen::CDlgOpen;
    // Set before DoModal, by Run or by the test itself. It may stay empty; the dialog then ends
    // with kLeftOpen as soon as kDrive arrives.
    std::function<void(DrivenOpen&)> drive;
    using CDlgOpen::m_level;

    BOOL OnInitDialog() override {
        BOOL focus = CDlgOpen::OnInitDialog();
        // Posted, not called: the message waits in the queue until the modal loop fetches it, so
        // drive meets a dialog whose OnInitDialog has returned.
        PostMessage(kDrive);
        return focus;
    }
    // The row texts from top to bottom, as the list holds them: a doubled ampersand stays doubled,
    // and a folder's " +" is part of the text.
    std::vector<std::string> Rows() {
        std::vector<std::string> rows;
        for (int i = 0; i < m_list.GetCount(); ++i) {
            CString text;
            m_list.GetText(i, text);
            rows.push_back(Narrow(text));
        }
        return rows;
    }

protected:
    // Runs the whole user sequence inside the handling of one message, while DoModal's loop is
    // still active. DoModal therefore returns only after drive has finished, and the tests read
    // the result fields after that.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message != kDrive) return CDlgOpen::WindowProc(message, wParam, lParam);
        if (drive) drive(*this);
        // Without this a sequence that closes nothing would leave DoModal waiting for input. The
        // check keeps the result of a dialog that a step has already ended, which a second
        // EndDialog would replace.
        if (ContinueModal()) EndDialog((int)kLeftOpen);
        return 0;
    }
};

// One step of the user: a digit chooses that row (selects it, then Return);
// "R" Return, "L" the left key, "B" the Back button, "C" Customize.
void Step(DrivenOpen& d, char step) {
    // A step can end the dialog while characters of the sequence remain; those are then dropped
    // and no key is sent to a dialog that is closing.
    if (!d.ContinueModal()) return;
    if (step >= '0' && step <= '9') {
        // One character reaches rows 0 to 9, which is enough for the nine rows of kTopLevel. In a
        // submenu row 0 is "..", so '0' there means going back.
        d.m_list.SetCurSel(step - '0', TRUE, TRUE);
        vt::KeyPress(VK_RETURN);
    } else if (step == 'R') {
        vt::KeyPress(VK_RETURN);
    } else if (step == 'L') {
        vt::KeyPress(VK_LEFT);
    } else if (step == 'B') {
        // IDCANCEL is the Back button's command: in a submenu it goes up one level, at the top
        // level it cancels the dialog.
        d.SendMessage(WM_COMMAND, IDCANCEL);
    } else if (step == 'C') {
        d.SendMessage(WM_COMMAND, ID_SELECT_CUSTOMIZE);
    }
    // Messages that the step left in the queue are handled here, so the next step and the checks
    // after it see the list in its new state.
    Pump();
}

// The test's chooser host reads a folder's files in name order, so that a
// file's index (the dialog's m_position) is known.
class SortedReadHost : public CChooserTestHost {
public:
    SortedReadHost() : CChooserTestHost(ChooserPlayer) {}
    // The base class reads the folder first; this only reorders what it delivered and passes its
    // result on unchanged. Music2 read as m2, m1 becomes m1, m2, so m1.mp3 has index 0 whatever
    // order the file system gives.
    int ReadPlaylist(LPCTSTR path, CStringArray& paths, CStringArray& labels) override {
        const int result = CChooserTestHost::ReadPlaylist(path, paths, labels);
        std::vector<std::pair<CString, CString>> rows;
        // Path and label are paired before sorting so that a label moves with its path. Both
        // arrays are read with the same index, so labels needs an entry for each path.
        for (int i = 0; i < paths.GetSize(); ++i) rows.emplace_back(paths[i], labels[i]);
        std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first.Compare(b.first) < 0; });
        for (size_t i = 0; i < rows.size(); ++i) {
            paths[(int)i] = rows[i].first;
            labels[(int)i] = rows[i].second;
        }
        return result;
    }
};

// Builds the files and the favorites arrays that the row digits and list indexes in the tests
// refer to. A change to the folders, their order or the default settings shifts those numbers, so
// the expected values of the cases have to change with it.
class OpenDialog : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        m_root = vtest::MakeTempSubdir("favorites");
        // The files are empty because the tests choose them by name and folder and do not play
        // them.
        for (const char* file : {"Music/A/a1.mp3", "Music/A/a2.mp3", "Music/A/x/x1.mp3", "Music/B/b1.mp3",
                                 "Books/Tale/t1.mp3", "Books/Tale/t2.mp3", "Music2/m1.mp3", "Music2/m2.mp3"}) {
            // Creates the missing parents as well, and accepts folders that an earlier file of the
            // loop has already made.
            fs::create_directories(fs::path(Abs(file)).parent_path());
            vtest::WriteWholeFile(Abs(file), "");
        }
        // One stream on each line, name and address parted by a tab. The ampersand in the first
        // name is there for the test of doubled ampersands, and the order gives the streams rows 1
        // and 2 of their submenu.
        vtest::WriteWholeFile(ProgramFile("streams.data"), "Rock & Roll\thttp://127.0.0.1:1/rock\nNews\thttp://127.0.0.1:1/news\n");
        // A failed start leaves SetUp at this point with m_host still null, which the reset in
        // TearDown accepts.
        ASSERT_NE(Start(), nullptr);
        m_host = std::make_unique<SortedReadHost>();
        // Music (a list without files of its own), its folders A (with x) and
        // B; Books, whose own folder is not shown, with the audiobook Tale;
        // Music2, whose name begins with Music's.
        SetFavorites({"Music", "Books", "Music2"}, {0, 4, 0},
                     {{"Music", 0, 0}, {"Music/A", 2, 0}, {"Music/A/x", 1, 0}, {"Music/B", 1, 0},
                      {"Books/Tale", 2, 1}, {"Music2", 2, 0}});
        // With a default playlist whose file exists, "<Recently modified playlist>" would appear
        // as row 4 and push the rows below it down, so a digit such as '6' for the streams would
        // choose another row.
        ListData(Frame()).m_defaultPlaylistPath.Empty();
        // Shuffling would preselect a random start file, while the cases expect "3R" to take
        // position 0.
        ListData(Frame()).m_shuffleMode = ShuffleOff;
        ListData(Frame()).m_changerMode = 0;
    }
    // The host is released before the base class tears down the player; left to the fixture's
    // destructor it would outlive that.
    void TearDown() override {
        m_host.reset();
        PlayerTest::TearDown();
    }
    // One favorites list as the tests write it: a path below m_root, then the values for the count
    // and flag arrays. The path is only a pointer, so the string behind it has to live until
    // SetFavorites returns.
    struct List {
        const char* path;
        DWORD count, flags;
    };
    // Replaces the favorites as a whole. The source arrays run in parallel, as do the three list
    // arrays, so all five are emptied together and filled by the same index. flags needs an entry
    // for each source. The counts are stored as given, without a look at the disk, and lists may
    // be empty.
    void SetFavorites(std::vector<std::string> sources, std::vector<DWORD> flags, std::vector<List> lists) {
        PlayerFavorites().m_favoriteSources.RemoveAll();
        PlayerFavorites().m_favoriteSourceFlags.RemoveAll();
        PlayerFavorites().m_favoriteLists.RemoveAll();
        PlayerFavorites().m_favoriteListCounts.RemoveAll();
        PlayerFavorites().m_favoriteListFlags.RemoveAll();
        for (size_t i = 0; i < sources.size(); ++i) {
            PlayerFavorites().m_favoriteSources.Add(Wide(Abs(sources[i])));
            PlayerFavorites().m_favoriteSourceFlags.Add(flags[i]);
        }
        for (const List& l : lists) {
            PlayerFavorites().m_favoriteLists.Add(Wide(Abs(l.path)));
            PlayerFavorites().m_favoriteListCounts.Add(l.count);
            PlayerFavorites().m_favoriteListFlags.Add(l.flags);
        }
    }
    // An empty path stays empty and does not become the root folder. A trailing separator is kept,
    // which the tree test uses with "M/".
    std::string Abs(const std::string& relative) const { return relative.empty() ? "" : m_root + "/" + relative; }
    // Removes the root only where the path starts with it and a slash follows. Anything else comes
    // back unchanged, so an expected stream address or an empty path can be compared through the
    // same call.
    std::string Rel(const CString& path) const {
        std::string p = Narrow(path);
        return p.rfind(m_root + "/", 0) == 0 ? p.substr(m_root.size() + 1) : p;
    }
    // Runs the dialog through the steps; drive may look further.
    INT_PTR Run(DrivenOpen& dialog, const std::string& steps, std::function<void(DrivenOpen&)> more = nullptr) {
        // The lambda refers to steps and more by reference. That holds because DoModal returns
        // before Run does; the stored drive must not be used after that, so each further run of a
        // dialog has to go through Run again.
        dialog.drive = [&](DrivenOpen& d) {
            for (char step : steps) Step(d, step);
            // Checks passed in more run only if the steps left the dialog open. A test that
            // depends on them should also look at the returned value or at something the function
            // sets.
            if (more && d.ContinueModal()) more(d);
        };
        return dialog.DoModal();
    }

    // The absolute path of the test's folder without a trailing slash; Abs and Rel add the slash
    // themselves.
    std::string m_root;
    // Holds a SortedReadHost between SetUp and TearDown.
    std::unique_ptr<CChooserTestHost> m_host;
};

// The top level with the default sources in Open mode.
const std::vector<std::string> kTopLevel = {
    "<All favorites>", "Music +", "Tale", "Music2", "<Manage favorites>", "<Bookmarks>", "<Streams>",
    "<Other path/playlist>", "<Other files>"};

// Calls BuildFavoritesTree on a dialog that is never shown, with folders that do not exist on
// disk, so the result comes from the favorites arrays alone. Each entry pairs a path with its list
// index, or with -1 for a folder that is no list. For source M and list M/a/b/c the entries M, M/a
// and M/a/b come first with -1, then M/a/b/c with 0; M/a/d then adds only itself, since M/a is
// already there.
TEST_F(OpenDialog, TheFavoritesTreeHoldsEveryFolderBetweenASourceAndItsLists) {
    struct Case {
        const char* what;
        std::vector<std::string> sources;
        std::vector<std::string> lists;
        std::vector<std::string> tree;  // "path index"
    } cases[] = {
        {"parents before children, the source included", {"M"}, {"M/a/b/c", "M/a/d", "M/e"},
         {"M -1", "M/a -1", "M/a/b -1", "M/a/b/c 0", "M/a/d 1", "M/e 2"}},
        {"a list that is its source", {"M"}, {"M", "M/a"}, {"M 0", "M/a 1"}},
        {"a list under no source", {"M"}, {"N/a", "M/b"}, {"N/a 0", "M -1", "M/b 1"}},
        // A source whose name begins another's is not its folder: no endless walk.
        {"sibling sources with a common beginning", {"M", "M2"}, {"M2/a", "M/a", "M2"},
         {"M2 -1", "M2/a 0", "M -1", "M/a 1", "M2 2"}},
        {"a source given with its separator", {"M/"}, {"M/a"}, {"M -1", "M/a 0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One zero for each source, because SetFavorites reads flags by the index of the source.
        std::vector<DWORD> flags(c.sources.size(), 0);
        std::vector<List> lists;
        // The pointers lead into the strings of the case, which outlive the call to SetFavorites;
        // a temporary string here would leave them dangling.
        for (const std::string& l : c.lists) lists.push_back({l.c_str(), 1, 0});
        SetFavorites(c.sources, flags, lists);
        CDlgOpen dialog(1165, &Frame()->OpenHost(), Frame());
        dialog.BuildFavoritesTree();
        std::vector<std::string> tree;
        for (int i = 0; i < dialog.m_treePaths.GetSize(); ++i)
            tree.push_back(Rel(dialog.m_treePaths[i]) + " " + std::to_string((int)dialog.m_treeLists[i]));
        EXPECT_EQ(tree, c.tree);
    }
}

// One row of the table: the settings to apply, the steps to play and what the dialog must hold
// afterwards. Rows are filled by position, so a new field belongs at the end with a default, or
// every row has to be changed.
struct OpenCase {
    const char* what;
    int addMode;
    BYTE dirDefault, subdirDefault;
    int useChanger, startfileSelect, changerMode;
    std::string steps;
    // Expected.
    INT_PTR result;
    // Compared with m_resultCode, which tells apart the kinds of choice that all return IDOK. It
    // is 0 where the dialog was cancelled or left open.
    int code;
    // Relative to m_root for folders, the address itself for a stream, and empty where the choice
    // names no single folder, such as all favorites.
    std::string path;
    // Index into the lists that SetUp stores: Music 0, Music/A 1, Music/A/x 2, Music/B 3,
    // Books/Tale 4, Music2 5. It is -1 where no favorite was chosen.
    int favorite;
    // Index of the start file in name order, or -1 when none was chosen. In the list of start
    // files row 0 is "..", so the position is one less than the digit.
    int position;
    std::string file;
    // The defaults of this field and the next let a row end early when it expects no stream name
    // and no file name.
    std::string name = "";
    std::string fileName = "";
};

// Plays each row of the table on a dialog of its own and compares all result fields. The player is
// shared by the cases, so every setting that a case depends on is written again before its dialog
// opens.
TEST_F(OpenDialog, WhatTheUserChoosesAndWhatTheDialogReturns) {
    const INT_PTR OK = IDOK, CANCEL = IDCANCEL, OPEN = kLeftOpen;
    // The digits are row numbers, level by level. "12112" takes Music (1), its folder A (2),
    // "<Current directory>" (1), the first way to play it (1) and the second start file (2), which
    // gives list 1 and position 1. In Add mode a folder's files follow three fixed rows, so "34"
    // takes Music2 and then m2.mp3 in row 4.
    const OpenCase cases[] = {
        // A folder without sub-folders, by DirDefault.
        {"DirDefault 3, no start file", 0, 3, 0, 0, 0, 0, "3", OK, -22, "Music2", 5, -1, ""},
        {"DirDefault 3, start file", 0, 3, 0, 0, 1, 0, "3R", OK, -22, "Music2", 5, 0, "Music2/m1.mp3", "", "m1.mp3"},
        {"DirDefault 3, start file, the second", 0, 3, 0, 0, 1, 0, "32", OK, -22, "Music2", 5, 1, "Music2/m2.mp3", "",
         "m2.mp3"},
        {"DirDefault 0 in playlist mode", 0, 0, 0, 0, 0, 0, "3", OK, -22, "Music2", 5, -1, ""},
        {"DirDefault 0 in changer mode", 0, 0, 0, 0, 0, 1, "3", OK, -23, "Music2", 5, -1, ""},
        {"DirDefault 2", 0, 2, 0, 0, 0, 0, "3", OK, -23, "Music2", 5, -1, ""},
        {"DirDefault 2, start file", 0, 2, 0, 0, 1, 0, "31", OK, -23, "Music2", 5, 0, "Music2/m1.mp3", "", "m1.mp3"},
        {"DirDefault 4 lists no start file", 0, 4, 0, 0, 1, 0, "3", OK, -26, "Music2", 5, -1, ""},
        {"DirDefault 5, UseChanger 0", 0, 5, 0, 0, 0, 0, "3", OK, -22, "Music2", 5, -1, ""},
        {"DirDefault 5, UseChanger 1", 0, 5, 0, 1, 0, 1, "3", OK, -23, "Music2", 5, -1, ""},
        {"DirDefault 1, UseChanger 0: contents, files, changer", 0, 1, 0, 0, 0, 0, "33", OK, -23, "Music2", 5, -1, ""},
        {"DirDefault 1, UseChanger 1: changer, files, contents", 0, 1, 0, 1, 0, 0, "33", OK, -22, "Music2", 5, -1, ""},
        {"DirDefault 1, select files", 0, 1, 0, 0, 0, 1, "32", OK, -26, "Music2", 5, -1, ""},
        {"DirDefault 7 as 1", 0, 7, 0, 0, 1, 0, "311", OK, -22, "Music2", 5, 0, "Music2/m1.mp3", "", "m1.mp3"},
        {"an audiobook starts at its last file", 0, 3, 0, 0, 1, 0, "2R", OK, -22, "Books/Tale", 4, 1,
         "Books/Tale/t2.mp3", "", "t2.mp3"},

        // Folders with sub-folders, by SubdirDefault: Music (no files), then A (files).
        {"SubdirDefault 0, playlist mode: tree, then changer", 0, 3, 0, 0, 0, 0, "111", OK, -24, "Music", 0, -1, ""},
        {"SubdirDefault 0, playlist mode: changer row", 0, 3, 0, 0, 0, 0, "112", OK, -21, "Music", 0, -1, ""},
        {"SubdirDefault 0, changer mode: changer first", 0, 3, 0, 0, 0, 1, "111", OK, -21, "Music", 0, -1, ""},
        {"SubdirDefault 0, a folder with files, DirDefault 3", 0, 3, 0, 0, 0, 0, "1211", OK, -22, "Music/A", 1, -1,
         ""},
        {"SubdirDefault 0, a folder with files, DirDefault 1", 0, 1, 0, 1, 0, 0, "1211", OK, -23, "Music/A", 1, -1,
         ""},
        {"SubdirDefault 0, a folder with files, DirDefault 1, files", 0, 1, 0, 1, 0, 0, "1213", OK, -26, "Music/A",
         1, -1, ""},
        {"SubdirDefault 0, a folder with files, start file", 0, 2, 0, 0, 1, 0, "12112", OK, -23, "Music/A", 1, 1,
         "Music/A/a2.mp3", "", "a2.mp3"},
        {"SubdirDefault 1", 0, 3, 1, 0, 0, 0, "11", OK, -21, "Music", 0, -1, ""},
        {"SubdirDefault 2 takes DirDefault for a folder", 0, 3, 2, 0, 0, 0, "11", OK, -22, "Music", 0, -1, ""},
        {"SubdirDefault 2 with DirDefault 1: a submenu", 0, 1, 2, 0, 0, 0, "112", OK, -23, "Music", 0, -1, ""},
        {"SubdirDefault 2 for all favorites, playlist mode", 0, 3, 2, 0, 0, 0, "0", OK, -24, "", -1, -1, ""},
        {"SubdirDefault 2 for all favorites, changer mode", 0, 3, 2, 0, 0, 1, "0", OK, -21, "", -1, -1, ""},
        {"SubdirDefault 3", 0, 3, 3, 0, 0, 0, "11", OK, -24, "Music", 0, -1, ""},
        {"SubdirDefault 4 as 5, changer mode", 0, 3, 4, 0, 0, 1, "11", OK, -21, "Music", 0, -1, ""},
        {"SubdirDefault 5, playlist mode", 0, 3, 5, 0, 0, 0, "11", OK, -24, "Music", 0, -1, ""},
        {"SubdirDefault 5, changer mode", 0, 3, 5, 0, 0, 1, "0", OK, -21, "", -1, -1, ""},
        {"SubdirDefault 6", 0, 3, 6, 0, 0, 1, "0", OK, -24, "", -1, -1, ""},
        {"all favorites, a selection", 0, 3, 0, 0, 0, 0, "01", OK, -24, "", -1, -1, ""},

        // The other rows.
        {"other files", 0, 3, 0, 0, 0, 0, "8", OK, -26, "", -1, -1, ""},
        {"a stream", 0, 3, 0, 0, 0, 0, "61", OK, -27, "http://127.0.0.1:1/rock", -1, -1, "", "Rock & Roll"},
        {"the second stream", 0, 3, 0, 0, 0, 0, "62", OK, -27, "http://127.0.0.1:1/news", -1, -1, "", "News"},
        {"Back at the top cancels", 0, 3, 0, 0, 0, 0, "B", CANCEL, 0, "", -1, -1, ""},
        {"the left key at the top cancels", 0, 3, 0, 0, 0, 0, "L", CANCEL, 0, "", -1, -1, ""},
        {"back from a submenu stays open", 0, 3, 0, 0, 0, 0, "6B", OPEN, 0, "", -1, -1, ""},

        // Add mode.
        {"Add: all favorites", 1, 3, 0, 0, 1, 0, "0", OK, -24, "", -1, -1, ""},
        {"Add: a folder's files", 1, 3, 0, 0, 1, 0, "31", OK, -22, "Music2", 5, -1, ""},
        {"Add: a folder's file", 1, 3, 0, 0, 1, 0, "34", OK, -22, "Music2", 5, 1, "Music2/m2.mp3", "", "m2.mp3"},
        {"Add: a folder's files chosen", 1, 3, 0, 0, 1, 0, "32", OK, -26, "Music2", 5, -1, ""},
        {"Add: the current folder without files", 1, 3, 2, 0, 1, 0, "111", OK, -24, "Music", 0, -1, ""},
        {"Add: the current folder with files", 1, 3, 2, 0, 1, 0, "1212", OK, -22, "Music/A", 1, -1, ""},
        {"Add: the current folder's file", 1, 3, 2, 0, 1, 0, "1214", OK, -22, "Music/A", 1, 0, "Music/A/a1.mp3", "",
         "a1.mp3"},
        {"Add: other files", 1, 3, 0, 0, 1, 0, "5", OK, -26, "", -1, -1, ""},
    };
    for (const OpenCase& c : cases) {
        SCOPED_TRACE(c.what);
        theApp.m_dirDefault = c.dirDefault;
        theApp.m_subdirDefault = c.subdirDefault;
        theApp.m_useChanger = c.useChanger;
        HandOutSettings();
        theApp.m_startfileSelect = c.startfileSelect;
        ListData(Frame()).m_changerMode = c.changerMode;
        // Leaves the mark for Tale, set below, as the only one, so no mark from an earlier case
        // can move a start position.
        Frame()->Playlist().Favorites().LastFiles().RemoveAll();
        CString tale = Wide(Abs("Books/Tale"));
        // Only the key is put in lower case; the stored file keeps its spelling. This mark is why
        // "2R" expects position 1, t2.mp3, where an unmarked list starts at position 0.
        tale.MakeLower();
        Frame()->Playlist().Favorites().LastFiles().SetAt(tale, Wide(Abs("Books/Tale/t2.mp3")));
        // Template and mode go together: 1208 with m_addMode set for Add, 1165 for Open. The mode
        // has to be set before DoModal, since the rows depend on it.
        DrivenOpen dialog(c.addMode ? 1208 : 1165, &Frame()->OpenHost(), Frame());
        dialog.m_addMode = c.addMode;
        // EXPECT rather than ASSERT, so that a failing case is reported with its trace and the
        // remaining ones still run.
        EXPECT_EQ(Run(dialog, c.steps), c.result);
        EXPECT_EQ(dialog.m_resultCode, c.code);
        EXPECT_EQ(Rel(dialog.m_path), c.path);
        EXPECT_EQ(Narrow(dialog.m_name), c.name);
        EXPECT_EQ(dialog.m_favoriteIndex, c.favorite);
        EXPECT_EQ(dialog.m_position, c.position);
        EXPECT_EQ(Rel(dialog.m_file), c.file);
        EXPECT_EQ(Narrow(dialog.m_fileName), c.fileName);
    }
}

// Uses three dialogs in turn, and the order matters: the recent playlist set up for the Add dialog
// stays in place for the last Open dialog, which needs it.
TEST_F(OpenDialog, RowsAndCommandBarOfOpenAndAdd) {
    theApp.m_subdirDefault = 0;
    DrivenOpen open(1165, &Frame()->OpenHost(), Frame());
    Run(open, "", [](DrivenOpen& d) {
        EXPECT_EQ(d.Rows(), kTopLevel);
        EXPECT_EQ(d.m_list.GetCurSel(), 0);
        CString title;
        d.GetWindowText(title);
        EXPECT_EQ(Narrow(title), "Open");
        // Without the command-bar pictures: OK, Back, Customize, Help.
        std::vector<std::string> bar;
        for (int i = 0; i < d.m_commandBar.GetButtonCount(); ++i) {
            TBBUTTON b{};
            d.m_commandBar.GetButton(i, &b);
            // A separator is written as a bar, so that the comparison covers the grouping of the
            // buttons as well as their order.
            bar.push_back(b.fsStyle & TBSTYLE_SEP ? "|" : std::to_string(b.idCommand));
        }
        EXPECT_EQ(bar, (std::vector<std::string>{"1", "|", "2", "|", "15016", "|", "9"}));
    });

    DrivenOpen add(1208, &Frame()->OpenHost(), Frame());
    add.m_addMode = 1;
    // The recent playlist exists before the Add dialog opens, so the missing row in its list shows
    // that Add mode leaves the entry out even when there is a file for it.
    vtest::WriteWholeFile(ProgramFile("recent.vpl"), "");
    ListData(Frame()).m_defaultPlaylistPath = Wide(ProgramFile("recent.vpl"));
    Run(add, "", [](DrivenOpen& d) {
        EXPECT_EQ(d.Rows(), (std::vector<std::string>{"<All favorites>", "Music +", "Tale", "Music2",
                                                       "<Other path/playlist>", "<Other files>"}));
        std::vector<int> commands;
        for (int i = 0; i < d.m_commandBar.GetButtonCount(); ++i) {
            TBBUTTON b{};
            d.m_commandBar.GetButton(i, &b);
            if (!(b.fsStyle & TBSTYLE_SEP)) commands.push_back(b.idCommand);
        }
        EXPECT_EQ(commands, (std::vector<int>{IDOK, IDCANCEL, ID_SELECT_HELP}));
        // Add mode's folder: the current folder offers the whole tree, its files and each file.
        Step(d, '1');
        EXPECT_EQ(d.Rows(), (std::vector<std::string>{"..", "<Current directory>", "A +", "B"}));
    });

    // The recently modified playlist, once its file exists, in Open mode.
    DrivenOpen recent(1165, &Frame()->OpenHost(), Frame());
    // The entry stands between the favorites and "<Manage favorites>", at row 4. Choosing it
    // returns a code without a path.
    EXPECT_EQ(Run(recent, "", [](DrivenOpen& d) {
                  EXPECT_EQ(d.Rows()[4], "<Recently modified playlist>");
                  Step(d, '4');
              }),
              IDOK);
    EXPECT_EQ(recent.m_resultCode, -25);
    EXPECT_TRUE(recent.m_path.IsEmpty());
}

// Goes down through row 1 (Music) and row 2 (A) and then back twice, expecting row 2 and then row
// 1 selected. The three ways back are the ".." row, the Back button and the left key, each tried
// on a fresh dialog.
TEST_F(OpenDialog, DownTwoLevelsAndBackReselectsEachLevelsRow) {
    for (char back : {'0', 'B', 'L'}) {
        SCOPED_TRACE(std::string("back by ") + back);
        DrivenOpen dialog(1165, &Frame()->OpenHost(), Frame());
        Run(dialog, "", [&](DrivenOpen& d) {
            Step(d, '1');  // Music
            EXPECT_EQ(d.Rows(), (std::vector<std::string>{"..", "<Current directory>", "A +", "B"}));
            // A submenu starts on its second row, so Return acts on "<Current directory>" and does
            // not go back through "..".
            EXPECT_EQ(d.m_list.GetCurSel(), 1);
            Step(d, '2');  // A
            EXPECT_EQ(d.Rows(), (std::vector<std::string>{"..", "<Current directory>", "x"}));
            CString title;
            d.GetWindowText(title);
            EXPECT_EQ(Narrow(title), "A");
            Step(d, back);
            EXPECT_EQ(d.Rows()[2], "A +");
            EXPECT_EQ(d.m_list.GetCurSel(), 2);
            Step(d, back);
            EXPECT_EQ(d.Rows(), kTopLevel);
            EXPECT_EQ(d.m_list.GetCurSel(), 1);
            // The second step back only reaches the top level. One more Back or left key would
            // cancel from there, as the table of cases expects.
            EXPECT_TRUE(d.ContinueModal());
        });
    }
}

TEST_F(OpenDialog, ASingleRowIsChosenAtOnce) {
    // Only other files: the dialog ends before it is shown.
    vtest::WriteWholeFile(ProgramFile("srcsel.data"), "4\t1\t0\n0\t0\t0\n1\t0\t0\n2\t0\t0\n3\t0\t0\n");
    DrivenOpen dialog(1165, &Frame()->OpenHost(), Frame());
    bool shown = false;
    // The function given to Run would set shown if the dialog were still open when kDrive is
    // handled. The flag has to stay false while the result is IDOK.
    EXPECT_EQ(Run(dialog, "", [&](DrivenOpen&) { shown = true; }), IDOK);
    EXPECT_FALSE(shown);
    EXPECT_EQ(dialog.m_resultCode, -26);
}

TEST_F(OpenDialog, AmpersandsOfDataAreDoubledInRows) {
    // With 2 in the second field the streams themselves become rows of the top level, so the test
    // needs no step to reach them.
    vtest::WriteWholeFile(ProgramFile("srcsel.data"), "2\t2\t0\n");
    DrivenOpen dialog(1165, &Frame()->OpenHost(), Frame());
    Run(dialog, "", [](DrivenOpen& d) {
        // A single ampersand in a Windows text can mark the next letter as a shortcut, so data is
        // doubled for display. The result keeps the plain name: the stream case of the table
        // expects "Rock & Roll".
        EXPECT_EQ(d.Rows()[0], "Rock && Roll");
        EXPECT_EQ(d.Rows()[1], "News");
    });
}

// Covers three ways back from a management dialog: the section is rebuilt and stays open, the
// dialog ends with a bookmark's data, and all rows are read again. Each answer is queued before
// the Run that uses it, since the step opens the dialog at once.
TEST_F(OpenDialog, ManagementRebuildsOrEndsWithABookmark) {
    // A changed stream list: the section is built again and stays open.
    DialogAnswers::Queue<CDlgStreams>(IDOK, [](CDlgStreams& s) {
        // Name and address are added together, because the two arrays belong together by index.
        s.m_names->Add(u"Jazz");
        s.m_urls->Add(u"http://127.0.0.1:1/jazz");
    });
    DrivenOpen streams(1165, &Frame()->OpenHost(), Frame());
    // Row 6 opens the streams and row 3 there is "<Manage streams>", after "..", Rock & Roll and
    // News. Once Jazz is added it takes row 3 and the manage row moves to 4, so the same digit now
    // chooses the new stream.
    EXPECT_EQ(Run(streams, "63", [](DrivenOpen& d) {
                  EXPECT_EQ(d.Rows(), (std::vector<std::string>{"..", "Rock && Roll", "News", "Jazz",
                                                                 "<Manage streams>"}));
                  EXPECT_EQ(d.m_level, -32);
                  Step(d, '3');
              }),
              IDOK);
    EXPECT_EQ(streams.m_resultCode, -27);
    EXPECT_EQ(Narrow(streams.m_path), "http://127.0.0.1:1/jazz");
    EXPECT_EQ(DialogAnswers::Runs<CDlgStreams>(), 1);

    // A bookmark opened in the manager ends the dialog with it.
    DialogAnswers::Queue<CDlgBookmarks>(10, [this](CDlgBookmarks& b) {
        b.m_file = Wide(Abs("Music2/m2.mp3"));
        b.m_list = Wide(Abs("Music2"));
        b.m_position = 61000;
    });
    DrivenOpen bookmarks(1165, &Frame()->OpenHost(), Frame());
    // Row 5 is "<Bookmarks>" and row 1 of that section opens the manager. The file, the list and
    // the position set in the answer must arrive unchanged, with the list as m_path.
    EXPECT_EQ(Run(bookmarks, "51"), IDOK);
    EXPECT_EQ(bookmarks.m_resultCode, -51);
    EXPECT_EQ(Rel(bookmarks.m_file), "Music2/m2.mp3");
    EXPECT_EQ(Rel(bookmarks.m_path), "Music2");
    EXPECT_EQ(bookmarks.m_position, 61000);

    // Customize: a new source selection is read again.
    DialogAnswers::Queue<CDlgOpenConfig>(IDOK, [this](CDlgOpenConfig&) {
        // Written while the Customize dialog is being answered, so the file is new by the time the
        // Open dialog reads it again. The rows follow the order of the lines; sections 1 and 2,
        // with 0 in the second field, are left out, and favorites with 1 become a single row.
        vtest::WriteWholeFile(ProgramFile("srcsel.data"), "3\t1\t0\n4\t1\t0\n0\t1\t0\n1\t0\t0\n2\t0\t0\n");
    });
    DrivenOpen custom(1165, &Frame()->OpenHost(), Frame());
    Run(custom, "C", [](DrivenOpen& d) {
        EXPECT_EQ(d.Rows(), (std::vector<std::string>{"<Other path/playlist>", "<Other files>", "<Favorites>"}));
    });
}

// Follows one change of sources from end to end: the manager's answer replaces the favorites, the
// dialog builds the new lists and shows their rows, and the mark that was only in memory must then
// be found in the group's file.
TEST_F(OpenDialog, ChangedFavoritesSourcesAreBuiltAndShownAfterTheMarksAreWritten) {
    // The group in use keeps a mark, of a list the new sources keep, that
    // only memory holds yet.
    const std::string group = Abs("Group.vdl");
    Frame()->Playlist().Favorites().SetFile(Wide(group));
    // Sets the mark in memory without writing it, so finding it on disk at the end shows that the
    // change of sources saved it.
    Frame()->Playlist().Favorites().LastFiles().SetAt(Wide(Abs("Music/B")), Wide(Abs("Music/B/b1.mp3")));
    // Sources without sub-folders go to the manager, whose OK leaves Music/B alone.
    DialogAnswers::Queue<CDlgFavorites>(IDOK, [this](CDlgFavorites&) { SetFavorites({"Music/B"}, {0}, {}); });
    DrivenOpen dialog(1165, &Frame()->OpenHost(), Frame());
    // Row 4 is "<Manage favorites>". Afterwards the only favorite is B, without " +" because it
    // has no sub-folders.
    Run(dialog, "4", [](DrivenOpen& d) {
        EXPECT_EQ(d.Rows(), (std::vector<std::string>{"<All favorites>", "B", "<Manage favorites>", "<Bookmarks>",
                                                       "<Streams>", "<Other path/playlist>", "<Other files>"}));
    });
    EXPECT_EQ(DialogAnswers::Runs<CDlgFavorites>(), 1);
    // The structure was built from the new source behind the wait window.
    ASSERT_EQ(PlayerFavorites().m_favoriteLists.GetSize(), 1);
    // The queued answer stored no lists at all, so this entry can only come from the build that
    // followed it.
    EXPECT_EQ(Rel(PlayerFavorites().m_favoriteLists[0]), "Music/B");
    EXPECT_NE(vtest::ReadWholeFile(group + ".abm").find(Abs("Music/B/b1.mp3")), std::string::npos);
}

// The folder chooser that "<Other path/playlist>" opens takes its start from
// MRU\OtherDirPath; its OK ends the Open dialog with the path.
void CALLBACK PressOkInActiveDialog(HWND, UINT, UINT_PTR id, DWORD) {
    // A timer keeps firing until it is killed. Stopping it before the message is sent keeps a
    // second tick from pressing OK again while the first is still being handled.
    KillTimer(nullptr, id);
    ::SendMessage(GetActiveWindow(), WM_COMMAND, IDOK, 0);
}

// Starts the folder chooser on Music/B through the stored setting and confirms it unchanged, so
// the path, the name and the stored setting must all give Music/B. The favorite index is -2 here,
// unlike the -1 of the choices in the table that belong to no favorite.
TEST_F(OpenDialog, OtherPathTakesTheFolderChoosersPath) {
    SetString(u"MRU", u"OtherDirPath", Wide(Abs("Music/B")));
    DrivenOpen dialog(1165, &Frame()->OpenHost(), Frame());
    EXPECT_EQ(Run(dialog, "", [](DrivenOpen& d) {
                  // Set before the step, because the step does not return while the chooser is
                  // open. The callback then runs from the chooser's own message loop.
                  SetTimer(nullptr, 0, 1, PressOkInActiveDialog);
                  Step(d, '7');
              }),
              IDOK);
    EXPECT_EQ(dialog.m_resultCode, -25);
    EXPECT_EQ(Rel(dialog.m_path), "Music/B");
    EXPECT_EQ(Rel(dialog.m_name), "Music/B");
    EXPECT_EQ(dialog.m_favoriteIndex, -2);
    EXPECT_EQ(Rel(String(u"MRU", u"OtherDirPath")), "Music/B");
}

// The frame's Open and Add commands show the dialog with their titles.
std::string g_shownTitle;
// Reads the title first, since cancelling closes the window it comes from. The title goes into a
// global variable because a timer callback has no parameter for the test's own data.
void CALLBACK CancelActiveDialog(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    WCHAR title[64] = {};
    GetWindowText(GetActiveWindow(), title, 64);
    g_shownTitle = vell::ToUtf8(title);
    ::SendMessage(GetActiveWindow(), WM_COMMAND, IDCANCEL, 0);
}

TEST_F(OpenDialog, TheFramesOpenAndAddCommandsShowIt) {
    for (UINT command : {ID_OPEN, ID_ADD}) {
        // Otherwise a title left by the first command could hide that the second one showed no
        // dialog.
        g_shownTitle.clear();
        SetTimer(nullptr, 0, 1, CancelActiveDialog);
        Command(command);
        EXPECT_EQ(g_shownTitle, command == ID_OPEN ? "Open" : "Add");
    }
    // An answer a test queues is taken without showing the dialog.
    DialogAnswers::Queue<CDlgOpen>(IDCANCEL, [](CDlgOpen& d) { EXPECT_EQ(d.m_addMode, 1); });
    // No timer is set this time: the queued answer has to end the dialog by itself. The check
    // inside the answer shows that the frame had already set Add mode by then.
    Command(ID_ADD);
    EXPECT_EQ(DialogAnswers::Runs<CDlgOpen>(), 1);
}

// Repeats the expected calculation beside the dialog. After srand(12345) the first rand(), modulo
// the two files of Music2 plus 1, gives row 1 or 2, and the second rand() is the seed to be stored
// for the next time. The order of the two calls matters, as does the file count of 2.
TEST_F(OpenDialog, ShuffledListsStartAtASeededRandomFile) {
    theApp.m_dirDefault = 3;
    theApp.m_startfileSelect = 1;
    ListData(Frame()).m_shuffleMode = ShuffleTracks;
    ListData(Frame()).m_randomSeed = 12345;
    srand(12345);
    const int row = rand() % 2 + 1;
    const DWORD next = (DWORD)rand();
    DrivenOpen dialog(1165, &Frame()->OpenHost(), Frame());
    // Return without moving the selection takes the row that the dialog preselected, so the
    // position is that row less the ".." row.
    EXPECT_EQ(Run(dialog, "3R"), IDOK);
    EXPECT_EQ(dialog.m_position, row - 1);
    EXPECT_EQ(ListData(Frame()).m_randomSeed, next);
}

// ---- help pages --------------------------------------------------------------------------------

class DialogConventions : public PlayerTest {};

// Replaces the browser by a script that records the address it is given. The pages are opened
// without a running player first; the player starts only for the Help button of the Open dialog.
TEST_F(DialogConventions, EachHelpPageOpensItsFileUrl) {
    if (!vtest::HaveTool("sh")) GTEST_SKIP();
    const std::string dir = vtest::MakeTempSubdir("help");
    const std::string record = dir + "/opened.txt", script = dir + "/open.sh";
    // Appends one line for each call, so the record collects all addresses in the order they were
    // opened.
    vtest::WriteWholeFile(script, "#!/bin/sh\necho \"$1\" >> '" + record + "'\n");
    // The script is started as a program, so it needs the execute permission.
    ASSERT_EQ(chmod(script.c_str(), 0755), 0);
    setenv("VELL_OPEN_COMMAND", script.c_str(), 1);
    // The opener runs on its own: the record holds what it was given once it wrote it.
    auto recorded = [&](const std::string& expected) {
        // Waits for the length only; the text itself is compared once at the end. expected
        // therefore has to contain everything opened so far, not just the last address.
        vtest::WaitInFolder(dir, [&] { return vtest::ReadWholeFile(record).size() >= expected.size(); });
    };
    // The pages as the build puts them in the program folder.
    for (const char* page : {"manual.html", "help_en.html"})
        symlink((std::string(VELL_BIN_DIR) + "/" + page).c_str(), (m_programDir + "/" + page).c_str());
    const std::string base = "file://" + m_programDir + "/";
    struct Case {
        const char16_t* page;
        const char16_t* anchor;
        std::string url;
    } cases[] = {
        {HELP_MANUAL_PAGE, u"alarm", "manual.html#alarm"},
        {HELP_MANUAL_PAGE, u"management", "manual.html#management"},
        {HELP_MANUAL_PAGE, u"setOpen", "manual.html#setOpen"},
        {nullptr, u"open", "help_en.html#open"},
        {nullptr, u"select", "help_en.html#select"},
        {nullptr, u"changerMode", "help_en.html#changerMode"},
        {nullptr, u"playlistMode", "help_en.html#playlistMode"},
        {nullptr, u"favorites", "help_en.html#favorites"},
        {nullptr, u"recentPlaylist", "help_en.html#recentPlaylist"},
        {nullptr, u"favUpd", "help_en.html#favUpd"},
        {nullptr, u"editFavorites", "help_en.html#editFavorites"},
        {nullptr, nullptr, "help_en.html"},
    };
    std::string expected;
    for (const Case& c : cases) {
        // A null page stands for help_en.html and a null anchor adds no "#" part, as the last case
        // expects.
        ShowHelpPage(c.page, c.anchor);
        expected += base + c.url + "\n";
        // One at a time, so the record keeps their order.
        recorded(expected);
    }
    // The Open dialog's Help button.
    ASSERT_NE(Start(), nullptr);
    DrivenOpen dialog(1165, &Frame()->OpenHost(), Frame());
    // Set directly, since one command is enough. It does not close the dialog, so WindowProc ends
    // it and DoModal returns.
    dialog.drive = [](DrivenOpen& d) { d.SendMessage(WM_COMMAND, ID_SELECT_HELP); };
    dialog.DoModal();
    expected += base + "help_en.html#open\n";
    recorded(expected);
    // The variable belongs to the whole process and would otherwise send the pages of later tests
    // to this script.
    unsetenv("VELL_OPEN_COMMAND");
    EXPECT_EQ(vtest::ReadWholeFile(record), expected);
    // The pages exist in the program's data with every anchor.
    const std::string help = vtest::ReadWholeFile(std::string(VELL_SOURCE_DIR) + "/data/help_en.html");
    const std::string manual = vtest::ReadWholeFile(std::string(VELL_SOURCE_DIR) + "/data/manual.html");
    for (const Case& c : cases) {
        if (!c.anchor) continue;
        // Looks for the attribute with both quotes, so that "open" is not satisfied by a longer
        // anchor that merely begins with it.
        const std::string id = "id=\"" + vell::ToUtf8(c.anchor) + "\"";
        EXPECT_NE((c.page ? manual : help).find(id), std::string::npos) << id;
    }
}

}  // namespace

namespace {

// The layout rules and the list editors' parts on a plain dialog of the
// file chooser's template (the tree 56 dialog units high, the folder chooser's 136).
TEST_F(DialogConventions, LayoutRulesAndListEditors) {
    // The values lie on both sides of the limits: a height below 188 is raised to 188 while 300 is
    // kept, and the size 3 stays 3 at width 320 but doubles to 6 at 321.
    struct Sizes {
        int value, height, width, smallSize, size;
    } sizes[] = {{100, 188, 240, 3, 3}, {188, 188, 320, 3, 3}, {300, 300, 321, 3, 6}, {0, 188, 480, 1, 2}};
    for (const Sizes& s : sizes) {
        EXPECT_EQ(DialogLayoutHeight(s.value), s.height);
        EXPECT_EQ(DialogLayoutSize(s.width, s.smallSize), s.size);
    }

    ASSERT_NE(Start(), nullptr);
    CDialog dialog(IDD_SELECT_FILES, nullptr);
    ASSERT_TRUE(dialog.Create(IDD_SELECT_FILES, nullptr));
    // Gives a control's rectangle in the dialog's client coordinates, so that positions can be
    // compared even if the dialog itself moves on the screen.
    auto place = [&](int id) {
        RECT r;
        dialog.GetDlgItem(id)->GetWindowRect(&r);
        dialog.ScreenToClient(&r);
        return r;
    };
    RECT client;
    dialog.GetClientRect(&client);
    const RECT before = place(IDC_CHOOSER_FOLDER);
    // The width given is 40 more than the real one, so the result must come from the argument. The
    // control keeps its left edge and ends as far from the right side as it starts from the left:
    // width less before.left.
    StretchToRightMargin(&dialog, dialog.GetDlgItem(IDC_CHOOSER_FOLDER), client.right + 40);
    const RECT after = place(IDC_CHOOSER_FOLDER);
    EXPECT_EQ(after.left, before.left);
    EXPECT_EQ(after.top, before.top);
    EXPECT_EQ(after.bottom, before.bottom);
    EXPECT_EQ(after.right, client.right + 40 - before.left);

    // A landscape screen takes the landscape template (here the folder chooser's).
    const int treeHeight = place(IDC_CHOOSER_TREE).bottom - place(IDC_CHOOSER_TREE).top;
    // Portrait comes first and must leave the tree at its original height. The landscape
    // template's tree is 136 units against 56, about 2.4 times as high, so the check for more than
    // double can only pass with that template.
    for (bool landscape : {false, true}) {
        ASSERT_TRUE(vt::SetScreen(landscape ? 640 : 480, landscape ? 480 : 640, 192));
        EXPECT_TRUE(RelayoutForScreen(&dialog, IDD_SELECT_FILES, IDD_BROWSE_DIR));
        const RECT tree = place(IDC_CHOOSER_TREE);
        if (landscape)
            EXPECT_GT(tree.bottom - tree.top, 2 * treeHeight);
        else
            EXPECT_EQ(tree.bottom - tree.top, treeHeight);
    }
    // Puts the portrait size back, so that the landscape screen does not outlast this part.
    vt::SetScreen(480, 640, 192);

    // A list editor's list grows its extent; a control that needs a row is off without one.
    CListBox list;
    list.Attach(dialog.GetDlgItem(IDC_CHOOSER_NAMES)->m_hWnd);
    // The comma adds the row first and then reads the extent, so narrow is the width for the short
    // row alone.
    const int narrow = (AddListEditorRow(list, u"a"), list.GetHorizontalExtent());
    AddListEditorRow(list, u"a much wider row than the first one");
    EXPECT_GT(list.GetHorizontalExtent(), narrow);
    // Measuring the whole list again must agree with the extent that grew while rows were added.
    EXPECT_EQ(list.GetHorizontalExtent(), SetListHorizontalExtent(&list));
    CWnd* const needsRow[] = {dialog.GetDlgItem(IDC_CHOOSER_NAME)};
    // No row is selected yet, so the control must be disabled; selecting row 1 and calling again
    // must enable it. The last argument is the number of controls in the array.
    EnableForSelection(list, needsRow, 1);
    EXPECT_FALSE(needsRow[0]->IsWindowEnabled());
    list.SetCurSel(1);
    EnableForSelection(list, needsRow, 1);
    EXPECT_TRUE(needsRow[0]->IsWindowEnabled());
    // The list control belongs to the dialog. The wrapper lets go of it first, so that only
    // DestroyWindow ends it.
    list.Detach();
    dialog.DestroyWindow();
}

}  // namespace

// A help page without a browser, a missing help page and "Language..."
// without the language chooser say so in a message box instead of doing
// nothing.
TEST_F(DialogConventions, WhatDoesNotStartIsSaid) {
    ASSERT_NE(Start(), nullptr);
    // A program that does not exist makes the opening fail, although the manual page itself is
    // linked into the program folder. help_en.html is not linked, so the second case fails on the
    // page instead.
    setenv("VELL_OPEN_COMMAND", "/no/such/opener", 1);
    symlink((std::string(VELL_BIN_DIR) + "/manual.html").c_str(), (m_programDir + "/manual.html").c_str());
    struct Case {
        const char* what;
        std::function<void()> act;
        std::string shown;
    } cases[] = {
        {"help", [] { ShowHelpPage(HELP_MANUAL_PAGE, u"open"); },
         "ERROR!: There is no program to show " + m_programDir + "/manual.html. Please install a web browser."},
        {"missing help page", [] { ShowHelpPage(nullptr, u"open"); },
         "ERROR!: " + m_programDir + "/help_en.html: Couldn't open file"},
        {"language", [this] { Command(ID_LANGUAGE_CHOOSER); },
         "ERROR!: File '" + m_programDir + "/Parlo' not found!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Created anew for each case, so m_shown starts empty and the comparison requires exactly
        // one message box with exactly this text.
        MessageAnswers answers;
        c.act();
        EXPECT_EQ(answers.m_shown, std::vector<std::string>{c.shown});
    }
    unsetenv("VELL_OPEN_COMMAND");
}
