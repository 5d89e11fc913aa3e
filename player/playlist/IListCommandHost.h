// IListCommandHost.h: what the list's commands (CListCommands) ask of the
// window that gives them (the frame): its busy marks, the row the user
// tapped, the track display paused and shown, and the questions and choices
// that show a window. All on the UI thread, without the list's lock.
#pragma once

#include <vector>

#include "kernel/CString.h"
#include "kernel/WinTypes.h"

// One row of a choice: its text and the value it stands for.
struct ListChoice {
    UINT textId;
    DWORD value;
};

class IListCommandHost {
public:
    // Around every command: the screen-off timer held, restarted after (restartScreen).
    virtual void EnterBusy() = 0;
    virtual void LeaveBusy(BOOL restartScreen) = 0;
    // The row selected in the view, which the user's tap chose.
    virtual int TappedRow() = 0;
    // The track display's worker stops, or starts again (suspended: it waits
    // to be woken); the selected entry shown; the controls follow the state.
    virtual void StopTrackDisplay() = 0;
    virtual void StartTrackDisplay(BOOL suspended) = 0;
    virtual void ShowSelectedEntry() = 0;
    virtual void ShowControlStates() = 0;
    // The wait cursor while a long change runs.
    virtual void ShowWaitCursor(BOOL on) = 0;
    // TRUE when the user agrees that the file fileName is deleted.
    virtual BOOL AskToDeleteFile(const CString& fileName) = 0;
    // The user picks one of choices under titleId, selected marked; the
    // value picked, -1 for none.
    virtual int ChooseFromList(UINT titleId, const std::vector<ListChoice>& choices, int selected) = 0;

protected:
    ~IListCommandHost() = default;
};
