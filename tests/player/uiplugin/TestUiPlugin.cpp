// TestUiPlugin.cpp: the UI plug-in of the remote-control tests. It keeps the
// core the player hands it and, when the test asks through UiPluginCall,
// calls the core as a headset's plug-in would.
#include <string>

#include "VellAfx.h"
#include "remote/WmpInterfaces.h"

namespace {

IWMPCore* g_core = nullptr;
HWND g_parent = nullptr;
int g_live = 0;

// {0C0B11B4-E502-4927-9EAF-83D7E25F019F}
class CTestUiPlugin : public CCmdTarget {
    DECLARE_DYNCREATE(CTestUiPlugin)
    DECLARE_OLECREATE(CTestUiPlugin)
public:
    CTestUiPlugin() { ++g_live; }
    ~CTestUiPlugin() override {
        if (g_core) g_core->Release();
        g_core = nullptr;
        --g_live;
    }

    BEGIN_INTERFACE_PART(PluginUi, IWmpPluginUi)
        STDMETHOD(SetCore)(IWMPCore* core) override;
        STDMETHOD(Create)(HWND parent, HWND* window) override;
        STDMETHOD(Destroy)() override { return S_OK; }
        STDMETHOD(DisplayPropertyPage)(HWND) override { return E_NOTIMPL; }
        STDMETHOD(GetProperty)(const WCHAR*, VARIANT*) override { return E_NOTIMPL; }
        STDMETHOD(SetProperty)(const WCHAR*, const VARIANT*) override { return E_NOTIMPL; }
        STDMETHOD(TranslateAccelerator)(MSG*) override { return S_FALSE; }
    END_INTERFACE_PART(PluginUi)

    DECLARE_INTERFACE_MAP()
};

IMPLEMENT_DYNCREATE(CTestUiPlugin, CCmdTarget)
IMPLEMENT_OLECREATE(CTestUiPlugin, "Vell.TestUiPlugin", 0x0C0B11B4, 0xE502, 0x4927, 0x9E, 0xAF, 0x83, 0xD7, 0xE2,
                    0x5F, 0x01, 0x9F)

BEGIN_INTERFACE_MAP(CTestUiPlugin, CCmdTarget)
    INTERFACE_PART(CTestUiPlugin, IID_IWmpPluginUi, PluginUi)
END_INTERFACE_MAP()

ULONG CTestUiPlugin::XPluginUi::AddRef() {
    METHOD_PROLOGUE(CTestUiPlugin, PluginUi)
    return pThis->ExternalAddRef();
}
ULONG CTestUiPlugin::XPluginUi::Release() {
    METHOD_PROLOGUE(CTestUiPlugin, PluginUi)
    return pThis->ExternalRelease();
}
HRESULT CTestUiPlugin::XPluginUi::QueryInterface(REFIID iid, LPVOID* out) {
    METHOD_PROLOGUE(CTestUiPlugin, PluginUi)
    return (HRESULT)pThis->ExternalQueryInterface(&iid, out);
}
HRESULT CTestUiPlugin::XPluginUi::SetCore(IWMPCore* core) {
    if (g_core) g_core->Release();
    g_core = core;
    if (g_core) g_core->AddRef();
    return S_OK;
}
HRESULT CTestUiPlugin::XPluginUi::Create(HWND parent, HWND* window) {
    g_parent = parent;
    if (window) *window = nullptr;
    return S_OK;
}

// The core's method by name through its IDispatch, with one out argument of the type vt.
HRESULT CallByName(const char16_t* name, VARTYPE vt, void* out) {
    LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
    DISPID id = 0;
    HRESULT hr = g_core->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
    if (FAILED(hr)) return hr;
    VARIANT arg;
    VariantInit(&arg);
    arg.vt = VARTYPE(VT_BYREF | vt);
    arg.byref = out;
    DISPPARAMS params{&arg, nullptr, 1, 0};
    UINT argError = 0;
    return g_core->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, nullptr, nullptr, &argError);
}

}  // namespace

VELL_COM_EXPORT HRESULT DllGetClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv) {
    return AfxDllGetClassObject(rclsid, riid, ppv);
}

VELL_COM_EXPORT HRESULT DllCanUnloadNow() { return AfxDllCanUnloadNow(); }

// Plug-ins alive; the parent window of the last Create; whether a core is kept.
VELL_COM_EXPORT int UiPluginLive() { return g_live; }
VELL_COM_EXPORT HWND UiPluginParent() { return g_parent; }
VELL_COM_EXPORT int UiPluginHasCore() { return g_core != nullptr; }

// One call of the core: "play", "pause", "next", "stop", "volume" (get),
// "volume 50" (put), "playState", "mode <name>", "dispatch playState",
// "dispatch URL" (the length of the text). *answer gets what a getter gave;
// the result is the method's.
VELL_COM_EXPORT HRESULT UiPluginCall(const char16_t* step, LONG* answer) {
    if (!g_core) return E_UNEXPECTED;
    std::u16string s = step;
    *answer = 0;
    IWMPControls* controls = nullptr;
    IWMPSettings* settings = nullptr;
    g_core->get_controls(&controls);
    g_core->get_settings(&settings);
    HRESULT hr = E_INVALIDARG;
    if (s == u"play") hr = controls->play();
    else if (s == u"pause") hr = controls->pause();
    else if (s == u"next") hr = controls->next();
    else if (s == u"stop") hr = controls->stop();
    else if (s == u"volume") hr = settings->get_volume(answer);
    else if (s == u"volume 50") hr = settings->put_volume(50);
    else if (s == u"playState") hr = g_core->get_playState(answer);
    else if (s.rfind(u"mode ", 0) == 0 || s.rfind(u"available ", 0) == 0) {
        BSTR name = SysAllocString(s.substr(s.find(u' ') + 1).c_str());
        VARIANT_BOOL on = VARIANT_FALSE;
        hr = s[0] == u'm' ? settings->getMode(name, &on) : controls->get_isAvailable(name, &on);
        SysFreeString(name);
        *answer = on;
    } else if (s == u"dispatch playState") {
        hr = CallByName(u"get_playState", VT_I4, answer);
    } else if (s == u"dispatch URL") {
        BSTR url = nullptr;
        hr = CallByName(u"get_URL", VT_BSTR, &url);
        *answer = (LONG)SysStringLen(url);
        SysFreeString(url);
    }
    controls->Release();
    settings->Release();
    return hr;
}
