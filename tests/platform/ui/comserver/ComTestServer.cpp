// ComTestServer.cpp: the in-process server of the COM tests: one automation
// class (a calculator with a name) found through its class id, its methods
// called through IDispatch, and a string table of its own that its exported
// function reads with its module state switched on.
#include "VellAfx.h"

namespace {

// {6C1B3F0A-2D4E-4A5B-9C8D-7E6F5A4B3C2D}
class CTestCalc : public CCmdTarget {
    DECLARE_DYNCREATE(CTestCalc)
    DECLARE_OLECREATE(CTestCalc)
    DECLARE_DISPATCH_MAP()

    CTestCalc() { EnableAutomation(); }

    long Add(long a, long b) { return a + b; }
    // A new string for the caller, who owns it.
    BSTR Greet(BSTR name) {
        CString text = CString(u"Hello, ") + CString(name ? name : u"") + u"!";
        return SysAllocString(text);
    }
    // Keeps its own copy: the caller frees its argument.
    void SetName(BSTR name) { m_name = name ? name : u""; }
    void GetName(BSTR* out) {
        if (out) *out = SysAllocString(m_name);
    }
    long NameLength() { return m_name.GetLength(); }
    // Hands out one more reference to itself.
    void GetSelf(IDispatch** out) {
        if (out) *out = GetIDispatch(TRUE);
    }

    CString m_name;
};

IMPLEMENT_DYNCREATE(CTestCalc, CCmdTarget)
IMPLEMENT_OLECREATE(CTestCalc, "Vell.TestCalc", 0x6C1B3F0A, 0x2D4E, 0x4A5B, 0x9C, 0x8D, 0x7E, 0x6F, 0x5A, 0x4B, 0x3C,
                    0x2D)

BEGIN_DISPATCH_MAP(CTestCalc, CCmdTarget)
    DISP_FUNCTION_ID(CTestCalc, "Add", 1, Add, VT_I4, VTS_I4 VTS_I4)
    DISP_FUNCTION_ID(CTestCalc, "Greet", 2, Greet, VT_BSTR, VTS_BSTR)
    DISP_FUNCTION_ID(CTestCalc, "SetName", 3, SetName, VT_EMPTY, VTS_BSTR)
    DISP_FUNCTION_ID(CTestCalc, "GetName", 4, GetName, VT_EMPTY, VTS_PBSTR)
    DISP_FUNCTION_ID(CTestCalc, "NameLength", 5, NameLength, VT_I4, VTS_NONE)
    DISP_FUNCTION_ID(CTestCalc, "GetSelf", 6, GetSelf, VT_EMPTY, VTS_PDISPATCH)
END_DISPATCH_MAP()

// The library's own application object, as a configuration plug-in has one.
class CServerApp : public CWinApp {
public:
    CServerApp() : CWinApp(u"ComServer") {}
    int inits = 0;
    BOOL InitInstance() override {
        ++inits;
        return CWinApp::InitInstance();
    }
} g_serverApp;

const vell::StringTableEntry kStrings[] = {{7, u"from the server"}};
const vell::ModuleResources kResources = {nullptr, 0, kStrings, 1, nullptr, 0, nullptr, 0};
vell::ResourceRegistration g_resources(&kResources);

}  // namespace

VELL_COM_EXPORT HRESULT DllGetClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv) {
    return AfxDllGetClassObject(rclsid, riid, ppv);
}

VELL_COM_EXPORT HRESULT DllCanUnloadNow() { return AfxDllCanUnloadNow(); }

// String 7 as this module sees it (its own table) and as the caller's module sees it.
VELL_COM_EXPORT int ServerStrings(char16_t* own, char16_t* callers, int cch) {
    CString before;
    before.LoadString(7);
    {
        AFX_MANAGE_STATE(AfxGetStaticModuleState());
        CString mine;
        mine.LoadString(7);
        vell::CopyFormatted16(own, (size_t)cch, std::u16string((LPCTSTR)mine));
    }
    vell::CopyFormatted16(callers, (size_t)cch, std::u16string((LPCTSTR)before));
    return 1;
}

// Bits: 1 the caller's AfxGetApp is not ours, 2 inside our state it is ours,
// 4 our InitInstance ran exactly once however often the state is entered,
// 8 our application object knows our module.
VELL_COM_EXPORT int ServerAppState() {
    int bits = AfxGetApp() != &g_serverApp ? 1 : 0;
    for (int i = 0; i < 2; ++i) {
        AFX_MANAGE_STATE(AfxGetStaticModuleState());
        if (AfxGetApp() == &g_serverApp) bits |= 2;
    }
    if (g_serverApp.inits == 1) bits |= 4;
    if (g_serverApp.m_hInstance == vell::ModuleFromAddress(&g_serverApp)) bits |= 8;
    return bits;
}
