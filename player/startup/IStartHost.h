// IStartHost.h: what the start (CStartRestore) and the opening of items
// (CItemOpener) ask of the one who shows the player (the frame): the play
// command, the track display, message boxes and questions, the wait window over the favorites,
// the setup wizard and the file chooser, the skin, the wait cursor, whether
// the alarm plays, and the frame's own list commands they go on with. Every
// call comes on the UI thread.
#pragma once

#include "kernel/Collections.h"
#include "kernel/CString.h"
#include "kernel/WinTypes.h"

class IStartHost {
public:
    // The play command (plays or pauses what is selected).
    virtual void PlayList() = 0;
    // The track display: the entry that plays, else the selected one; how
    // the position shows (Restore\PosDisplay).
    virtual void ShowSelectedEntry() = 0;
    virtual void SetPositionDisplay(int display) = 0;
    // A box that says why an item did not open (error: an error, else a warning).
    virtual void ShowOpenProblem(const CString& text, BOOL error) = 0;
    // A question with yes and no; TRUE for yes.
    virtual BOOL AskYesNo(UINT text, UINT title) = 0;
    // The favorites file's lists read (and, with build, their structure
    // built) behind the wait window. The caller holds the list's lock: the
    // favorites change what the monitor reads.
    virtual void ReadFavoritesInWindow(BOOL build) = 0;
    // The setup wizard of a first start, then the question for a favorites
    // source (TRUE when one was chosen).
    virtual void RunStartWizard() = 0;
    virtual BOOL ChooseFavoritesSource() = 0;
    // The frame's list commands: the favorites structure built again, every
    // favorite as one list (restore: at the entry of the last run), the next
    // list, the list emptied.
    virtual void RebuildFavorites() = 0;
    virtual void PlayFavoritesSorted(BOOL restore) = 0;
    virtual void GoToNextList() = 0;
    virtual void EmptyList() = 0;
    // A skin file opened: the skin named so shows, on its first screen.
    virtual void ShowSkin(const CString& name) = 0;
    // The file chooser at path; FALSE when no files were chosen.
    virtual BOOL ChooseFiles(const CString& path, CStringArray& files) = 0;
    // What the controls offer follows the list.
    virtual void ShowControlStates() = 0;
    // The wait cursor on or off, around an open that reads a list.
    virtual void ShowWaitCursor(BOOL on) = 0;
    // The alarm's file plays, or the player started for the alarm: a start plays no list.
    virtual BOOL AlarmPlays() const = 0;

protected:
    ~IStartHost() = default;
};
