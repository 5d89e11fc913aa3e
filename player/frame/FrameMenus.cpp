// FrameMenus.cpp: what the frame adds to the skin's controls: their
// commands, hold and press-and-release commands, the enable states, images
// and symbols that follow the player's state, the mode, sleep, volume and
// preamp texts; and what the menus (menus/PlayerMenus.h) ask of the window.
//
// Threads: UpdateControlStates also runs on the monitor thread and on wait
// workers. The controls' setters are thread-safe; the menus are only ever
// built on the UI thread, which a posted WM_PLAYER_REBUILDMENUS asks for.
#include "frame/MainFrame.h"

#include <utility>

#include "kernel/Thread.h"
#include "menus/ControlTexts.h"
#include "menus/PlayerView.h"
#include "PlayerMessages.h"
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

}  // namespace

// ---- wiring ----------------------------------------------------------------------------------------

void CMainFrame::WireControls() {
    m_list.SetContextMenu(m_menus.ListMenu());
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

void CMainFrame::SetOpenButtonCommands() {
    const UINT tap = m_menus.OpenButtonCommand();
    const UINT hold = m_menus.OpenButtonHoldCommand();
    for (int slot : {SlotOf(u"Open"), (int)SkinBtnPlayDir}) {
        m_buttons[slot].SetCommand((int)tap);
        m_buttons[slot].SetHoldCommand((int)hold);
    }
}

// ---- states and labels ---------------------------------------------------------------------------------

void CMainFrame::UpdateControlStates() {
    const PlayerView st = PlayerView::Of(m_playlist, m_playback);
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
    changer.SetText(ControlTexts::Changer(st.changer));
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
    switchSkip.SetText(ControlTexts::SkipSwitch(m_skipMode));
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
    m_menus.Rebuild();
}

void CMainFrame::UpdateModeLabels() {
    const BOOL shuffleShort = m_screen && m_screen->m_shuffleShortLabel;
    const BOOL repeatShort = m_screen && m_screen->m_repeatShortLabel;
    // Any thread (the playlist's mode change on the monitor's): the snapshot's setting.
    const int selectionDialogs = m_monitorSettings.Get()->m_selDialogs;
    m_buttons[SkinBtnShuffle].SetText(ControlTexts::Shuffle(m_playlist.GetShuffleMode(), m_playlist.InChangerMode(),
                                                            shuffleShort, selectionDialogs));
    m_buttons[SkinBtnRepeat].SetText(ControlTexts::Repeat(m_playlist.GetRepeatMode(), repeatShort, selectionDialogs));
}

void CMainFrame::UpdateSleepLabel() {
    m_buttons[SlotOf(u"Sleep")].SetText(ControlTexts::Sleep(m_alarm.Settings(), m_alarm.SleepMinutesLeft(),
                                                            m_playlist.SwitchesOffAfterTrack(),
                                                            m_alarm.SleepTimerRunning()));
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
    m_menus.Rebuild();  // the display submenu names the other way
}

// ---- the menus -----------------------------------------------------------------------------------------

LRESULT CMainFrame::OnRebuildMenus(WPARAM, LPARAM) {
    m_menus.OnRebuildRequest();
    return 0;
}

// The screen-off timer rests while a menu is open.
void CMainFrame::OnEnterMenuLoop(BOOL) {
    m_menus.EnterMenuLoop();
    KillScreenTimer();
}

void CMainFrame::OnExitMenuLoop(BOOL) {
    RestartScreenTimer();
    m_menus.ExitMenuLoop();
}

void CMainFrame::CreateMenuBar() {
    if (m_commandBar.m_hWnd) m_menus.FillCommandBar(m_commandBar, m_dpi);
}

// ---- what the menus ask ----------------------------------------------------------------------------------

BOOL FrameObjectHosts::Menus::HasMenuWindow() const { return m_frame.m_hWnd != nullptr; }

BOOL FrameObjectHosts::Menus::OnMenuThread() const {
    return m_frame.m_hWnd && ::GetWindowThreadProcessId(m_frame.m_hWnd, nullptr) == GetCurrentThreadId();
}

void FrameObjectHosts::Menus::PostMenuRebuild() { m_frame.PostMessage(WM_PLAYER_REBUILDMENUS); }

BOOL FrameObjectHosts::Menus::MenusFrozen() const { return m_frame.m_displayState >= 3; }

MenuScreenFacts FrameObjectHosts::Menus::MenuScreen() const {
    const CMainFrame& f = m_frame;
    MenuScreenFacts screen;
    screen.screens = f.SwitchableScreenCount();
    screen.display = SIZE{f.m_screenWidth, f.m_screenHeight};
    const CPtrArray* variants = f.m_skin.GetVariants(f.m_currentScreen);
    screen.turnedHasScreen = variants && f.m_skin.HasScreenFor(variants, f.m_screenHeight, f.m_screenWidth);
    screen.onTop = f.m_onTopMode;
    screen.positionDisplay = f.m_trackInfo.PositionDisplay();
    return screen;
}
