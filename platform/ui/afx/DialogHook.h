// DialogHook.h: the test hook that sees every modal dialog before it shows,
// for tests only.
//
// CDialog::DoModal asks the hook first, so it sees dialogs from templates,
// property sheets and the file chooser alike, after the dialog's own DoModal
// has done what it does before showing (and that still runs what it does
// after). The hook gets the dialog (its class by dynamic_cast or typeid) and
// its template id (0 for a template in memory). It answers as the user
// would, by setting the dialog's members and returning the id that ends it;
// the dialog then makes no window. Returning nothing lets the real dialog
// run. It runs on the thread that calls DoModal and may be entered again by
// a dialog that the one it let run opens; null removes it. Process-wide.
#pragma once

#include <functional>
#include <optional>

#include "kernel/WinTypes.h"

class CDialog;

namespace vell::test {

using DialogHook = std::function<std::optional<INT_PTR>(CDialog& dialog, UINT templateId)>;
VELL_API void SetDialogHook(DialogHook hook);

}  // namespace vell::test
