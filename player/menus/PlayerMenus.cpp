// PlayerMenus.cpp: the player's menus, built from its state.
#include "menus/PlayerMenus.h"

#include "afx/CeCommandBar.h"
#include "kernel/SystemInfo.h"
#include "menus/IMenuHost.h"
#include "menus/PlayerView.h"
#include "playback/Playback.h"
#include "playlist/Playlist.h"
#include "PlayerMessages.h"
#include "resources/TextIds.h"
#include "text/Translate.h"

namespace {

// What the values 0 to 6 of Settings\OpenCommand and OpenTnhCommand stand for.
const UINT kOpenCommands[] = {ID_OPEN,      ID_SORTED_PLAY, ID_PLAY_FAVORITES,   ID_MANAGE_FAVORITES,
                              ID_BOOKMARKS, ID_STREAMS,     ID_REBUILD_FAVORITES};

// A value beyond the table acts as its default.
UINT OpenCommandOf(BYTE value, BYTE fallback) {
    // The table has seven entries, so 6 is the last value used as it stands. A hold setting of 9
    // with the fallback 3 gives ID_MANAGE_FAVORITES. The fallback itself is not checked and must
    // lie within the table.
    return kOpenCommands[value < sizeof kOpenCommands / sizeof kOpenCommands[0] ? value : fallback];
}

// The command ids of the menu bar's two drop-down buttons.
const int kMenuBarMenu = ID_MENU_BUTTON;
const int kMenuBarControl = 0xE802;

// Removes every item, leaving the submenus alive (they may be shared).
void EmptyMenu(HMENU menu) {
    while (menu && GetMenuItemCount(menu) > 0) RemoveMenu(menu, 0, MF_BYPOSITION);
}

// DestroyMenu also destroys the submenus still attached, so the items are taken out first and
// shared submenus survive. The handle is passed by reference and set to null, which tells Build to
// create the menu anew.
void DestroyEmptied(HMENU& menu) {
    EmptyMenu(menu);
    if (menu) DestroyMenu(menu);
    menu = nullptr;
}

// Appending items: "..." after a text opening a dialog; a grayed item has id 0.
struct MenuWriter {
    HMENU menu;
    void Item(UINT textId, UINT command, BOOL grayed = FALSE, BOOL dots = FALSE) const {
        CString text = Translate(textId);
        if (dots) text += u"...";
        AppendMenu(menu, MF_STRING | (grayed ? MF_GRAYED : 0), grayed ? 0 : command, text);
    }
    void Dialog(UINT textId, UINT command, BOOL grayed = FALSE) const { Item(textId, command, grayed, TRUE); }
    // A submenu that could not be created (null) is shown as a grayed item. When grayed, the
    // submenu is not attached at all, so this parent does not come to own it.
    void Popup(UINT textId, HMENU submenu, BOOL grayed = FALSE) const {
        if (grayed || !submenu)
            AppendMenu(menu, MF_STRING | MF_GRAYED, 0, Translate(textId));
        else
            AppendMenu(menu, MF_STRING | MF_POPUP, (UINT_PTR)submenu, Translate(textId));
    }
    void Separator() const { AppendMenu(menu, MF_SEPARATOR, 0, nullptr); }
};

// The system's version as the platform reports it.
OSVERSIONINFO SystemVersion() {
    OSVERSIONINFO version{};
    // GetVersionEx requires the structure's size to be filled in before the call.
    version.dwOSVersionInfoSize = sizeof version;
    GetVersionEx(&version);
    return version;
}

}  // namespace

// Creates no menus; they are first made when a Rebuild gets as far as Build.
CPlayerMenus::CPlayerMenus(const CPlaylist& playlist, const CPlayback& playback, const OpenButtonSettings& settings,
                           IMenuHost& host)
    : m_playlist(playlist), m_playback(playback), m_settings(settings), m_host(host) {}

CPlayerMenus::~CPlayerMenus() { DestroyMenus(); }

// The fallback is read from a default-constructed OpenButtonSettings, so the default is kept in
// one place: 0, which is ID_OPEN.
UINT CPlayerMenus::OpenButtonCommand() const {
    return OpenCommandOf(m_settings.m_openCommand, OpenButtonSettings().m_openCommand);
}

// The hold has a fallback of its own, 3, which is ID_MANAGE_FAVORITES.
UINT CPlayerMenus::OpenButtonHoldCommand() const {
    return OpenCommandOf(m_settings.m_openTnhCommand, OpenButtonSettings().m_openTnhCommand);
}

// ---- the rebuild -----------------------------------------------------------------------------------

void CPlayerMenus::Rebuild() {
    // A request that arrives while the menus are frozen is not marked as pending. The menus catch
    // up only with a later call of Rebuild.
    if (m_host.MenusFrozen()) return;
    // exchange returns the old value, so only the request that turns the mark from 0 to 1 posts a
    // message. Without a window the mark is left untouched, as no message would come to clear it.
    if (!m_host.OnMenuThread()) {
        // Another thread: the window's thread rebuilds, once for any number of requests.
        if (m_host.HasMenuWindow() && !m_rebuildPending.exchange(1)) m_host.PostMenuRebuild();
        return;
    }
    // Build empties menus and destroys some of them, which must not happen to a menu the user has
    // open.
    if (m_loopLevel > 0) {
        // A menu is on the screen: the rebuild follows its close (ExitMenuLoop).
        m_rebuildPending = 1;
        return;
    }
    // Cleared before Build, not after it: a request from another thread during the build then sets
    // the mark again and posts a new message, where clearing it afterwards would lose that
    // request.
    m_rebuildPending = 0;
    Build();
}

// The mark has to go as soon as the posted message arrives, or other threads would find it still
// set and never post again. If a menu is open by now, Rebuild sets it once more.
void CPlayerMenus::OnRebuildRequest() {
    m_rebuildPending = 0;
    Rebuild();
}

// Menu loops can nest, so only the step from 1 to 0 posts the rebuild held back. The mark stays
// set until OnRebuildRequest runs, which keeps other threads from posting a second message
// meanwhile. The test for a level above 0 keeps an unmatched exit from making the count negative.
void CPlayerMenus::ExitMenuLoop() {
    if (m_loopLevel > 0) --m_loopLevel;
    if (m_loopLevel == 0 && m_rebuildPending) m_host.PostMenuRebuild();
}

// Build makes the sort, labels, playback and settings menus only while their handles are null,
// with the texts translated at that time. Destroying them here is what lets the next Build give
// them new texts. Until then the main and list menus stay empty, though their handles remain
// valid.
void CPlayerMenus::DestroySubmenus() {
    // Out of their parents first: a parent frees the submenus it holds.
    for (HMENU menu : {m_mainMenu, m_listMenu, m_playlistMenu}) EmptyMenu(menu);
    // The loop goes over the members' addresses so that DestroyEmptied sets the members themselves
    // to null, not copies of them.
    for (HMENU* menu : {&m_openDataMenu, &m_sortMenu, &m_playlistMenu, &m_playbackMenu, &m_displayMenu,
                        &m_settingsMenu, &m_labelsMenu})
        DestroyEmptied(*menu);
}

// Leaves every handle it handles null, so a second call does nothing and a later Build starts from
// scratch.
void CPlayerMenus::DestroyMenus() {
    DestroySubmenus();
    for (HMENU* menu : {&m_mainMenu, &m_controlMenu, &m_trayMenu, &m_listMenu}) DestroyEmptied(*menu);
}

// ---- the menus ---------------------------------------------------------------------------------------

void CPlayerMenus::AddSortSubmenu(UINT textId, UINT ascendingCommand, UINT descendingCommand) {
    // m_sortMenu must exist already. If the submenu cannot be created, this sort criterion is
    // simply left out of the menu.
    HMENU sub = CreatePopupMenu();
    if (!sub) return;
    MenuWriter w{sub};
    w.Item(IDS_SORT_ASC, ascendingCommand);
    w.Item(IDS_SORT_DESC, descendingCommand);
    // Once attached, the submenu is reached through m_sortMenu alone; no member keeps its handle.
    MenuWriter{m_sortMenu}.Popup(textId, sub);
}

void CPlayerMenus::Build() {
    // One copy of the state serves the whole build, so the menus agree with each other on rows,
    // selection and playing.
    const PlayerView st = PlayerView::Of(m_playlist, m_playback);
    // Saving needs a recent playlist name or a list path ending in .vpl in any case, so "Road.VPL"
    // passes. This only grays "Save"; "Save as" is offered regardless.
    const BOOL canSave =
        !m_playlist.RecentPlaylistName().IsEmpty() || m_playlist.ListPath().Right(4).CompareNoCase(u".vpl") == 0;

    // These four are emptied and refilled under the same handles, because the command bar holds
    // the main and control menus by handle (FillCommandBar) and would otherwise point to destroyed
    // menus. Emptying the main menu here also detaches the submenus that the next loop destroys.
    for (HMENU* menu : {&m_mainMenu, &m_controlMenu, &m_trayMenu, &m_listMenu}) {
        if (!*menu) *menu = CreatePopupMenu();
        EmptyMenu(*menu);
    }
    for (HMENU* menu : {&m_playlistMenu, &m_openDataMenu, &m_displayMenu}) {
        // Emptying before destroying matters for the playlist menu: it holds m_sortMenu and
        // m_labelsMenu, which are kept from one build to the next.
        DestroyEmptied(*menu);
        *menu = CreatePopupMenu();
    }

    // The submenus made once.
    if (!m_sortMenu && (m_sortMenu = CreatePopupMenu()) != nullptr) {
        AddSortSubmenu(IDS_SORT_FILE_PATH, ID_SORT_PATH_ASC, ID_SORT_PATH_DESC);
        AddSortSubmenu(IDS_SORT_PLAYLIST_ENTRY, ID_SORT_ENTRY_ASC, ID_SORT_ENTRY_DESC);
        AddSortSubmenu(IDS_SORT_CREATE_DATE, ID_SORT_DATE_ASC, ID_SORT_DATE_DESC);
        AddSortSubmenu(IDS_SORT_ALBUM_TRACK_NO, ID_SORT_ALBUM_TRACK_NO_ASC, ID_SORT_ALBUM_TRACK_NO_DESC);
        AddSortSubmenu(IDS_SORT_ALBUM_TITLE, ID_SORT_ALBUM_TITLE_ASC, ID_SORT_ALBUM_TITLE_DESC);
        AddSortSubmenu(IDS_SORT_TITLE, ID_SORT_TITLE_ASC, ID_SORT_TITLE_DESC);
        AddSortSubmenu(IDS_SORT_ARTIST_TITLE, ID_SORT_ARTIST_TITLE_ASC, ID_SORT_ARTIST_TITLE_DESC);
        MenuWriter{m_sortMenu}.Item(IDS_SHUFFLE_PLAYLIST, ID_SHUFFLE_LIST);
    }
    if (!m_labelsMenu && (m_labelsMenu = CreatePopupMenu()) != nullptr) {
        static const UINT kTexts[] = {IDS_PL_TITLES_FILENAMES,
                                      IDS_PL_TITLES_TAG_TITLE,
                                      IDS_PL_TITLES_TAG_TITLE_ARTIST,
                                      IDS_PL_TITLES_TAG_ARTIST_TITLE,
                                      IDS_PL_TITLES_TAG_TITLE_ALBUM,
                                      IDS_PL_TITLES_TAG_TITLE_ALBUM_ARTIST,
                                      IDS_PL_TITLES_TAG_ARTIST_TITLE_ALBUM};
        // The command is derived from the position, so the order of kTexts has to follow the order
        // of the relabel commands: the third text, title and artist, sends ID_RELABEL_FIRST + 2.
        for (int i = 0; i < 7; ++i) MenuWriter{m_labelsMenu}.Item(kTexts[i], ID_RELABEL_FIRST + i);
    }
    // Nothing in this menu or the settings menu depends on the player's state, so neither needs
    // refilling at a rebuild.
    if (!m_playbackMenu && (m_playbackMenu = CreatePopupMenu()) != nullptr) {
        MenuWriter w{m_playbackMenu};
        w.Dialog(IDS_CHOOSE_SHUFFLE, ID_SHUFFLE_MODE_ALT);
        w.Dialog(IDS_CHOOSE_REPEAT, ID_REPEAT_MODE_ALT);
        w.Separator();
        w.Dialog(IDS_EFFECTS_EQ, ID_EQUALIZER_PAGE);
        w.Dialog(IDS_EFFECTS_FX, ID_EFFECTS_PAGE);
        w.Separator();
        w.Dialog(IDS_CHOOSE_PRESET, ID_CHOOSE_PRESET);
        w.Dialog(IDS_DLG_PRESETS, ID_PRESETS_MANAGER);
        w.Separator();
        w.Item(IDS_CHANGER_MODE, ID_CHANGER_MODE);
    }
    if (!m_settingsMenu && (m_settingsMenu = CreatePopupMenu()) != nullptr) {
        MenuWriter w{m_settingsMenu};
        w.Dialog(IDS_SETTINGS, ID_SETTINGS_EDITOR);
        w.Dialog(IDS_WIZARD, ID_SETUP_WIZARD);
        w.Dialog(IDS_LANGUAGE, ID_LANGUAGE_CHOOSER);
    }

    // The control menu, and the tray menu with two more items.
    const BOOL anyToPlay = st.rows > 0 || (st.changer && st.favs);
    for (HMENU menu : {m_controlMenu, m_trayMenu}) {
        MenuWriter w{menu};
        // One command, ID_PLAY_PAUSE, stands behind "Continue", "Pause" and "Play"; at most one of
        // them appears. A playing stream gets none of them, only "Stop" and the bookmark item.
        if (st.playing && !m_playback.IsStream()) w.Item(st.paused ? IDS_CONTINUE : IDS_PAUSE, ID_PLAY_PAUSE);
        if (st.playing) {
            w.Item(IDS_STOP, ID_STOP);
            w.Dialog(IDS_DLG_ADD_BOOKMARK, ID_ADD_BOOKMARK);
        }
        if (!st.playing && anyToPlay) w.Item(IDS_PLAY, ID_PLAY_PAUSE);
        if (anyToPlay) {
            w.Item(IDS_NEXT_TRACK, ID_NEXT_TRACK);
            w.Item(IDS_PREV_TRACK, ID_PREVIOUS_TRACK);
        }
        w.Separator();
        w.Dialog(IDS_OPEN, ID_OPEN);
        if (st.favs) {
            w.Item(IDS_NEXT_LIST, ID_NEXT_LIST);
            w.Item(IDS_PREV_LIST, ID_PREVIOUS_LIST);
        }
    }
    {
        // Only the tray menu goes on from here, with the items that bring the player back or end
        // it.
        MenuWriter w{m_trayMenu};
        w.Separator();
        w.Item(IDS_RESTORE_PROGRAM, ID_SHOW_PLAYER);
        w.Item(IDS_EXIT_PROGRAM, ID_EXIT_NO_QUESTION);
    }

    // The playlist submenu and the list's context menu begin alike (the
    // submenu grays "Empty playlist", the context menu leaves it out) and end alike.
    auto listHead = [&](const MenuWriter& w, BOOL grayEmpty) {
        w.Dialog(IDS_OPEN, ID_OPEN);
        if (grayEmpty || st.rows > 0) w.Item(IDS_EMPTY_PLAYLIST, ID_CLEAR_LIST, st.rows == 0);
        w.Dialog(IDS_ADD_PLAYLIST_ENTRIES, ID_ADD);
        w.Separator();
        // The separator belongs to the list commands: without favorites it would directly follow
        // the one above and show a double line.
        if (st.favs) {
            w.Item(IDS_NEXT_LIST, ID_NEXT_LIST);
            w.Item(IDS_PREV_LIST, ID_PREVIOUS_LIST);
            w.Separator();
        }
    };
    auto listTail = [&](const MenuWriter& w) {
        w.Item(IDS_SAVE, ID_SAVE_LIST, !canSave);
        w.Dialog(IDS_SAVE_AS, ID_SAVE_LIST_AS);
    };

    // Playlist.
    {
        MenuWriter w{m_playlistMenu};
        // A selection of -1 means that no row is selected, which grays the items acting on a
        // single entry. An empty list also grays the two popups.
        const BOOL noRows = st.rows == 0, noSel = st.sel == -1;
        listHead(w, TRUE);
        w.Item(IDS_AS_NEXT, ID_QUEUE_NEXT, noSel);
        w.Item(IDS_REMOVE_ENTRY, ID_REMOVE_ENTRY, noSel);
        w.Item(IDS_DELETE_FILE, ID_DELETE_FILE, noSel);
        // The list's context menu below attaches the same two submenus. With two parents holding
        // one handle, neither parent may be destroyed before it is emptied.
        w.Popup(IDS_SORT_BY, m_sortMenu, noRows);
        w.Popup(IDS_PL_TITLES, m_labelsMenu, noRows);
        w.Separator();
        listTail(w);
    }

    // Data for "Open".
    {
        MenuWriter w{m_openDataMenu};
        w.Dialog(IDS_DLG_FAVORITES, ID_MANAGE_FAVORITES);
        w.Item(IDS_REFRESH_FAVORITES, ID_REBUILD_FAVORITES, !st.favs);
        w.Separator();
        w.Dialog(IDS_DLG_BOOKMARKS, ID_BOOKMARKS);
        w.Dialog(IDS_DLG_STREAMS, ID_STREAMS);
    }

    // Fills the display menu before the main menu takes it in; its empty handle was created above.
    BuildDisplayMenu();

    // Main.
    {
        MenuWriter w{m_mainMenu};
        // The popups go in by handle, so from here until the next EmptyMenu destroying the main
        // menu would take them along.
        w.Popup(IDS_MENU_PLAYLIST, m_playlistMenu);
        w.Popup(IDS_MENU_MANAGEMENT, m_openDataMenu);
        w.Dialog(IDS_DLG_ADD_BOOKMARK, ID_ADD_BOOKMARK);
        w.Separator();
        w.Popup(IDS_MENU_PLAYBACK, m_playbackMenu);
        w.Popup(IDS_MENU_DISPLAY, m_displayMenu);
        w.Separator();
        w.Popup(IDS_SETTINGS, m_settingsMenu);
        w.Dialog(IDS_ALARM, ID_ALARM_DIALOG);
        w.Separator();
        w.Dialog(IDS_DLG_ERROR_LIST, ID_ERROR_LIST);
        w.Dialog(IDS_ABOUT, ID_ABOUT);
        w.Separator();
        w.Item(IDS_MINIMIZE_PROGRAM, ID_MINIMIZE);
        w.Item(IDS_EXIT_PROGRAM, ID_EXIT_NO_QUESTION);
    }

    // The playlist's context menu.
    {
        MenuWriter w{m_listMenu};
        listHead(w, FALSE);
        // For an empty list the menu goes straight from the head to the save items, since nothing
        // here could act on a row.
        if (st.rows > 0) {
            w.Popup(IDS_SORT_BY, m_sortMenu);
            w.Popup(IDS_PL_TITLES, m_labelsMenu);
            if (st.sel != -1) {
                // With a single row, first and last are both true and all four moves are grayed.
                // With three rows and row 2 selected, only the two downward moves are.
                const BOOL first = st.sel == 0, last = st.sel == st.rows - 1;
                w.Item(IDS_MOVE_TO_TOP, ID_MOVE_TO_TOP, first);
                w.Item(IDS_MOVE_UP, ID_MOVE_UP, first);
                w.Item(IDS_MOVE_DOWN, ID_MOVE_DOWN, last);
                w.Item(IDS_MOVE_TO_BOTTOM, ID_MOVE_TO_BOTTOM, last);
                w.Separator();
                w.Item(IDS_AS_NEXT, ID_QUEUE_NEXT);
                w.Item(IDS_REMOVE_ENTRY, ID_REMOVE_ENTRY);
                w.Item(IDS_DELETE_FILE, ID_DELETE_FILE);
            }
            // Stands inside the block because listHead has already ended with a separator; an
            // empty list needs no second one.
            w.Separator();
        }
        listTail(w);
    }
}

void CPlayerMenus::BuildDisplayMenu() {
    const MenuScreenFacts screen = m_host.MenuScreen();
    MenuWriter w{m_displayMenu};
    w.Dialog(IDS_CHOOSE_SKIN, ID_CHOOSE_SKIN);
    // With one or two screens, stepping to the next reaches them all; from three on a dialog lets
    // the user pick.
    if (screen.screens > 2)
        w.Dialog(IDS_CHOOSE_SCREEN, ID_CHOOSE_SCREEN);
    else
        w.Item(IDS_NEXT_SCREEN, ID_NEXT_SCREEN);
    const OSVERSIONINFO version = SystemVersion();
    // Compares major and minor together: 4.20 does not pass, 4.21 and 5.1 do. The minor number
    // counts only for major version 4.
    const BOOL rotates = version.dwMajorVersion > 4 || (version.dwMajorVersion == 4 && version.dwMinorVersion >= 21);
    // Rotation is offered when the turned display has a variant of this screen.
    const SIZE size = screen.display;
    // A square display is left out, as turning it does not change its proportions.
    if (rotates && size.cx != size.cy && screen.turnedHasScreen) {
        // An upright display, such as 240 x 320, can be turned either way. A wide one, such as 320
        // x 240, gets a single item for going back to portrait, which sends the same command as
        // "rotate right".
        if (size.cx < size.cy) {
            w.Item(IDS_ROTATE_RIGHT, ID_ROTATE_RIGHT);
            w.Item(IDS_ROTATE_LEFT, ID_ROTATE_LEFT);
        } else {
            w.Item(IDS_ROTATE_PORTRAIT, ID_ROTATE_RIGHT);
        }
    }
    if (screen.onTop != ScreenFull) {
        w.Separator();
        // Appended directly because MenuWriter::Item has no way to set a check mark.
        AppendMenu(m_displayMenu, MF_STRING | (screen.onTop == ScreenOnTop ? MF_CHECKED : 0), ID_TOGGLE_ON_TOP,
                   Translate(IDS_ALWAYS_ON_TOP));
    }
    w.Separator();
    // The item names the other way of showing the track's time.
    w.Item(screen.positionDisplay == 0 ? IDS_TIME_REMAINING : IDS_TIME_PLAYED, ID_TOGGLE_POSITION_DISPLAY);
}

// ---- the command bar ---------------------------------------------------------------------------------

void CPlayerMenus::FillCommandBar(CCeCommandBar& bar, int dpi) const {
    while (bar.GetButtonCount() > 0) bar.DeleteButton(0);
    // AddStrings expects strings that each end in a null character, with one more null after the
    // last. The second one is the CString's own terminator. The result is the index of the first
    // string; the control button's text follows at first + 1.
    const int first = bar.AddStrings(Translate(IDS_MAIN_MENU_TITLE) + u'\0' + Translate(IDS_CONTROL) + u'\0');
    const BYTE dropDown = 0x98;  // drop-down, whole button, automatic size
    TBBUTTON buttons[2] = {{I_IMAGENONE, kMenuBarMenu, TBSTATE_ENABLED, dropDown, {}, 0, first},
                           {I_IMAGENONE, kMenuBarControl, TBSTATE_ENABLED, dropDown, {}, 0, first + 1}};
    // From major version 5 on the bar carries the two menus and no tools. The menus must have been
    // built before, as the buttons take their handles as they are now.
    if (SystemVersion().dwMajorVersion >= 5) {
        bar.AddButtons(2, buttons);
        bar.SetButtonMenu(kMenuBarMenu, m_mainMenu);
        bar.SetButtonMenu(kMenuBarControl, m_controlMenu);
        return;
    }
    // Adds only the first element of the array, the main menu; on these systems the control button
    // is left out in favor of the tools.
    bar.AddButtons(1, buttons);
    bar.SetButtonMenu(kMenuBarMenu, m_mainMenu);
    // The tool bar: 16 x 16 pictures, or 32 x 32 on a display of 192 dpi and more.
    const BOOL large = dpi >= 192;
    const int size = large ? 32 : 16;
    // A tool bar needs its picture size before the bitmap is added, or it would cut the strip at
    // the wrong width.
    bar.SetBitmapSize(CSize(size, size));
    // Seven pictures for the seven commands in kTools; a tool added there needs a picture in both
    // bitmaps and a higher count here.
    const int image = bar.AddBitmap(7, large ? 304 : 128);
    // A 0 stands for a separator, which takes a place in the bar but no picture.
    static const int kTools[] = {ID_ERROR_LIST, 0, ID_MANAGE_FAVORITES, ID_SETTINGS_EDITOR, ID_ALARM_DIALOG,
                                 ID_CHOOSE_PRESET, ID_ADD_BOOKMARK, 0, ID_CHOOSE_SCREEN};
    TBBUTTON tools[9];
    // i counts places and n pictures, so separators do not shift the images: ID_MANAGE_FAVORITES
    // at place 2 gets image + 1, ID_CHOOSE_SCREEN at place 8 gets image + 6. If the bitmap could
    // not be added, image is negative and the buttons go in without pictures.
    for (int i = 0, n = 0; i < 9; ++i) {
        if (kTools[i] == 0)
            tools[i] = TBBUTTON{0, 0, TBSTATE_ENABLED, TBSTYLE_SEP, {}, 0, 0};
        else
            tools[i] = TBBUTTON{image >= 0 ? image + n++ : I_IMAGENONE, kTools[i], TBSTATE_ENABLED, TBSTYLE_BUTTON,
                                {}, 0, -1};
    }
    bar.AddButtons(9, tools);
}
