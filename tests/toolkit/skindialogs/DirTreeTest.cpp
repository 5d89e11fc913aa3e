// The folder tree on folders the test makes: the picture size by screen
// size, filling on expansion, the open and closed pictures, playlist files,
// the walk to a start path (also past a sibling whose name begins the
// same), the recent network paths and paths below them.
#include <filesystem>
#include <string>
#include <vector>

#include "SkinTestSupport.h"
#include "skincontrols/ToolkitResources.h"
#include "skindialogs/DirTreeCtrl.h"
#include "skindialogs/RegistryHelpers.h"

namespace {

namespace fs = std::filesystem;
namespace vt = vell::test;
using ttest::W;

// Each test gets its own temporary folder and an owner window, then builds one or more trees with
// Tree(). The recent network paths live in the registry of the current user, outside the fixture's
// objects, so they are removed after each test.
class DirTree : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        RegisterPlayerStrings();
        RegisterToolkitResources();
    }
    void SetUp() override {
        setenv("VELL_PROGRAM_DIR", VELL_BIN_DIR, 1);  // the picture strips
        app_ = std::make_unique<CSkinApp>(u"DirTreeTest");
        root_ = vtest::MakeTempSubdir("tree");
        parent_ = std::make_unique<Owner>();
        ASSERT_TRUE(parent_->Create(nullptr, u"owner", WS_POPUP | WS_VISIBLE, RECT{0, 0, 240, 300}));
    }
    // The order matters: the tree is a child window of the owner, so it goes first, then the
    // owner, then the application. Deleting the registry key keeps one test's recent paths from
    // giving the next test a network node it does not expect.
    void TearDown() override {
        tree_.reset();
        if (parent_->m_hWnd) parent_->DestroyWindow();
        parent_.reset();
        app_.reset();
        vt::RunUntilIdle();
        if (screenChanged_) vt::SetScreen(480, 640, 192);
        RegDeleteKey(HKEY_CURRENT_USER, DIRTREE_MRU_KEY);  // the recent paths a test wrote
        unsetenv("VELL_PROGRAM_DIR");
        AfxDeleteTempMaps();
    }

    // Missing parents are made as well, so "a/b/c/d" alone makes four folders below root_.
    void MakeFolders(std::initializer_list<std::string> relative) {
        for (const std::string& r : relative) fs::create_directories(root_ + "/" + r);
    }
    // Every file gets the same content whatever its extension, so a test that finds some of them
    // listed and others not is seeing the effect of the name.
    void MakeFile(const std::string& relative) { vtest::WriteWholeFile(root_ + "/" + relative, "#EXTM3U\n"); }
    // A fresh tree; setup runs before Init (the owner's options).
    CDirTreeCtrl& Tree(std::function<void(CDirTreeCtrl&)> setup = nullptr) {
        // Only one tree exists at a time. A second call destroys the former window and object, so
        // references and items from an earlier call are no longer valid. The options are set
        // between Create and Init because Init is what acts on them, the start path among them.
        if (tree_ && tree_->m_hWnd) tree_->DestroyWindow();
        tree_ = std::make_unique<CDirTreeCtrl>();
        EXPECT_TRUE(tree_->Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_LINESATROOT, RECT{0, 0, 240, 300},
                                  parent_.get(), 100));
        if (setup) setup(*tree_);
        tree_->Init();
        return *tree_;
    }
    // The item of a path below the test's folder (reached by the start path walk), or of a top-level text.
    static HTREEITEM Child(CDirTreeCtrl& t, HTREEITEM parent, const CString& text) {
        // Looks at direct children only and compares the whole text with case, so "Storage" does
        // not find "Storage Card". A null result can also mean that the parent has not been filled
        // yet.
        for (HTREEITEM i = t.GetChildItem(parent); i; i = t.GetNextSiblingItem(i))
            if (t.GetItemText(i) == text) return i;
        return nullptr;
    }
    // The texts come in the order the tree shows them, so comparing with a list checks the sorting
    // too.
    static std::vector<CString> Children(CDirTreeCtrl& t, HTREEITEM parent) {
        std::vector<CString> out;
        for (HTREEITEM i = t.GetChildItem(parent); i; i = t.GetNextSiblingItem(i)) out.push_back(t.GetItemText(i));
        return out;
    }
    // Also checks that an item has the same picture selected and unselected, since otherwise
    // selecting it would change what the tests look at.
    static int Image(CDirTreeCtrl& t, HTREEITEM item) {
        int image = -1, selected = -1;
        t.GetItemImage(item, image, selected);
        EXPECT_EQ(image, selected);
        return image;
    }
    // Reads the flag that gives an item its expand button, not the number of items below it. A
    // folder that has not been read yet answers 1 even if it turns out to be empty.
    static int ChildrenCount(CDirTreeCtrl& t, HTREEITEM item) {
        TVITEM it{};
        it.mask = TVIF_CHILDREN;
        it.hItem = item;
        t.GetItem(&it);
        return it.cChildren;
    }
    // The user's keys on the selected item: Right expands, Left collapses.
    void Key(CDirTreeCtrl& t, HTREEITEM item, UINT vk) {
        // The key acts on the selected item of the focused window, so both are set first. Running
        // until idle lets the expansion and its notifications finish before the caller looks at
        // the result.
        t.SelectItem(item);
        t.SetFocus();
        vt::KeyPress(vk);
        vt::RunUntilIdle();
    }
    // MRUList is a string in which each character names a value, the most recent first; the values
    // hold the paths. The two are written independently, so a test can name a value that is
    // missing.
    void WriteMru(const CString& list, std::initializer_list<std::pair<const char16_t*, std::string>> values) {
        ASSERT_TRUE(WriteRegistryString(HKEY_CURRENT_USER, DIRTREE_MRU_KEY, u"MRUList", list));
        for (auto& [name, value] : values)
            ASSERT_TRUE(WriteRegistryString(HKEY_CURRENT_USER, DIRTREE_MRU_KEY, name, W(value)));
    }
    // The network node is expected as the last top-level item. The picture tells it from an
    // ordinary folder in that place, and the result is null when there is no such node or the tree
    // is empty.
    HTREEITEM NetworkNode(CDirTreeCtrl& t) {
        HTREEITEM last = nullptr;
        for (HTREEITEM i = t.GetRootItem(); i; i = t.GetNextSiblingItem(i)) last = i;
        return last && Image(t, last) == DirTreeNetwork ? last : nullptr;
    }

    std::unique_ptr<CSkinApp> app_;
    // The dialog that owns the tree (it reflects the tree's notifications back to it).
    struct Owner : CFrameWnd {
        // The frame class's own version deletes the object once its window is gone, and parent_
        // would then delete it a second time.
        void PostNcDestroy() override {}  // the fixture owns the object
    };
    std::unique_ptr<Owner> parent_;
    std::unique_ptr<CDirTreeCtrl> tree_;
    std::string root_;
    bool screenChanged_ = false;
};

TEST_F(DirTree, PictureWidthFollowsTheScreenSize) {
    struct Case {
        // Only the 480x640 screen doubles the picture, from 17 to 34. The 320x480 screen is larger
        // than 240x320 but keeps 17.
        int width, height, dpi, picture;
    } cases[] = {{240, 320, 96, 17}, {480, 640, 192, 34}, {320, 480, 96, 17}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        ASSERT_TRUE(vt::SetScreen(c.width, c.height, c.dpi));
        screenChanged_ = true;
        // The tree is made after the screen has changed, so its image list is chosen for the new
        // size.
        CDirTreeCtrl& t = Tree();
        CImageList* images = t.GetImageList(TVSIL_NORMAL);
        ASSERT_NE(images, nullptr);
        int cx = 0, cy = 0;
        ImageList_GetIconSize(images->m_hImageList, &cx, &cy);
        EXPECT_EQ(cx, c.picture);
        EXPECT_EQ(cy, c.picture);
        EXPECT_EQ(images->GetImageCount(), 10);  // the tree's five, then the favorites list's
    }
}

TEST_F(DirTree, TheStartPathFillsEveryLevelAndSelectsTheDeepest) {
    MakeFolders({"a/b/c/d", "a/b/other", "a/side"});
    CDirTreeCtrl& t = Tree([&](CDirTreeCtrl& t) { t.m_startPath = W(root_ + "/a/b/c"); });
    EXPECT_TRUE(t.m_startPath.IsEmpty()) << "emptied after Init";
    // Without an argument GetItemPath answers for the selected item, here the end of the start
    // path.
    EXPECT_EQ(t.GetItemPath(), W(root_ + "/a/b/c"));
    HTREEITEM c = t.GetSelectedItem();
    EXPECT_EQ(Children(t, c), std::vector<CString>{u"d"}) << "the deepest is filled";
    HTREEITEM b = t.GetParentItem(c);
    EXPECT_EQ(Children(t, b), (std::vector<CString>{u"c", u"other"}));
    HTREEITEM a = t.GetParentItem(b);
    EXPECT_EQ(Children(t, a), (std::vector<CString>{u"b", u"side"}));
    EXPECT_EQ(t.GetChildItem(Child(t, b, u"other")), nullptr) << "off the way: not read";
    EXPECT_EQ(t.GetItemPath(a), W(root_ + "/a"));
}

TEST_F(DirTree, AFolderWhoseNameBeginsTheStartPathIsNotOnTheWay) {
    // Made in both orders, so the folders come listed both ways round.
    for (const bool cardFirst : {true, false}) {
        // Each round works in its own folder, "one" or "two", so the folders of the first round
        // cannot affect the listing of the second.
        SCOPED_TRACE(cardFirst ? "Storage Card made first" : "Storage made first");
        const std::string base = root_ + (cardFirst ? "/one" : "/two");
        if (cardFirst)
            MakeFolders({"one/Storage Card/Music", "one/Storage/x"});
        else
            MakeFolders({"two/Storage/x", "two/Storage Card/Music"});
        CDirTreeCtrl& t = Tree([&](CDirTreeCtrl& t) { t.m_startPath = W(base + "/Storage Card/Music"); });
        EXPECT_EQ(t.GetItemPath(), W(base + "/Storage Card/Music"));
        // Two steps up from "Music": first "Storage Card", then the round's base folder, which
        // holds both names. "Storage" contains a folder "x", so reading it by mistake would give
        // it a child.
        HTREEITEM parent = t.GetParentItem(t.GetParentItem(t.GetSelectedItem()));
        EXPECT_EQ(t.GetChildItem(Child(t, parent, u"Storage")), nullptr) << "Storage was read";
    }
}

// The view opens on the start path whatever order the folders are listed in:
// the deepest item and the rows just above it (its sibling that sorts first)
// are in view, even with many siblings listed ahead of the way but sorting after it.
TEST_F(DirTree, TheStartPathAndTheRowsAboveItAreInView) {
    for (const bool siblingsFirst : {true, false}) {
        SCOPED_TRACE(siblingsFirst ? "siblings made first" : "the way made first");
        const std::string base = root_ + (siblingsFirst ? "/one" : "/two");
        // "a.m3u" sorts before "n", which makes the rows m, a.m3u and n follow each other
        // directly. The playlist file must be listed for this, and the test leaves that option at
        // its default.
        auto makeWay = [&] {
            fs::create_directories(base + "/m/n");
            vtest::WriteWholeFile(base + "/m/a.m3u", "#EXTM3U\n");
        };
        if (!siblingsFirst) makeWay();
        // Starting at 10 keeps every name at two digits, z10 to z49. All of them sort after "m",
        // and forty rows are enough to push the way out of a view 300 pixels high if they moved
        // it.
        for (int i = 0; i < 40; ++i) fs::create_directories(base + "/z" + std::to_string(10 + i));
        if (siblingsFirst) makeWay();

        CDirTreeCtrl& t = Tree([&](CDirTreeCtrl& t) { t.m_startPath = W(base + "/m/n"); });
        HTREEITEM n = t.GetSelectedItem();
        ASSERT_EQ(t.GetItemPath(n), W(base + "/m/n"));
        RECT client;
        t.GetClientRect(&client);
        const std::pair<const char*, HTREEITEM> rows[] = {
            {"m", t.GetParentItem(n)}, {"a.m3u", t.GetPrevSiblingItem(n)}, {"n", n}};
        for (auto [name, item] : rows) {
            SCOPED_TRACE(name);
            RECT row{};
            // The item is tested first because "a.m3u" may have no row at all, and GetItemRect
            // fails for an item hidden under a collapsed parent. The FALSE asks for the whole row
            // instead of just the text.
            ASSERT_TRUE(item && t.GetItemRect(item, &row, FALSE));
            EXPECT_GE(row.top, client.top);
            EXPECT_LE(row.bottom, client.bottom);
        }
    }
}

TEST_F(DirTree, TheStartPathComparesWithCase) {
    MakeFolders({"Music/Rock"});
    // The folder on disk is "Music" and the path says "music", so no child of root_ matches and
    // root_ stays the deepest item reached.
    CDirTreeCtrl& t = Tree([&](CDirTreeCtrl& t) { t.m_startPath = W(root_ + "/music/rock"); });
    EXPECT_EQ(t.GetItemPath(), W(root_)) << "the walk stops above \"Music\"";
}

TEST_F(DirTree, ExpandingAndCollapsingSetThePictures) {
    MakeFolders({"top/empty", "top/full/inner"});
    CDirTreeCtrl& t = Tree([&](CDirTreeCtrl& t) { t.m_startPath = W(root_ + "/top"); });
    HTREEITEM top = t.GetSelectedItem();
    HTREEITEM empty = Child(t, top, u"empty"), full = Child(t, top, u"full");
    ASSERT_TRUE(empty && full);

    // Expanding a folder without subfolders finds nothing to show, so it keeps the closed picture.
    Key(t, empty, VK_RIGHT);
    EXPECT_EQ(t.GetChildItem(empty), nullptr);
    EXPECT_EQ(Image(t, empty), DirTreeClosedFolder);

    Key(t, full, VK_RIGHT);
    EXPECT_EQ(Children(t, full), std::vector<CString>{u"inner"});
    EXPECT_EQ(Image(t, full), DirTreeOpenFolder);
    EXPECT_EQ(t.GetSelectedItem(), full);
    Key(t, full, VK_LEFT);
    EXPECT_EQ(Image(t, full), DirTreeClosedFolder);
    // The second expansion must not add the children again: reading the folder twice would list
    // "inner" two times.
    Key(t, full, VK_RIGHT);
    EXPECT_EQ(Children(t, full), std::vector<CString>{u"inner"}) << "read once";
    EXPECT_EQ(Image(t, full), DirTreeOpenFolder);
}

TEST_F(DirTree, PlaylistFilesOnlyWhenShown) {
    MakeFolders({"lists/sub"});
    MakeFile("lists/a.m3u");
    MakeFile("lists/b.mp3");
    // The upper case extension checks that playlist files are recognised without regard to case.
    // The name also tests the order: sorted by character code, "C.PLS" would come before "a.m3u".
    MakeFile("lists/C.PLS");
    for (const BOOL show : {TRUE, FALSE}) {
        CDirTreeCtrl& t = Tree([&](CDirTreeCtrl& t) {
            t.m_showPlaylistFiles = show;
            t.m_startPath = W(root_ + "/lists");
        });
        HTREEITEM lists = t.GetSelectedItem();
        if (!show) {
            EXPECT_EQ(Children(t, lists), std::vector<CString>{u"sub"});
            continue;
        }
        EXPECT_EQ(Children(t, lists), (std::vector<CString>{u"a.m3u", u"C.PLS", u"sub"})) << "sorted together";
        HTREEITEM a = Child(t, lists, u"a.m3u");
        EXPECT_EQ(Image(t, a), DirTreePlaylist);
        // A playlist is a leaf and gets no expand button, while "sub" has one although it is
        // empty, because it has not been read.
        EXPECT_EQ(ChildrenCount(t, a), 0);
        EXPECT_EQ(ChildrenCount(t, Child(t, lists, u"sub")), 1);
        EXPECT_EQ(t.GetItemPath(a), W(root_ + "/lists/a.m3u"));
    }
}

TEST_F(DirTree, RecentPathsInMruOrderUnderTheNetworkNode) {
    // The order "bca" puts b before a, and c, whose path is empty, is left out. Neither of the two
    // folders is made on disk, so the paths are listed without having to exist.
    WriteMru(u"bca", {{u"a", root_ + "/net-a"}, {u"b", root_ + "/net-b"}, {u"c", ""}});
    CDirTreeCtrl& t = Tree();
    HTREEITEM network = NetworkNode(t);
    ASSERT_NE(network, nullptr);
    EXPECT_EQ(t.GetItemText(network), CString(u"Network"));
    // The node is a heading and not a folder, so its path is empty.
    EXPECT_EQ(t.GetItemPath(network), CString());
    EXPECT_EQ(Children(t, network), (std::vector<CString>{W(root_ + "/net-b"), W(root_ + "/net-a")}));
    for (HTREEITEM i = t.GetChildItem(network); i; i = t.GetNextSiblingItem(i)) {
        EXPECT_EQ(Image(t, i), DirTreeNetworkPath);
        EXPECT_EQ(ChildrenCount(t, i), 1);
    }

    // The owner's text (the editor's language).
    CDirTreeCtrl& editor = Tree([](CDirTreeCtrl& t) { t.m_networkText = u"Netz"; });
    // The call to Tree() above has replaced the first tree, so from here on only editor may be
    // used, not t or network.
    EXPECT_EQ(editor.GetItemText(NetworkNode(editor)), CString(u"Netz"));
}

TEST_F(DirTree, NoNetworkNodeWithoutRecentPaths) {
    CDirTreeCtrl& t = Tree();
    EXPECT_EQ(NetworkNode(t), nullptr);
    // An MRUList that exists but is empty counts the same as no list at all.
    WriteMru(u"", {});
    EXPECT_EQ(NetworkNode(Tree()), nullptr);
}

TEST_F(DirTree, ExpandingTheNetworkNodeReadsNothing) {
    WriteMru(u"x", {});  // a list naming a value that is not there
    CDirTreeCtrl& t = Tree();
    HTREEITEM network = NetworkNode(t);
    // The node appears as soon as the list is not empty, even when none of its names leads to a
    // path. That is the difference from the empty list in the test before.
    ASSERT_NE(network, nullptr);
    Key(t, network, VK_RIGHT);
    EXPECT_EQ(t.GetChildItem(network), nullptr);
    // Unlike a folder, the node does not switch to an open or closed folder picture when it is
    // expanded.
    EXPECT_EQ(Image(t, network), DirTreeNetwork);
}

TEST_F(DirTree, PathsBelowARecentPath) {
    MakeFolders({"server/share/Live/2024"});
    // The stored path ends in a slash, which the item's path must drop; otherwise the paths below
    // it would get two slashes in a row.
    WriteMru(u"a", {{u"a", root_ + "/server/share/"}});
    CDirTreeCtrl& t = Tree();
    HTREEITEM share = t.GetChildItem(NetworkNode(t));
    ASSERT_NE(share, nullptr);
    EXPECT_EQ(t.GetItemPath(share), W(root_ + "/server/share"));
    // Each level is read only when it is expanded, so "Live" has to be opened in turn before
    // "2024" can be found below it.
    Key(t, share, VK_RIGHT);
    HTREEITEM live = Child(t, share, u"Live");
    ASSERT_NE(live, nullptr);
    EXPECT_EQ(t.GetItemPath(live), W(root_ + "/server/share/Live"));
    Key(t, live, VK_RIGHT);
    EXPECT_EQ(t.GetItemPath(Child(t, live, u"2024")), W(root_ + "/server/share/Live/2024"));
}

}  // namespace
