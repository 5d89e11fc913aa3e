// ModuleState.h: which module's resources the class library uses.
//
// The program's resources are current by default. An exported function of a
// plug-in that shows its dialogs or loads its strings starts with
//     AFX_MANAGE_STATE(AfxGetStaticModuleState());
// which makes the plug-in's own module current until the function returns
// (the previous module is restored on every path out). The plug-in's
// module is found from an address inside it, so this works while it loads.
//
// A plug-in may have an application object of its own (a static CWinApp in
// the library). It is that module's AfxGetApp() while its state is current,
// and its InitInstance runs once, the first time the plug-in switches to its
// state (where the platform would run it when the library is loaded).
#pragma once

#include "afx/Resources.h"

class CWinApp;

struct VELL_API AFX_MODULE_STATE {
    HINSTANCE m_hCurrentInstanceHandle;
    HINSTANCE m_hCurrentResourceHandle;
    CWinApp* m_pCurrentWinApp;  // the module's own application object, or null
    BOOL m_bAppInitDone;
};

namespace vell::afx {
// The state of the module holding address (one per module, made on first use).
VELL_API AFX_MODULE_STATE* StaticModuleStateFor(const void* address);
// The state of a module (null: the program).
VELL_API AFX_MODULE_STATE* ModuleStateOf(HINSTANCE module);
}  // namespace vell::afx

// Switches to a module's state for the rest of the scope.
class VELL_API AFX_MAINTAIN_STATE2 {
public:
    explicit AFX_MAINTAIN_STATE2(AFX_MODULE_STATE* pNewState);
    ~AFX_MAINTAIN_STATE2();
    AFX_MAINTAIN_STATE2(const AFX_MAINTAIN_STATE2&) = delete;
    AFX_MAINTAIN_STATE2& operator=(const AFX_MAINTAIN_STATE2&) = delete;

private:
    HINSTANCE m_hPrevious;
};

#define AfxGetStaticModuleState() \
    (vell::afx::StaticModuleStateFor([] { static const char vellModuleAnchor = 0; return static_cast<const void*>(&vellModuleAnchor); }()))
#define AFX_MANAGE_STATE(p) AFX_MAINTAIN_STATE2 _vellStateGuard(p)

// The state in force on this thread (the program's unless switched).
VELL_API AFX_MODULE_STATE* AfxGetModuleState();
VELL_API HINSTANCE AfxGetResourceHandle();
VELL_API void AfxSetResourceHandle(HINSTANCE hInstResource);
VELL_API HINSTANCE AfxGetInstanceHandle();
// The module that holds resource id of type (the current module's), for FindResource.
VELL_API HINSTANCE AfxFindResourceHandle(LPCTSTR lpszName, LPCTSTR lpszType);
