// FrameCommands.cpp: the frame's message map, one table for every command
// number of the player, and the commands that only open a dialog or start
// another program. Commands the map does not name go on to the application.
#include <unordered_map>

#include "BookmarkList.h"
#include "EngineApi.h"
#include "skincontrols/DlgMessage.h"
#include "dialogs/DlgAbout.h"
#include "dialogs/DlgBookmarks.h"
#include "dialogs/DlgErrorList.h"
#include "dialogs/DlgPresets.h"
#include "dialogs/DlgStreams.h"
#include "frame/MainFrame.h"
#include "kernel/KernelObject.h"
#include "kernel/Process.h"
#include "PlayerGlobals.h"
#include "PlayerMessages.h"
#include "resources/TextIds.h"
#include "text/Translate.h"
#include "VellPlayerApp.h"

// OnCmdMsg looks a command up in OneCallCommand before this map is searched. A number entered in
// both places would therefore run the table's call and never the handler named here, so a new
// command belongs in just one of them. The range entries pass the command number to their handler,
// which is how SortPlaylist serves three separate ranges and RelabelEntries a whole one.
BEGIN_MESSAGE_MAP(CMainFrame, CSkinFrameWnd)
    // ---- window messages ----
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_CLOSE()
    ON_WM_TIMER()
    ON_WM_COPYDATA()
    ON_WM_KEYDOWN()
    ON_WM_KEYUP()
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_ENTERMENULOOP()
    ON_WM_EXITMENULOOP()
    ON_WM_SIZE()
    ON_WM_ACTIVATE()
    ON_MESSAGE(WM_PLAYER_FREESKINIMAGES, OnFreeSkinImages)
    // The player's own messages (posted ones come through PreTranslateMessage).
    ON_MESSAGE(WM_PLAYER_SKINCHANGED, OnSkinChangedMessage)
    ON_MESSAGE(WM_PLAYER_REFRESHTRACK, OnRefreshTrack)
    ON_MESSAGE(WM_PLAYER_FOREGROUND, CaptureHardwareKeys)
    ON_MESSAGE(WM_PLAYER_SETTINGSCHANGED, OnSettingsChanged)
    ON_MESSAGE(WM_PLAYER_TRAYNOTIFY, OnTrayMessage)
    ON_MESSAGE(WM_ENGINE_STATE, OnPlayerNotify)
    ON_MESSAGE(WM_ENGINE_STREAMTITLE, OnStreamTitle)
    ON_MESSAGE(WM_PLAYER_ENGINEFAILED, OnEngineFailed)
    ON_MESSAGE(WM_PLAYER_TERMINATE, OnTerminationRequest)
    ON_MESSAGE(WM_PLAYER_REBUILDMENUS, OnRebuildMenus)
    ON_MESSAGE(WM_PLAYER_HELDTEXT, OnHeldText)
    ON_MESSAGE(WM_PLAYER_LISTSAVEFAILED, OnPlaylistSaveFailed)
    ON_MESSAGE(WM_PLAYER_ALARMENDED, OnAlarmEnded)
    ON_MESSAGE(WM_PLAYER_SKINNOTUSED, OnSkinNotUsedMessage)
    ON_MESSAGE(WM_PLAYER_SENDTODAY, OnSendToday)
    ON_MESSAGE(WM_PLAYER_STATUSTIMER, OnStatusTimerAsked)

    // ---- commands ----
    ON_COMMAND(ID_SKIN_CHANGED, OnSkinChanged)
    ON_COMMAND(ID_SETTINGS_CHANGED, OnSettingsChangedCommand)
    ON_COMMAND(ID_TRAY_MENU, OnTrayNotify)
    ON_COMMAND(ID_STOP, OnStop)
    ON_COMMAND(ID_PLAY_PAUSE, OnPlayPause)
    ON_COMMAND(ID_OPEN, OnOpen)
    ON_COMMAND(ID_CHOOSE_PRESET, ChoosePreset)
    ON_COMMAND(ID_NEXT_PRESET, NextPreset)
    ON_COMMAND(ID_FAST_FORWARD_REPEAT, OnFastForwardRepeat)
    ON_COMMAND(ID_REWIND_REPEAT, OnRewindRepeat)
    ON_COMMAND(ID_HELD_RELEASED, OnHeldButtonReleased)
    ON_COMMAND(ID_VOLUME_SLIDER, OnVolumeChanged)
    ON_COMMAND(ID_POSITION_SLIDER, OnPositionChanged)
    ON_COMMAND(ID_PLAY_FAVORITES, OnPlayFavorites)
    ON_COMMAND(ID_ADD, OnAdd)
    ON_COMMAND(ID_CHOOSE_SCREEN, OnChooseScreen)
    ON_COMMAND(ID_MANAGE_FAVORITES, OnManageFavorites)
    ON_COMMAND(ID_EXIT, OnExit)
    ON_COMMAND(ID_QUEUE_NEXT, QueueSelectedNext)
    ON_COMMAND(ID_SAVE_LIST, OnSavePlaylist)
    ON_COMMAND(ID_ALARM_DIALOG, OnAlarmDialog)
    ON_COMMAND(ID_TOGGLE_SKIP_MODE, ToggleSkipMode)
    ON_COMMAND(ID_TOGGLE_POSITION_DISPLAY, OnTogglePositionDisplay)
    ON_COMMAND(ID_FORWARD_PRESS, OnForwardPress)
    ON_COMMAND(ID_REWIND_PRESS, OnRewindPress)
    ON_COMMAND(ID_KEEP_SCREEN_ON, OnKeepScreenOn)
    ON_COMMAND(ID_MINIMIZE, OnMinimize)
    ON_COMMAND(ID_LOAD_SKIN_BUTTON, OnLoadSkinButton)
    ON_COMMAND(ID_SHOW_PLAYER, OnShowPlayer)
    ON_COMMAND(ID_SETUP_WIZARD, RunSetupWizard)
    ON_COMMAND(ID_EFFECT_PRESET, OnEffectPreset)
    ON_COMMAND(ID_SNOOZE, OnSnooze)
    ON_COMMAND(ID_PREAMP_SLIDER, OnPreampChanged)
    ON_COMMAND(ID_AUTO_START, OnAutoStart)
    ON_COMMAND(ID_ADD_BOOKMARK, AddBookmarkWithDialog)
    ON_COMMAND(ID_LOCK, OnLock)
    ON_COMMAND(ID_BOOKMARKS, ShowBookmarks)
    ON_COMMAND(ID_STREAMS, ShowStreams)
    ON_COMMAND(ID_MENU_BUTTON, OnMenuButton)
    ON_COMMAND(ID_TOGGLE_ON_TOP, OnToggleOnTop)
    ON_COMMAND(ID_DELETE_FILE, DeleteEntryFile)
    ON_COMMAND(ID_SAVE_LIST_AS, OnSavePlaylistAs)
    ON_COMMAND(ID_WAKE_UP, OnWakeUp)
    ON_COMMAND(ID_ALARM, OnAlarm)
    ON_COMMAND_RANGE(ID_SORT_FIRST, ID_SORT_SECOND, SortPlaylist)
    ON_COMMAND_RANGE(ID_SORT_RANGE_FIRST, ID_SORT_RANGE_LAST, SortPlaylist)
    ON_COMMAND_RANGE(ID_SORT_LAST_FIRST, ID_SORT_LAST, SortPlaylist)
    ON_COMMAND(ID_CHOOSE_SKIN, OnChooseSkin)
    ON_COMMAND(ID_LANGUAGE_CHOOSER, RunLanguageChooser)
    ON_COMMAND(ID_POWER_OFF, OnPowerOff)
    ON_COMMAND(ID_MOVE_UP_RELEASED, StopCommandRepeat)
    ON_COMMAND(ID_MOVE_DOWN_RELEASED, StopCommandRepeat)
    ON_COMMAND_RANGE(ID_RELABEL_FIRST, ID_RELABEL_LAST, RelabelEntries)
    ON_COMMAND(ID_EXIT_NO_QUESTION, OnAppExit)
END_MESSAGE_MAP()

// ---- dialog commands -------------------------------------------------------------------------

namespace {

// A dialog made with the arguments, run modally between BeginModal and EndModal.
template <class Dialog, class... Args>
int RunModal(CMainFrame* frame, Args&&... args) {
    // BeginModal comes before the dialog is even constructed, and EndModal runs while the object
    // still exists, since it is destroyed on return. A caller gets only DoModal's result; one that
    // needs the dialog's members afterwards has to write the sequence out, as ShowBookmarks does.
    frame->BeginModal();
    // With no arguments, as for CDlgAbout, the empty pack still defines an object. Written by hand
    // as Dialog dialog() the line would declare a function instead.
    Dialog dialog(std::forward<Args>(args)...);
    int result = dialog.DoModal();
    frame->EndModal();
    return result;
}

}  // namespace

void CMainFrame::ShowStreams() {
    // The dialog gets pointers to these local arrays. That holds because RunModal returns only
    // after the dialog is gone. The streams file is read anew each time the dialog is opened.
    CStringArray names, urls;
    theApp.ReadStreamsFile(names, urls);
    RunModal<CDlgStreams>(this, &names, &urls, &m_dialogHosts.open, this);
}

void CMainFrame::ShowBookmarks() {
    BeginModal();
    // The list lives on this stack frame and the dialog works on it by pointer, so it is declared
    // before the dialog and destroyed after it. It is loaded before the dialog is made.
    CBookmarkList bookmarks(m_playlist.DefaultPlaylistPath());
    bookmarks.Load();
    CDlgBookmarks dialog(&bookmarks, this);
    int result = dialog.DoModal();
    // The modal state ends before anything is opened, while the dialog object stays alive: its
    // file, list and position are read below.
    EndModal();
    // Only result 10 goes on to open what the dialog holds; with any other result, IDOK and
    // IDCANCEL included, nothing is opened.
    if (result != 10) return;
    // When the opening fails the function stops here, so the engine and the track display are left
    // as OpenFileAt left them.
    if (!m_opener.OpenFileAt(dialog.m_file, dialog.m_list, int(dialog.m_position))) return;
    // Asked after the opening, which may have changed whether something plays: the engine is
    // released only if nothing does.
    if (!m_playback.IsPlaying()) m_playback.ReleaseEngine();
    // The test for a negative row keeps "no selection" from matching a current entry that is
    // negative too. Row 4 with current entry 4 starts the track info thread; row 4 with entry 7,
    // or row -1 with any entry, shows the selected entry instead.
    if (m_playlist.SelectedRow() >= 0 && m_playlist.SelectedRow() == m_playlist.CurrentEntry()) {
        m_trackInfo.StartTrackInfoThread(FALSE);
        UpdateControlStates();
    } else {
        m_trackInfo.ShowSelectedEntry();
        UpdateControlStates();
    }
}

// ---- other programs ------------------------------------------------------------------------

namespace {

// Starts a program of the program folder without arguments; FALSE when it
// does not start.
BOOL StartProgram(LPCTSTR name) {
    // The full path goes in as the application name and not as a command line, so blanks in the
    // folder's name need no quotes and are not taken for the start of arguments.
    CString path = CVellPlayerApp::GetProgramFilePath(name);
    PROCESS_INFORMATION info{};
    if (!CreateProcess(path, nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &info)) return FALSE;
    // Closing the handles does not end the program, it only gives up this process's hold on it;
    // kept open, they would leak two handles at each start. Nothing waits for the program, so TRUE
    // means that it was started, not that it went on to run well.
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    return TRUE;
}

}  // namespace

// The language chooser is a program of its own that may not be installed:
// the menu item then says so instead of doing nothing.
void CMainFrame::RunLanguageChooser() {
    if (StartProgram(u"Parlo.exe")) return;
    CString text;
    // Format takes variable arguments, so the CString must be cast to a plain string pointer. The
    // temporary it points into lives until the end of this statement, long enough for the text to
    // be copied into the message.
    text.Format(Translate(IDS_FILE_NOT_FOUND_ERROR), (LPCTSTR)CVellPlayerApp::GetProgramFilePath(u"Parlo.exe"));
    BeginModal();
    ShowMessageByCaptionId(text, IDS_ERROR_TITLE, MessageWarning, this);
    EndModal();
}

// ---- commands that are one call -----------------------------------------------------------

// The commands that are one call of the frame or of an object it owns, by
// number; null for the others, which the message map runs.
CMainFrame::OneCall CMainFrame::OneCallCommand(UINT id) {
    // Built once, at the first call, and kept for the life of the program. The lambdas capture
    // nothing and are handed the frame, so the table holds no state of a window. The repeat
    // commands pass on the number of the plain command: ID_VOLUME_UP_REPEAT hands ID_VOLUME_UP to
    // StartHeldRepeat, and that number has its own entry with StepLevel(1). A number listed twice
    // would keep just one of its entries, without any error.
    static const std::unordered_map<UINT, OneCall> kCalls = {
        {ID_NEXT_TRACK, [](CMainFrame& f) { f.StepTrack(1); }},
        {ID_PREVIOUS_TRACK, [](CMainFrame& f) { f.StepTrack(-1); }},
        {ID_FAST_FORWARD, [](CMainFrame& f) { f.SpoolStep(1); }},
        {ID_REWIND, [](CMainFrame& f) { f.SpoolStep(-1); }},
        {ID_FORWARD_RELEASE, [](CMainFrame& f) { f.EndTapOrHold(1); }},
        {ID_REWIND_RELEASE, [](CMainFrame& f) { f.EndTapOrHold(-1); }},
        {ID_VOLUME_UP, [](CMainFrame& f) { f.StepLevel(1); }},
        {ID_VOLUME_DOWN, [](CMainFrame& f) { f.StepLevel(-1); }},
        {ID_VOLUME_UP_REPEAT, [](CMainFrame& f) { f.StartHeldRepeat(ID_VOLUME_UP); }},
        {ID_VOLUME_DOWN_REPEAT, [](CMainFrame& f) { f.StartHeldRepeat(ID_VOLUME_DOWN); }},
        {ID_EFFECTS_PAGE, [](CMainFrame& f) { f.EditEffects(1); }},
        {ID_EQUALIZER_PAGE, [](CMainFrame& f) { f.EditEffects(0); }},
        {ID_SHUFFLE_MODE, [](CMainFrame& f) { f.OnModeCommand(TRUE, FALSE); }},
        {ID_SHUFFLE_MODE_ALT, [](CMainFrame& f) { f.OnModeCommand(TRUE, TRUE); }},
        {ID_REPEAT_MODE, [](CMainFrame& f) { f.OnModeCommand(FALSE, FALSE); }},
        {ID_REPEAT_MODE_ALT, [](CMainFrame& f) { f.OnModeCommand(FALSE, TRUE); }},
        {ID_STEP_SHUFFLE_MODE, [](CMainFrame& f) { f.m_playlist.StepShuffleMode(); }},
        {ID_STEP_REPEAT_MODE, [](CMainFrame& f) { f.m_playlist.StepRepeatMode(); }},
        {ID_CHANGER_MODE, [](CMainFrame& f) { f.m_playlist.ChangeChangerMode(); }},
        {ID_SORTED_PLAY, [](CMainFrame& f) { f.OnSortedPlay(FALSE); }},
        {ID_SHUFFLE_PLAY, [](CMainFrame& f) { f.PlayAllFavorites(TRUE, FALSE); }},
        {ID_PREVIOUS_LIST, [](CMainFrame& f) { f.StepList(-1); }},
        {ID_NEXT_LIST, [](CMainFrame& f) { f.StepList(1); }},
        {ID_REBUILD_FAVORITES, [](CMainFrame& f) { f.m_playlist.RebuildFavorites(); }},
        {ID_LIST_SEL_CHANGE, [](CMainFrame& f) { f.m_listCommands.Tap(theApp.m_singleClickSkip == 1); }},
        {ID_LIST_DOUBLE_TAP, [](CMainFrame& f) { f.m_listCommands.DoubleTap(); }},
        {ID_SELECT_PREVIOUS, [](CMainFrame& f) { f.m_listCommands.SelectPrevious(); }},
        {ID_SELECT_NEXT, [](CMainFrame& f) { f.m_listCommands.SelectNext(); }},
        {ID_SELECT_PREVIOUS_REPEAT, [](CMainFrame& f) { f.RepeatCommand(ID_SELECT_PREVIOUS); }},
        {ID_SELECT_NEXT_REPEAT, [](CMainFrame& f) { f.RepeatCommand(ID_SELECT_NEXT); }},
        {ID_MOVE_TO_TOP, [](CMainFrame& f) { f.m_listCommands.Move(CPlaylist::MoveToTop); }},
        {ID_MOVE_UP, [](CMainFrame& f) { f.m_listCommands.Move(CPlaylist::MoveUp); }},
        {ID_MOVE_DOWN, [](CMainFrame& f) { f.m_listCommands.Move(CPlaylist::MoveDown); }},
        {ID_MOVE_TO_BOTTOM, [](CMainFrame& f) { f.m_listCommands.Move(CPlaylist::MoveToBottom); }},
        {ID_REMOVE_ENTRY, [](CMainFrame& f) { f.m_listCommands.Remove(); }},
        {ID_CLEAR_LIST, [](CMainFrame& f) { f.m_listCommands.Clear(); }},
        {ID_SHUFFLE_LIST, [](CMainFrame& f) { f.m_listCommands.Shuffle(); }},
        {ID_MOVE_UP_REPEAT, [](CMainFrame& f) { f.RepeatCommand(ID_MOVE_UP); }},
        {ID_MOVE_DOWN_REPEAT, [](CMainFrame& f) { f.RepeatCommand(ID_MOVE_DOWN); }},
        {ID_NEXT_SCREEN, [](CMainFrame& f) { f.SwitchToScreen(f.m_nextScreen); }},
        {ID_PREV_SCREEN, [](CMainFrame& f) { f.SwitchToScreen(f.m_prevScreen); }},
        {ID_ROTATE_LEFT, [](CMainFrame& f) { f.RotateDisplay(TRUE); }},
        {ID_ROTATE_RIGHT, [](CMainFrame& f) { f.RotateDisplay(FALSE); }},
        {ID_ERROR_LIST, [](CMainFrame& f) { RunModal<CDlgErrorList>(&f, &f); }},
        {ID_ABOUT, [](CMainFrame& f) { RunModal<CDlgAbout>(&f); }},
        {ID_PRESETS_MANAGER, [](CMainFrame& f) { RunModal<CDlgPresets>(&f, &f.m_dialogHosts.effect, &f); }},
        // The editor comes with the player: a failure to start it is not reported.
        {ID_SETTINGS_EDITOR, [](CMainFrame& f) { StartProgram(u"VellSetup.exe"); }},
        {ID_RESET_PHONE_LINES, [](CMainFrame& f) { f.m_phone.ResetLines(); }},
    };
    // A number without an entry is an ordinary case, not an error: null makes OnCmdMsg pass the
    // command on to the base class.
    auto found = kCalls.find(id);
    return found == kCalls.end() ? nullptr : found->second;
}

BOOL CMainFrame::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handler) {
    // Other codes, such as the requests to update a menu item's state, are left to the base class
    // even for numbers in the table.
    if (code == CN_COMMAND) {
        // These commands have no entry in the message map, so a query with a handler structure has
        // to be answered here, or the asker would take them for unhandled. Such a query must not
        // run the command; only a null handler means that it is to be carried out.
        if (OneCall call = OneCallCommand(id)) {
            // A menu that asks whether the command has a handler is told so.
            if (handler)
                handler->pTarget = this;
            else
                call(*this);
            // TRUE ends the routing for a query and a run alike. ID_NEXT_TRACK, for example, calls
            // StepTrack(1) and stops here, while ID_STOP is not in the table, falls through and
            // reaches OnStop by the map.
            return TRUE;
        }
    }
    // The base class does the search of this class's message map, so leaving out this call would
    // silence the commands and ranges listed there.
    return CSkinFrameWnd::OnCmdMsg(id, code, extra, handler);
}
