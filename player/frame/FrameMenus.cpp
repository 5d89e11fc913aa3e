// FrameMenus.cpp: what the frame adds to the skin's controls: their
// commands, hold and press-and-release commands, the enable states, images
// and symbols that follow the player's state, the mode, sleep, volume and
// preamp texts, the popup menus and the menu bar.
//
// Threads: UpdateControlStates also runs on the monitor thread and on wait
// workers. The controls' setters are thread-safe; the menus are only ever
// built on the UI thread, which a posted WM_PLAYER_REBUILDMENUS asks for,
// and never while one of them is on the screen (the rebuild follows its close).
#include "frame/MainFrame.h"
#include "resources/TextIds.h"

#include <utility>

#include "kernel/SystemInfo.h"
#include "kernel/Thread.h"
#include "PlayerMessages.h"
#include "text/Translate.h"
#include "VellPlayerApp.h"

namespace {

// Label slots the frame wires or fills here.
const int kNextTrackLabel = 10;
const int kVolumeLabel = 17;

// The control of a button slot by its key.
int SlotOf(LPCTSTR key) {
    for (int i = 0; i < SKIN_BUTTON_COUNT; ++i)
        if (CString(g_skinButtonSlots[i].key) == key) return i;
    return -1;
}

// What the values 0 to 6 of Settings\OpenCommand and OpenTnhCommand stand for.
const UINT kOpenCommands[] = {ID_OPEN,      ID_SORTED_PLAY, ID_PLAY_FAVORITES,   ID_MANAGE_FAVORITES,
                              ID_BOOKMARKS, ID_STREAMS,     ID_REBUILD_FAVORITES};

// A value beyond the table acts as its default.
UINT OpenCommandOf(BYTE value, BYTE fallback) {
    return kOpenCommands[value < sizeof kOpenCommands / sizeof kOpenCommands[0] ? value : fallback];
}

// The label texts of the shuffle modes 0 to 4 (1 in changer mode apart) and
// of the repeat modes 0 to 5: long and short.
const UINT kShuffleTexts[5][2] = {{IDS_SHUFFLE_OFF, IDS_SHUFFLE_OFF_SHORT},
                                  {IDS_SHUFFLE_PLAYLIST, IDS_SHUFFLE_PLAYLIST_SHORT},
                                  {IDS_SHUFFLE_FILES, IDS_SHUFFLE_FILES_SHORT},
                                  {IDS_SHUFFLE_FILES_LISTS, IDS_SHUFFLE_FILES_LISTS_SHORT},
                                  {IDS_SHUFFLE_ALL, IDS_SHUFFLE_ALL_SHORT}};
const UINT kShuffleChangerTexts[2] = {IDS_SHUFFLE_LISTS, IDS_SHUFFLE_LISTS_SHORT};
const UINT kRepeatTexts[6][2] = {{IDS_REPEAT_OFF, IDS_REPEAT_OFF_SHORT},
                                 {IDS_REPEAT_LIST, IDS_REPEAT_LIST_SHORT},
                                 {IDS_REPEAT_ALL, IDS_REPEAT_ALL_SHORT},
                                 {IDS_REPEAT_TRACK, IDS_REPEAT_TRACK_SHORT},
                                 {IDS_REPEAT_STOP_LIST, IDS_REPEAT_STOP_LIST_SHORT},
                                 {IDS_REPEAT_STOP_TRACK, IDS_REPEAT_STOP_TRACK_SHORT}};

// The mark of a text that opens a choice.
const TCHAR kChoiceMark[] = u"_\u00BB";

// The command ids of the menu bar's two drop-down buttons.
const int kMenuBarMenu = ID_MENU_BUTTON;
const int kMenuBarControl = 0xE802;

// Removes every item, leaving the submenus alive (they may be shared).
void EmptyMenu(HMENU menu) {
    while (menu && GetMenuItemCount(menu) > 0) RemoveMenu(menu, 0, MF_BYPOSITION);
}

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
    version.dwOSVersionInfoSize = sizeof version;
    GetVersionEx(&version);
    return version;
}

// The state the enable rules and the menus read: stream is a selected row
// that names a stream, favs a favorites structure with lists.
struct FrameState {
    int rows, sel;
    BOOL favs, stream, playing, paused, changer;
};

FrameState StateOf(const CMainFrame& frame) {
    FrameState st{};
    st.rows = frame.Playlist().RowCount();
    st.sel = frame.Playlist().SelectedRow();
    st.favs = theApp.m_favoriteLists.GetSize() > 0;
    st.stream = st.sel != -1 && frame.Playlist().EntryPathOfRow(st.sel).Left(7).CompareNoCase(u"http://") == 0;
    st.playing = frame.Playback().IsPlaying() != 0;
    st.paused = frame.Playback().IsPaused() != 0;
    st.changer = frame.Playlist().InChangerMode();
    return st;
}

}  // namespace

// ---- wiring ----------------------------------------------------------------------------------------

void CMainFrame::WireControls() {
    m_list.SetContextMenu(m_listMenu);
    static const struct {
        LPCTSTR key;
        int symbol;
    } kSymbols[] = {{u"FastForward", 16}, {u"Rewind", 17}, {u"MoveSelUp", 18}, {u"MoveSelDown", 19}};
    for (const auto& s : kSymbols) m_buttons[SlotOf(s.key)].SetSymbol(s.symbol);
    m_labels[SkinLblTrackTime].SetCommand(ID_TOGGLE_POSITION_DISPLAY);
    m_labels[kNextTrackLabel].SetCommand(ID_QUEUE_NEXT);
    static const struct {
        LPCTSTR key;
        int hold;
    } kHolds[] = {{u"Favorites", ID_OPEN},           {u"ShufflePlay", ID_SORTED_PLAY},
                  {u"SortPlay", ID_SHUFFLE_PLAY},    {u"Shuffle", ID_SHUFFLE_MODE_ALT},
                  {u"Repeat", ID_REPEAT_MODE_ALT},   {u"NextScreen", ID_CHOOSE_SCREEN},
                  {u"SwitchScreen", ID_NEXT_SCREEN}, {u"PrevScreen", ID_CHOOSE_SCREEN},
                  {u"Remove", ID_CLEAR_LIST},        {u"Exit", ID_MINIMIZE},
                  {u"Minimize", ID_EXIT},            {u"Changer", ID_PLAY_FAVORITES},
                  {u"Effects", ID_CHOOSE_PRESET}};
    for (const auto& h : kHolds) m_buttons[SlotOf(h.key)].SetHoldCommand(h.hold);
    PositionSlider().SetHoldCommand(ID_TOGGLE_POSITION_DISPLAY);
    static const struct {
        LPCTSTR key;
        int press, release;
    } kPressRelease[] = {{u"Up", ID_MOVE_UP_REPEAT, ID_MOVE_UP_RELEASED},
                         {u"Down", ID_MOVE_DOWN_REPEAT, ID_MOVE_DOWN_RELEASED},
                         {u"FastForward", ID_FAST_FORWARD_REPEAT, ID_HELD_RELEASED},
                         {u"Rewind", ID_REWIND_REPEAT, ID_HELD_RELEASED}};
    for (const auto& p : kPressRelease) {
        CColorButton& button = m_buttons[SlotOf(p.key)];
        button.SetCommand(p.press);
        button.SetHoldCommand(p.release);
        button.SetPressReleaseMode(TRUE);
    }
    SetOpenButtonCommands();
    ModifyStyle(WS_HSCROLL | WS_VSCROLL | 0x20, 0);
}

void CMainFrame::WirePressReleaseButtons() {
    static const struct {
        LPCTSTR key;
        int press;
    } kButtons[] = {{u"MoveSelDown", ID_SELECT_NEXT_REPEAT}, {u"MoveSelUp", ID_SELECT_PREVIOUS_REPEAT},
                    {u"VolumeUp", ID_VOLUME_UP_REPEAT},      {u"VolumeDown", ID_VOLUME_DOWN_REPEAT},
                    {u"FastForward", ID_FAST_FORWARD_REPEAT}, {u"Rewind", ID_REWIND_REPEAT}};
    for (const auto& b : kButtons) {
        CColorButton& button = m_buttons[SlotOf(b.key)];
        button.SetCommand(b.press);
        button.SetHoldCommand(ID_HELD_RELEASED);
        button.SetPressReleaseMode(TRUE);
    }
}

// The skip buttons for m_skipMode: the symbols of both pairs and the
// commands of the pair that skips lists (the other pair's commands
// follow the play state, UpdateControlStates).
void CMainFrame::WireSkipButtons() {
    CColorButton* trackPair[2] = {&m_buttons[SkinBtnPrev], &m_buttons[SkinBtnNext]};
    CColorButton* listPair[2] = {&m_buttons[SkinBtnDirPrev], &m_buttons[SkinBtnDirNext]};
    if (m_skipMode == SkipLists) std::swap(trackPair, listPair);  // the list pair skips tracks
    // A button the skin gave a text keeps it.
    auto symbol = [](CColorButton* button, int symbol) {
        if (button->GetText().IsEmpty()) button->SetSymbol(symbol);
    };
    symbol(trackPair[0], 6);
    symbol(trackPair[1], 5);
    symbol(listPair[0], 8);
    symbol(listPair[1], 7);
    const int listCommands[2][2] = {{ID_PREVIOUS_LIST, ID_PREVIOUS_TRACK}, {ID_NEXT_LIST, ID_NEXT_TRACK}};
    for (int i = 0; i < 2; ++i) {
        listPair[i]->SetCommand(listCommands[i][0]);
        listPair[i]->SetHoldCommand(listCommands[i][1]);
        listPair[i]->SetPressReleaseMode(FALSE);
    }
}

UINT MenuState::GetOpenButtonCommand() const { return OpenCommandOf(theApp.m_openCommand, 0); }

void CMainFrame::SetOpenButtonCommands() {
    const UINT tap = GetOpenButtonCommand();
    const UINT hold = OpenCommandOf(theApp.m_openTnhCommand, 3);
    for (int slot : {SlotOf(u"Open"), (int)SkinBtnPlayDir}) {
        m_buttons[slot].SetCommand((int)tap);
        m_buttons[slot].SetHoldCommand((int)hold);
    }
}

// ---- states and labels ---------------------------------------------------------------------------------

void CMainFrame::UpdateControlStates() {
    const FrameState st = StateOf(*this);
    auto button = [&](LPCTSTR key) -> CColorButton& { return m_buttons[SlotOf(key)]; };

    // What can be used.
    for (LPCTSTR key : {u"SortPlay", u"ShufflePlay", u"Changer"}) button(key).Enable(st.favs);
    const BOOL skipTracks = st.rows > 1 || st.changer;
    CColorButton* trackPair[2] = {&m_buttons[SkinBtnPrev], &m_buttons[SkinBtnNext]};
    CColorButton* listPair[2] = {&m_buttons[SkinBtnDirPrev], &m_buttons[SkinBtnDirNext]};
    if (m_skipMode == SkipLists) std::swap(trackPair, listPair);  // the list pair skips tracks
    for (int i = 0; i < 2; ++i) {
        trackPair[i]->Enable(skipTracks);
        listPair[i]->Enable(st.favs);
    }
    for (LPCTSTR key : {u"MoveSelUp", u"MoveSelDown"}) button(key).Enable(st.rows > 1);
    m_buttons[SkinBtnPlay].Enable((st.playing && !st.stream) || st.rows > 0 ||
                                  (st.changer && !KeepsToOneList(m_playlist.GetRepeatMode())));
    const BOOL seekable = st.sel != -1 && !st.stream;
    PositionSlider().Enable(seekable);
    for (LPCTSTR key : {u"FastForward", u"Rewind", u"AddBookmark"}) button(key).Enable(seekable);
    m_buttons[SkinBtnStop].Enable(st.playing);
    button(u"Add").Enable(TRUE);
    for (LPCTSTR key : {u"Remove", u"DeleteFile"}) button(key).Enable(st.rows > 0 && st.sel != -1);
    for (LPCTSTR key : {u"Top", u"Up"}) button(key).Enable(st.rows > 1 && st.sel > 0);
    for (LPCTSTR key : {u"Down", u"Bottom"}) button(key).Enable(st.rows > 1 && st.sel != -1 && st.sel != st.rows - 1);

    // Pictures and symbols.
    for (int slot : {SkinBtnPrev, SkinBtnNext, SkinBtnDirPrev, SkinBtnDirNext}) m_buttons[slot].SetState(m_skipMode);
    CColorButton& play = m_buttons[SkinBtnPlay];
    // What plays without an entry of the list (the alarm's file) is what the button pauses.
    if (st.playing && (st.paused || st.sel == m_playlist.CurrentEntry() || m_playlist.CurrentEntry() < 0)) {
        play.SetSymbol(st.paused ? 4 : 3);
        play.SetState(st.paused ? 2 : 1);
    } else {
        play.SetSymbol(2);
        play.SetState(0);
    }

    // The changer button shows the mode: changer or playlist.
    CColorButton& changer = button(u"Changer");
    changer.SetText(Translate(st.changer ? IDS_CHANGER_MODE : IDS_PLAYLIST_MODE) + kChoiceMark);
    changer.SetState(st.changer ? 1 : 0);

    // The pair that skips tracks: held for spooling while a file plays, else tap and hold.
    CColorButton& back = *trackPair[0];
    CColorButton& forward = *trackPair[1];
    const BOOL spool = st.playing && !m_playback.IsStream();
    back.SetCommand(spool ? ID_REWIND_PRESS : ID_PREVIOUS_TRACK);
    back.SetHoldCommand(spool ? ID_REWIND_RELEASE : ID_PREVIOUS_LIST);
    forward.SetCommand(spool ? ID_FORWARD_PRESS : ID_NEXT_TRACK);
    forward.SetHoldCommand(spool ? ID_FORWARD_RELEASE : ID_NEXT_LIST);
    back.SetPressReleaseMode(spool);
    forward.SetPressReleaseMode(spool);

    // The skip switch shows whether the pair skips lists or tracks.
    CColorButton& switchSkip = m_buttons[SkinBtnSwitchSkip];
    switchSkip.SetState(m_skipMode);
    switchSkip.SetText(Translate(m_skipMode == SkipLists ? IDS_SKIP_LIST : IDS_SKIP_TRACK) + kChoiceMark);
    switchSkip.SetCommand(ID_TOGGLE_SKIP_MODE);
    switchSkip.Enable(TRUE);

    // The Today item gets the play state.
    if (m_trackInfo.HasTodayItem()) {
        CString state;
        state.Format(u"UpdState|%d|%d|%d|%d|%d|%d|%d", st.playing, st.paused, m_playlist.GetRepeatMode(), m_playlist.GetShuffleMode(), st.favs,
                     st.rows > 0, st.changer);
        m_trackInfo.SendTodayText(state);
    }
    UpdateModeLabels();
    BuildMenus();
}

void CMainFrame::UpdateModeLabels() {
    const int form = 1;  // the short text's column
    auto finish = [](UINT textId, BOOL shortForm) {
        if (!textId) return CString();
        CString text = Translate(textId);
        if (!shortForm && theApp.m_selDialogs == 0) text += kChoiceMark;
        return text;
    };
    const BOOL shuffleShort = m_screen && m_screen->m_shuffleShortLabel;
    const BOOL repeatShort = m_screen && m_screen->m_repeatShortLabel;
    UINT shuffleId = 0, repeatId = 0;
    if (ShufflesListsOnly(m_playlist.GetShuffleMode(), m_playlist.InChangerMode()))
        shuffleId = kShuffleChangerTexts[shuffleShort ? form : 0];
    else if (m_playlist.GetShuffleMode() <= ShuffleAll)
        shuffleId = kShuffleTexts[m_playlist.GetShuffleMode()][shuffleShort ? form : 0];
    if (m_playlist.GetRepeatMode() <= RepeatStopAfterTrack) repeatId = kRepeatTexts[m_playlist.GetRepeatMode()][repeatShort ? form : 0];
    m_buttons[SkinBtnShuffle].SetText(finish(shuffleId, shuffleShort));
    m_buttons[SkinBtnRepeat].SetText(finish(repeatId, repeatShort));
}

void CMainFrame::UpdateSleepLabel() {
    UINT alarmId = IDS_AL_BTN_OFF;
    if (theApp.m_wakeUpHour != 25 && (theApp.m_wakeUpType == 1 || theApp.m_wakeUpType == 2))
        alarmId = theApp.m_wakeUpType == 1 ? IDS_AL_BTN_WAKE_TIME_PLAYER : IDS_AL_BTN_WAKE_TIME_ALWAYS;
    CString text;
    text.Format(Translate(alarmId), (int)theApp.m_wakeUpHour, (int)theApp.m_wakeUpMinute);
    CString second;
    if (m_playlist.SwitchesOffAfterTrack())
        second = Translate(IDS_AL_BTN_SWITCH_OFF_SONG);
    else if (m_alarm.SleepTimerRunning() && theApp.m_autoSwitchOff > 0)
        second.Format(Translate(IDS_AL_BTN_SWITCH_OFF), (int)theApp.m_autoSwitchOff);
    if (!second.IsEmpty()) text += u"\n" + second;
    m_buttons[SlotOf(u"Sleep")].SetText(text);
}

void CMainFrame::UpdateVolumeLabel() {
    CString text;
    text.Format(u"%d%%", VolumeSlider().GetPos() * 100 / 255);
    Label(kVolumeLabel).SetText(text, TRUE);
}

void CMainFrame::UpdatePreampLabel() {
    CString text;
    text.Format(u"%d%%", PreampSlider().GetPos() * 100 / 63);
    Label(LabelPreamp).SetText(text, TRUE);
}

void CMainFrame::OnTogglePositionDisplay() {
    if (m_playback.IsStream()) return;
    m_trackInfo.SetPositionDisplay(!m_trackInfo.PositionDisplay());
    if (!m_playback.IsPlaying())
        m_trackInfo.UpdateLengthDisplay();
    else
        m_trackInfo.UpdatePositionDisplay((DWORD)-1);
    BuildMenus();  // the display submenu names the other way
}

// ---- menus ---------------------------------------------------------------------------------------------

void MenuState::AddSortSubmenu(UINT textId, UINT ascendingCommand, UINT descendingCommand) {
    HMENU sub = CreatePopupMenu();
    if (!sub) return;
    MenuWriter w{sub};
    w.Item(IDS_SORT_ASC, ascendingCommand);
    w.Item(IDS_SORT_DESC, descendingCommand);
    MenuWriter{m_sortMenu}.Popup(textId, sub);
}

void CMainFrame::BuildMenus() {
    if (m_displayState >= 3) return;
    if (!m_hWnd || ::GetWindowThreadProcessId(m_hWnd, nullptr) != GetCurrentThreadId()) {
        // Another thread: the UI thread rebuilds, once for any number of requests.
        if (m_hWnd && !m_menuRebuildPending.exchange(1)) PostMessage(WM_PLAYER_REBUILDMENUS);
        return;
    }
    if (m_menuLoopLevel > 0) {
        // A menu is on the screen: the rebuild follows its close (OnExitMenuLoop).
        m_menuRebuildPending = 1;
        return;
    }
    m_menuRebuildPending = 0;

    const FrameState st = StateOf(*this);
    const BOOL canSave =
        !m_playlist.RecentPlaylistName().IsEmpty() || m_playlist.ListPath().Right(4).CompareNoCase(u".vpl") == 0;

    for (HMENU* menu : {&m_mainMenu, &m_controlMenu, &m_trayMenu, &m_listMenu}) {
        if (!*menu) *menu = CreatePopupMenu();
        EmptyMenu(*menu);
    }
    for (HMENU* menu : {&m_playlistMenu, &m_openDataMenu, &m_displayMenu}) {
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
        for (int i = 0; i < 7; ++i) MenuWriter{m_labelsMenu}.Item(kTexts[i], ID_RELABEL_FIRST + i);
    }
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
        const BOOL noRows = st.rows == 0, noSel = st.sel == -1;
        listHead(w, TRUE);
        w.Item(IDS_AS_NEXT, ID_QUEUE_NEXT, noSel);
        w.Item(IDS_REMOVE_ENTRY, ID_REMOVE_ENTRY, noSel);
        w.Item(IDS_DELETE_FILE, ID_DELETE_FILE, noSel);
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

    // Display.
    {
        MenuWriter w{m_displayMenu};
        w.Dialog(IDS_CHOOSE_SKIN, ID_CHOOSE_SKIN);
        if (SwitchableScreenCount() > 2)
            w.Dialog(IDS_CHOOSE_SCREEN, ID_CHOOSE_SCREEN);
        else
            w.Item(IDS_NEXT_SCREEN, ID_NEXT_SCREEN);
        const OSVERSIONINFO version = SystemVersion();
        const BOOL rotates =
            version.dwMajorVersion > 4 || (version.dwMajorVersion == 4 && version.dwMinorVersion >= 21);
        // Rotation is offered when the turned display has a variant of this screen.
        const CPtrArray* variants = m_skin.GetVariants(m_currentScreen);
        if (rotates && variants && m_screenWidth != m_screenHeight &&
            m_skin.HasScreenFor(variants, m_screenHeight, m_screenWidth)) {
            if (m_screenWidth < m_screenHeight) {
                w.Item(IDS_ROTATE_RIGHT, ID_ROTATE_RIGHT);
                w.Item(IDS_ROTATE_LEFT, ID_ROTATE_LEFT);
            } else {
                w.Item(IDS_ROTATE_PORTRAIT, ID_ROTATE_RIGHT);
            }
        }
        if (m_onTopMode != ScreenFull) {
            w.Separator();
            AppendMenu(m_displayMenu, MF_STRING | (m_onTopMode == ScreenOnTop ? MF_CHECKED : 0), ID_TOGGLE_ON_TOP,
                       Translate(IDS_ALWAYS_ON_TOP));
        }
        w.Separator();
        w.Item(m_trackInfo.PositionDisplay() == 0 ? IDS_TIME_REMAINING : IDS_TIME_PLAYED, ID_TOGGLE_POSITION_DISPLAY);
    }

    // Main.
    {
        MenuWriter w{m_mainMenu};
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
        if (st.rows > 0) {
            w.Popup(IDS_SORT_BY, m_sortMenu);
            w.Popup(IDS_PL_TITLES, m_labelsMenu);
            if (st.sel != -1) {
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
            w.Separator();
        }
        listTail(w);
    }
}

void MenuState::DestroySubmenus() {
    // Out of their parents first: a parent frees the submenus it holds.
    for (HMENU menu : {m_mainMenu, m_listMenu, m_playlistMenu}) EmptyMenu(menu);
    for (HMENU* menu : {&m_openDataMenu, &m_sortMenu, &m_playlistMenu, &m_playbackMenu, &m_displayMenu,
                        &m_settingsMenu, &m_labelsMenu})
        DestroyEmptied(*menu);
}

void MenuState::DestroyMenus() {
    DestroySubmenus();
    for (HMENU* menu : {&m_mainMenu, &m_controlMenu, &m_trayMenu, &m_listMenu}) DestroyEmptied(*menu);
}

LRESULT CMainFrame::OnRebuildMenus(WPARAM, LPARAM) {
    m_menuRebuildPending = 0;
    BuildMenus();
    return 0;
}

// The screen-off timer rests while a menu is open.
void CMainFrame::OnEnterMenuLoop(BOOL) {
    ++m_menuLoopLevel;
    KillScreenTimer();
}

void CMainFrame::OnExitMenuLoop(BOOL) {
    if (m_menuLoopLevel > 0) --m_menuLoopLevel;
    RestartScreenTimer();
    if (m_menuLoopLevel == 0 && m_menuRebuildPending) PostMessage(WM_PLAYER_REBUILDMENUS);
}

void CMainFrame::CreateMenuBar() {
    if (!m_commandBar.m_hWnd) return;
    while (m_commandBar.GetButtonCount() > 0) m_commandBar.DeleteButton(0);
    const int first = m_commandBar.AddStrings(Translate(IDS_MAIN_MENU_TITLE) + u'\0' + Translate(IDS_CONTROL) + u'\0');
    const BYTE dropDown = 0x98;  // drop-down, whole button, automatic size
    TBBUTTON buttons[2] = {{I_IMAGENONE, kMenuBarMenu, TBSTATE_ENABLED, dropDown, {}, 0, first},
                           {I_IMAGENONE, kMenuBarControl, TBSTATE_ENABLED, dropDown, {}, 0, first + 1}};
    if (SystemVersion().dwMajorVersion >= 5) {
        m_commandBar.AddButtons(2, buttons);
        m_commandBar.SetButtonMenu(kMenuBarMenu, m_mainMenu);
        m_commandBar.SetButtonMenu(kMenuBarControl, m_controlMenu);
        return;
    }
    m_commandBar.AddButtons(1, buttons);
    m_commandBar.SetButtonMenu(kMenuBarMenu, m_mainMenu);
    // The tool bar: 16 x 16 pictures, or 32 x 32 on a display of 192 dpi and more.
    const BOOL large = m_dpi >= 192;
    const int size = large ? 32 : 16;
    m_commandBar.SetBitmapSize(CSize(size, size));
    const int image = m_commandBar.AddBitmap(7, large ? 304 : 128);
    static const int kTools[] = {ID_ERROR_LIST, 0, ID_MANAGE_FAVORITES, ID_SETTINGS_EDITOR, ID_ALARM_DIALOG,
                                 ID_CHOOSE_PRESET, ID_ADD_BOOKMARK, 0, ID_CHOOSE_SCREEN};
    TBBUTTON tools[9];
    for (int i = 0, n = 0; i < 9; ++i) {
        if (kTools[i] == 0)
            tools[i] = TBBUTTON{0, 0, TBSTATE_ENABLED, TBSTYLE_SEP, {}, 0, 0};
        else
            tools[i] = TBBUTTON{image >= 0 ? image + n++ : I_IMAGENONE, kTools[i], TBSTATE_ENABLED, TBSTYLE_BUTTON,
                                {}, 0, -1};
    }
    m_commandBar.AddButtons(9, tools);
}
