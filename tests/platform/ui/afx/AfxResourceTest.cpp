// AfxResourceTest.cpp: a module's resource tables: string tables through
// CString::LoadString and ::LoadString, menus built from their flat
// templates, bitmaps kept as image files next to the program, and the menu
// calls the update handlers and popup menus rely on.
#include <cstdlib>
#include <memory>

#include "AfxTestSupport.h"
#include "gdi/Surface.h"
#include "TestSupport.h"
#include "kernel/Utf.h"

namespace {

// Registers a small set of resources for the test program itself and checks that the library's
// loaders find them again. The constant tables are tied together by kResources, which a static
// registration object makes known before the tests start. String and menu tests then look ids up
// in those tables, the bitmap test resolves an id to a file name and reads that file from a folder
// it sets up, and the menu-call test builds its menus at run time without any table.
enum { IDS_HELLO = 301, IDS_EMPTY = 302, IDM_MAIN = 310, IDB_PICTURE = 320 };
enum { ID_OPEN = 33001, ID_SAVE, ID_RECENT1, ID_RECENT2, ID_EXIT };

const vell::StringTableEntry kStrings[] = {{IDS_HELLO, u"Hello, world"}, {IDS_EMPTY, u""}};
// The nesting is carried by flags alone. MF_POPUP opens a submenu, the items after it belong to
// that submenu, and MF_END marks the last item of its level. Here Two closes Recent and reading
// returns to File, Exit closes File, Help is the last top-level entry, and About closes Help. That
// gives two top-level items, five in File and two in Recent, the counts the menu test expects.
const vell::MenuTemplateItem kMenuItems[] = {
    {MF_POPUP, 0, u"File"},
    {MF_STRING, ID_OPEN, u"Open"},
    {MF_STRING | MF_GRAYED, ID_SAVE, u"Save"},
    {MF_POPUP, 0, u"Recent"},
    {MF_STRING, ID_RECENT1, u"One"},
    {MF_STRING | MF_CHECKED | MF_END, ID_RECENT2, u"Two"},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING | MF_END, ID_EXIT, u"Exit"},
    {MF_POPUP | MF_END, 0, u"Help"},
    {MF_STRING | MF_END, 57664, u"About"},
};
// The 10 is the number of entries in kMenuItems and must be changed with it.
const vell::MenuTemplate kMenus[] = {{IDM_MAIN, kMenuItems, 10}};
const vell::ImageResource kImages[] = {{IDB_PICTURE, RT_BITMAP, u"afx-picture.png"}};
const vell::ModuleResources kResources = {nullptr, 0, kStrings, 2, kMenus, 1, kImages, 1};
vell::ResourceRegistration g_resources(&kResources);

class AfxResourceTest : public afxtest::AfxTest {};

TEST_F(AfxResourceTest, StringTablesLoadThroughCStringAndTheApi) {
    CString s;
    EXPECT_TRUE(s.LoadString(IDS_HELLO));
    EXPECT_EQ(s, CString(u"Hello, world"));
    EXPECT_EQ(CString(MAKEINTRESOURCE(IDS_HELLO)), CString(u"Hello, world"));  // an id given as text
    EXPECT_FALSE(s.LoadString(999));
    EXPECT_TRUE(s.IsEmpty());

    // Six units hold five characters and the terminator, so "Hello, world" is cut to "Hello" and
    // the returned length is 5.
    WCHAR buf[6];
    EXPECT_EQ(LoadString(nullptr, IDS_HELLO, buf, 6), 5);  // cut to the buffer
    EXPECT_EQ(std::u16string(buf), u"Hello");
    EXPECT_EQ(LoadString(nullptr, 999, buf, 6), 0);
    EXPECT_EQ(buf[0], 0);
    buf[0] = u'x';
    EXPECT_EQ(LoadString(nullptr, IDS_HELLO, buf, -1), 0);  // a negative size writes nothing
    EXPECT_EQ(buf[0], u'x');
    LPCWSTR direct = nullptr;
    // With size 0 the buffer argument is taken as the address of a pointer, which receives the
    // location of the stored text instead of a copy. The text is therefore read with the returned
    // length, 12, and not up to a terminator.
    EXPECT_EQ(LoadString(nullptr, IDS_HELLO, reinterpret_cast<LPWSTR>(&direct), 0), 12);
    EXPECT_EQ(std::u16string(direct, 12), u"Hello, world");
    // Another module's table is not this one's.
    HMODULE other = reinterpret_cast<HMODULE>(0x1234);
    EXPECT_EQ(LoadString(other, IDS_HELLO, buf, 6), 0);
    EXPECT_EQ(AfxGetResourceHandle(), GetModuleHandle(nullptr));
}

TEST_F(AfxResourceTest, MenusAreBuiltFromTheirFlatTemplates) {
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(IDM_MAIN));
    ASSERT_EQ(menu.GetMenuItemCount(), 2u);
    CMenu* file = menu.GetSubMenu(0);
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(file->GetMenuItemCount(), 5u);
    EXPECT_EQ(file->GetMenuItemID(0), (UINT)ID_OPEN);
    EXPECT_EQ(file->GetMenuItemID(2), (UINT)-1);  // the Recent popup
    EXPECT_EQ(file->GetMenuItemID(3), 0u);        // the separator
    EXPECT_NE(file->GetMenuState(ID_SAVE, MF_BYCOMMAND) & MF_GRAYED, 0u);
    CMenu* recent = file->GetSubMenu(2);
    ASSERT_NE(recent, nullptr);
    EXPECT_EQ(recent->GetMenuItemCount(), 2u);
    // By command the submenus are searched too.
    EXPECT_NE(menu.GetMenuState(ID_RECENT2, MF_BYCOMMAND) & MF_CHECKED, 0u);
    CString text;
    menu.GetMenuString(ID_EXIT, text, MF_BYCOMMAND);
    EXPECT_EQ(text, CString(u"Exit"));
    EXPECT_EQ(menu.GetSubMenu(1)->GetMenuItemID(0), 57664u);
    EXPECT_FALSE(CMenu().LoadMenu(999));
}

TEST_F(AfxResourceTest, MenuItemsChangeAndPopupsBelongToTheirItem) {
    HMENU bar = CreateMenu();
    HMENU popup = CreatePopupMenu();
    AppendMenu(popup, MF_STRING, 1, u"One");
    AppendMenu(popup, MF_STRING, 2, u"Two");
    AppendMenu(bar, MF_POPUP, (UINT_PTR)popup, u"Pop");
    InsertMenu(popup, 1, MF_BYPOSITION | MF_STRING, 3, u"Between");
    EXPECT_EQ(GetMenuItemID(popup, 1), 3u);
    // EnableMenuItem returns the previous state, so each call reports what the one before it set.
    // The item with id 2 sits in the popup, yet it is reached through the bar because a command id
    // is searched for in submenus as well. An unknown id gives -1.
    EXPECT_EQ(EnableMenuItem(bar, 2, MF_GRAYED), MF_ENABLED);
    EXPECT_EQ(EnableMenuItem(bar, 2, MF_ENABLED), MF_GRAYED);
    EXPECT_EQ(EnableMenuItem(bar, 77, MF_GRAYED), -1);
    // Positions 0 to 2 form the radio group and position 1 gets the mark, so position 0 must read
    // as unchecked.
    EXPECT_TRUE(CheckMenuRadioItem(popup, 0, 2, 1, MF_BYPOSITION));
    EXPECT_NE(GetMenuState(popup, 1, MF_BYPOSITION) & MF_CHECKED, 0u);
    EXPECT_EQ(GetMenuState(popup, 0, MF_BYPOSITION) & MF_CHECKED, 0u);
    // Id 2 has moved to position 2, because "Between" was inserted at position 1. The change
    // replaces the id as well as the text.
    ModifyMenu(popup, 2, MF_BYCOMMAND | MF_STRING, 4, u"Four");
    EXPECT_EQ(GetMenuItemID(popup, 2), 4u);
    // RemoveMenu hands the popup back; DeleteMenu destroys it.
    EXPECT_TRUE(RemoveMenu(bar, 0, MF_BYPOSITION));
    EXPECT_TRUE(IsMenu(popup));
    AppendMenu(bar, MF_POPUP, (UINT_PTR)popup, u"Pop");
    EXPECT_TRUE(DeleteMenu(bar, 0, MF_BYPOSITION));
    EXPECT_FALSE(IsMenu(popup));
    EXPECT_EQ(GetMenuItemCount(popup), -1);
    EXPECT_TRUE(DestroyMenu(bar));
    EXPECT_FALSE(DestroyMenu(bar));
}

TEST_F(AfxResourceTest, BitmapsAreLoadedFromTheProgramFolder) {
    std::string dir = vtest::MakeTempSubdir("program");
    // The image table holds a bare file name, so this variable decides the folder it is looked up
    // in. It is removed again below to keep the setting away from other tests.
    setenv("VELL_PROGRAM_DIR", dir.c_str(), 1);
    vell::Surface picture(3, 2);
    picture.SetPixel(0, 0, 0xFF0000);
    picture.SetPixel(2, 1, 0x0000FF);
    ASSERT_TRUE(vell::SaveSurfacePng(picture, (dir + "/afx-picture.png").c_str()));
    CBitmap bmp;
    ASSERT_TRUE(bmp.LoadBitmap(IDB_PICTURE));
    EXPECT_EQ(bmp.GetBitmapDimension(), CSize(3, 2));
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    CBitmap* old = dc.SelectObject(&bmp);
    // The surface takes colours as 0xRRGGBB while RGB() puts red in the low byte, so 0xFF0000 must
    // come back as RGB(255, 0, 0), which is 0x0000FF. One red and one blue pixel in opposite
    // corners would expose swapped channels or a flipped image.
    EXPECT_EQ(dc.GetPixel(0, 0), RGB(255, 0, 0));
    EXPECT_EQ(dc.GetPixel(2, 1), RGB(0, 0, 255));
    // Puts the original bitmap back so that bmp is no longer selected when the objects are
    // destroyed.
    dc.SelectObject(old);
    unsetenv("VELL_PROGRAM_DIR");
    EXPECT_EQ(LoadBitmap(nullptr, MAKEINTRESOURCE(321)), nullptr);
}

}  // namespace
