// ToolkitResources.cpp: the tables of the toolkit's resources.
#include "skincontrols/ToolkitResources.h"

#include <mutex>

#include "afx/Resources.h"
#include "controls/Controls.h"
#include "skincontrols/DlgMessage.h"

namespace {

// The message box (dialog units): icon at the top, the text (a label, or a
// scrolling read-only edit for help) and the answer buttons in one row at
// the bottom; OnSize places them all for the window's real size.
const vell::DialogItemTemplate kMessageItems[] = {
    {u"BUTTON", IDOK, u"OK", BS_DEFPUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 0, 4, 136, 132, 14},
    {u"STATIC", IDC_MESSAGE_ICON, nullptr, SS_ICON | WS_VISIBLE, 0, 60, 4, 20, 20},
    {u"BUTTON", IDYES, u"Yes", BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 0, 4, 136, 42, 14},
    {u"BUTTON", IDNO, u"No", BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 0, 49, 136, 42, 14},
    {u"BUTTON", IDCANCEL, u"Cancel", BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 0, 94, 136, 42, 14},
    {u"STATIC", IDC_MESSAGE_LABEL, u"", SS_LEFT | WS_VISIBLE, 0, 4, 28, 132, 104},
    {u"EDIT", IDC_MESSAGE_EDIT, u"", ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_VSCROLL | WS_BORDER | WS_VISIBLE, 0,
     4, 28, 132, 104},
};

// The list dialog (dialog units): title, list, the background label and the
// four buttons. Its layout places them all from the skin's selection screen.
// The controls overlap the background label: each leaves out the siblings
// in front of it, as every window does on the device.
const vell::DialogItemTemplate kSelectListItems[] = {
    {u"STATIC", IDC_SELECT_TITLE, u"Title", SS_LEFT | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 2, 1, 134, 15},
    {u"STATIC", IDC_SELECT_LIST, u"", SS_LEFT | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 2, 16, 134, 36},
    {u"STATIC", IDC_SELECT_BACKGROUND, u"Static", SS_LEFT | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 79, 36, 38, 35},
    {u"STATIC", IDOK, u"OK", SS_LEFT | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 2, 54, 38, 19},
    {u"STATIC", IDCANCEL, u"Cancel", SS_LEFT | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 42, 54, 38, 19},
    {u"STATIC", IDC_SELECT_UP, u"^", SS_LEFT | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 84, 54, 25, 19},
    {u"STATIC", IDC_SELECT_DOWN, u"v", SS_LEFT | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 111, 54, 25, 19},
};

const vell::DialogTemplate kDialogs[] = {
    {IDD_MESSAGE_BOX, u"", WS_POPUP | WS_CAPTION, 0, 0, 0, 140, 154, 8, u"Tahoma", kMessageItems,
     (int)(sizeof kMessageItems / sizeof kMessageItems[0])},
    {IDD_SELECT_LIST, u"VellPlayer", WS_POPUP | WS_CLIPCHILDREN, 0, 0, 0, 138, 75, 8, u"Tahoma", kSelectListItems,
     (int)(sizeof kSelectListItems / sizeof kSelectListItems[0])},
};

const vell::ImageResource kImages[] = {
    {MessageHelp, RT_ICON, u"msg_help.png"},         {MessageError, RT_ICON, u"msg_error.png"},
    {MessageWarning, RT_ICON, u"msg_warning.png"},   {MessageQuestion, RT_ICON, u"msg_question.png"},
    {MessageSuccess, RT_ICON, u"msg_success.png"},
    {IDB_DIRTREE_SMALL, RT_BITMAP, u"dirtree17.png"},  {IDB_DIRTREE_LARGE, RT_BITMAP, u"dirtree34.png"},
};

const vell::ModuleResources kResources = {
    kDialogs, (int)(sizeof kDialogs / sizeof kDialogs[0]), nullptr, 0, nullptr, 0,
    kImages,  (int)(sizeof kImages / sizeof kImages[0])};

}  // namespace

void RegisterToolkitResources() {
    static std::once_flag once;
    std::call_once(once, [] { vell::RegisterModuleResources(nullptr, &kResources); });
}
