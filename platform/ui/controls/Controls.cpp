// Controls.cpp: InitCommonControls(Ex) (CommCtrl.h). Every control class
// registers itself when the library loads; these calls only confirm it.
#include "controls/CommCtrl.h"

#include "controls/ControlSupport.h"

void InitCommonControls() {}

BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* icc) {
    if (!icc || icc->dwSize < sizeof(INITCOMMONCONTROLSEX)) return FALSE;
    return GetClassInfo(nullptr, TOOLBARCLASSNAME, nullptr) && GetClassInfo(nullptr, WC_TREEVIEW, nullptr) &&
           GetClassInfo(nullptr, UPDOWN_CLASS, nullptr);
}
