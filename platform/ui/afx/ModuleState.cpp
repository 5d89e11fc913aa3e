// ModuleState.cpp: the per-module states and the switch between them.
#include "afx/ModuleState.h"

#include <map>
#include <memory>
#include <mutex>

#include "kernel/Module.h"
#include "afx/WinApp.h"

namespace {
// Keeps one state record per module and makes a module current by changing the resource module
// that the resource calls read. AFX_MAINTAIN_STATE2 switches in its constructor and goes back in
// its destructor, so nested guards unwind in order. g_lock guards the map itself; the records'
// fields are read and written outside it.
std::mutex g_lock;
std::map<HINSTANCE, std::unique_ptr<AFX_MODULE_STATE>>& States() {
    static auto* m = new std::map<HINSTANCE, std::unique_ptr<AFX_MODULE_STATE>>;
    return *m;
}
AFX_MODULE_STATE* StateOf(HINSTANCE module) {
    std::lock_guard<std::mutex> g(g_lock);
    auto& slot = States()[module];
    // Records are held by pointer and never removed, so a returned address stays valid for the
    // process.
    if (!slot) slot.reset(new AFX_MODULE_STATE{module, module, nullptr, FALSE});
    return slot.get();
}
}  // namespace

namespace vell::afx {
AFX_MODULE_STATE* StaticModuleStateFor(const void* address) {
    HINSTANCE m = vell::ModuleFromAddress(address);
    // An address in no known module counts as the program's.
    return StateOf(m ? m : GetModuleHandle(nullptr));
}
AFX_MODULE_STATE* ModuleStateOf(HINSTANCE module) { return StateOf(module ? module : GetModuleHandle(nullptr)); }
}  // namespace vell::afx

AFX_MAINTAIN_STATE2::AFX_MAINTAIN_STATE2(AFX_MODULE_STATE* pNewState) : m_hPrevious(vell::CurrentResourceModule()) {
    if (!pNewState) return;
    vell::SetCurrentResourceModule(pNewState->m_hCurrentResourceHandle);
    // A plug-in's application object starts the first time its state is entered.
    if (pNewState->m_pCurrentWinApp && !pNewState->m_bAppInitDone) {
        // Set before the call, so that InitInstance can itself enter this state without being
        // started again.
        pNewState->m_bAppInitDone = TRUE;
        pNewState->m_pCurrentWinApp->InitInstance();
    }
}

AFX_MAINTAIN_STATE2::~AFX_MAINTAIN_STATE2() { vell::SetCurrentResourceModule(m_hPrevious); }

AFX_MODULE_STATE* AfxGetModuleState() { return StateOf(vell::CurrentResourceModule()); }
HINSTANCE AfxGetResourceHandle() { return vell::CurrentResourceModule(); }
void AfxSetResourceHandle(HINSTANCE h) { vell::SetCurrentResourceModule(h); }
HINSTANCE AfxGetInstanceHandle() { return vell::CurrentResourceModule(); }
HINSTANCE AfxFindResourceHandle(LPCTSTR, LPCTSTR) { return vell::CurrentResourceModule(); }
