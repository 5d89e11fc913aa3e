// CmdTarget.h: CCmdTarget, the base of everything that handles messages and
// commands: message maps, command routing and automation (dispatch maps,
// interface maps and reference counting).
//
// Message maps: a class says DECLARE_MESSAGE_MAP() and one source file has
//     BEGIN_MESSAGE_MAP(CMyFrame, CFrameWnd)
//         ON_WM_CREATE()
//         ON_COMMAND(ID_APP_ABOUT, OnAbout)
//         ON_UPDATE_COMMAND_UI(ID_PLAY, OnUpdatePlay)
//         ON_MESSAGE(WM_USER + 42, OnSettingsChanged)
//     END_MESSAGE_MAP()
// Each entry holds a small function that calls the handler of the class
// named in BEGIN_MESSAGE_MAP with the message's arguments unpacked, so
// handlers have the class library's signatures (OnSize(UINT, int, int),
// OnLButtonDown(UINT, CPoint) ...) and may be private. A class's map is
// searched before its base class's map; the first matching entry wins.
//
// Commands (WM_COMMAND from menus, buttons and command bars, and WM_NOTIFY)
// go to OnCmdMsg, which each kind of window extends with its own route: a
// frame tries itself, then the application; a dialog itself, then the
// application. ON_UPDATE_COMMAND_UI handlers get a CCmdUI to enable, check
// or name the user-interface item of a command.
//
// Automation: after EnableAutomation an object answers IDispatch through its
// dispatch map (DISP_FUNCTION_ID: name, DISPID, member function, result type)
// and other interfaces through its interface map (nested interface classes
// declared with BEGIN_INTERFACE_PART). The object lives while its reference
// count is above 0; the last Release calls OnFinalRelease, which deletes it.
#pragma once

#include <tuple>
#include <type_traits>
#include <utility>

#include "kernel/CString.h"
#include "com/Com.h"
#include "kernel/Object.h"
#include "user/WinUser.h"

class CCmdTarget;
class CCmdUI;
class CWnd;

// ---- command codes ------------------------------------------------------------------
#define CN_COMMAND 0
#define CN_UPDATE_COMMAND_UI ((UINT)(-1))
// Messages that a parent reflects to the child control that sent them.
#define WM_REFLECT_BASE 0xBC00
// Posted by the application's idle processing to the main frame: update command UI.
#define WM_IDLEUPDATECMDUI 0x0363
// Sent to the frame after WM_INITIALUPDATE of a new document (class library private).
#define WM_INITIALUPDATE 0x0364

// ---- message map records --------------------------------------------------------------
// One call of a handler: the message as it arrived, the result to return, and
// for commands the extra record (CCmdUI* for CN_UPDATE_COMMAND_UI, AFX_NOTIFY* for WM_NOTIFY).
struct AFX_MSGCALL {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    LRESULT result;
    void* pExtra;
    UINT nID;  // command id (commands and notifications)
};
typedef BOOL (*AFX_PMSGHANDLER)(CCmdTarget* target, AFX_MSGCALL& call);

enum AfxSig : UINT {
    AfxSig_end = 0,
    AfxSig_msg,     // a window message
    AfxSig_cmd,     // a command or control notification
    AfxSig_cmdUI,   // an update handler
    AfxSig_notify,  // a WM_NOTIFY handler
};

struct AFX_MSGMAP_ENTRY {
    UINT nMessage;  // window message; WM_COMMAND or WM_NOTIFY for commands and notifications
    UINT nCode;     // control or notification code (low 16 bits), CN_COMMAND, CN_UPDATE_COMMAND_UI
    UINT nID;       // first command id
    UINT nLastID;   // last command id
    UINT nSig;      // AfxSig
    AFX_PMSGHANDLER pfn;
};

struct AFX_MSGMAP {
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

// WM_NOTIFY's extra record for handlers.
struct AFX_NOTIFY {
    LRESULT* pResult;
    NMHDR* pNMHDR;
};

// Filled by OnCmdMsg when it is only asked whether a handler exists.
struct AFX_CMDHANDLERINFO {
    CCmdTarget* pTarget;
};

// ---- automation records ---------------------------------------------------------------
struct AFX_DISPMAP_ENTRY {
    const void* name;  // external name: const char* or const WCHAR*, see nameIsWide
    bool nameIsWide;
    DISPID dispid;
    VARTYPE vtReturn;
    HRESULT (*invoke)(CCmdTarget* target, DISPPARAMS* params, VARIANT* result, VARTYPE vtReturn, UINT* argErr);
};
struct AFX_DISPMAP {
    const AFX_DISPMAP* (*pfnGetBaseMap)();
    const AFX_DISPMAP_ENTRY* lpEntries;
};

struct AFX_INTERFACEMAP_ENTRY {
    const IID* piid;
    IUnknown* (*get)(CCmdTarget* target);  // the nested interface object; null ends the map
};
struct AFX_INTERFACEMAP {
    const AFX_INTERFACEMAP* (*pfnGetBaseMap)();
    const AFX_INTERFACEMAP_ENTRY* pEntry;
};

namespace vell::afx {
// The IDispatch an object gets from EnableAutomation; it answers through the
// object's dispatch map.
class DispatchPart : public IDispatch {
public:
    STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override;
    STDMETHOD_(ULONG, AddRef)() override;
    STDMETHOD_(ULONG, Release)() override;
    STDMETHOD(GetTypeInfoCount)(UINT* pctinfo) override;
    STDMETHOD(GetTypeInfo)(UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo) override;
    STDMETHOD(GetIDsOfNames)(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid, DISPID* rgDispId) override;
    STDMETHOD(Invoke)(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams,
                      VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) override;
    CCmdTarget* m_pOwner = nullptr;
    virtual ~DispatchPart() = default;
};
}  // namespace vell::afx

class VELL_API CCmdTarget : public CObject {
    DECLARE_DYNAMIC(CCmdTarget)
public:
    CCmdTarget();
    ~CCmdTarget() override;

    // Routes a command. nCode: CN_COMMAND, CN_UPDATE_COMMAND_UI, a control
    // notification code, or MAKELONG(notify code, WM_NOTIFY). With
    // pHandlerInfo set, only tells whether a handler exists (nothing is called).
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);

    // The hour-glass cursor of long jobs (the device shows a wait cursor).
    void BeginWaitCursor();
    void EndWaitCursor();
    void RestoreWaitCursor();

    // ---- automation -------------------------------------------------------------------
    void EnableAutomation();
    BOOL IsAutomationEnabled() const { return m_bAutomation; }
    // The object's IDispatch (null before EnableAutomation); bAddRef counts a reference.
    LPDISPATCH GetIDispatch(BOOL bAddRef);
    static CCmdTarget* FromIDispatch(LPDISPATCH lpDispatch);
    DWORD InternalAddRef();
    DWORD InternalRelease();
    DWORD InternalQueryInterface(const void* iid, LPVOID* ppvObj);
    DWORD ExternalAddRef() { return InternalAddRef(); }
    DWORD ExternalRelease() { return InternalRelease(); }
    DWORD ExternalQueryInterface(const void* iid, LPVOID* ppvObj) { return InternalQueryInterface(iid, ppvObj); }
    // Called when the last reference goes; deletes the object.
    virtual void OnFinalRelease();
    // Looks a name up in the dispatch maps (case-insensitive); DISPID_UNKNOWN when unknown.
    DISPID GetDispIdOfName(LPCWSTR name) const;
    // Calls a dispatch-map entry; the result of IDispatch::Invoke.
    HRESULT InvokeDispatch(DISPID dispid, WORD wFlags, DISPPARAMS* params, VARIANT* result, UINT* argErr);

    LONG m_dwRef = 1;
    // Made by a class factory: counted until deleted, so that a server
    // library is not unloaded under its objects (AfxDllCanUnloadNow).
    BOOL m_bCountedObject = FALSE;

protected:
    static const AFX_MSGMAP* GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;
    static const AFX_DISPMAP* GetThisDispatchMap();
    virtual const AFX_DISPMAP* GetDispatchMap() const;
    static const AFX_INTERFACEMAP* GetThisInterfaceMap();
    virtual const AFX_INTERFACEMAP* GetInterfaceMap() const;

public:
    // The first entry of the maps (this class's, then its bases') that
    // handles (message, code, id); null when none does.
    const AFX_MSGMAP_ENTRY* FindMessageEntry(UINT nMessage, UINT nCode, UINT nID) const;
    static const AFX_MSGMAP_ENTRY* FindEntryInMap(const AFX_MSGMAP* map, UINT nMessage, UINT nCode, UINT nID);

private:
    vell::afx::DispatchPart m_xDispatch;
    BOOL m_bAutomation = FALSE;
    int m_waitCount = 0;
    friend class vell::afx::DispatchPart;
};

// ---- message map macros ----------------------------------------------------------------
#define DECLARE_MESSAGE_MAP()                             \
protected:                                                \
    static const AFX_MSGMAP* GetThisMessageMap();         \
    const AFX_MSGMAP* GetMessageMap() const override;     \
                                                          \
private:

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                   \
    const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
    const AFX_MSGMAP* theClass::GetThisMessageMap() {                            \
        using ThisClass [[maybe_unused]] = theClass; \
        typedef baseClass TheBaseClass;                                          \
        static const AFX_MSGMAP_ENTRY _messageEntries[] = {

#define END_MESSAGE_MAP()                                                           \
        {0, 0, 0, 0, AfxSig_end, nullptr}};                                         \
        static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]}; \
        return &messageMap;                                                         \
    }

// The handler's object inside an entry's function.
#define VELL_AFX_THIS(t) (static_cast<ThisClass*>(t))
#define VELL_AFX_MSG(msg, body) \
    {(UINT)(msg), 0, 0, 0, AfxSig_msg, [](CCmdTarget* t, AFX_MSGCALL& c) -> BOOL { (void)c; (void)t; body; return TRUE; }},

// ---- commands and notifications ----
#define ON_COMMAND(id, memberFxn)                                                                   \
    {WM_COMMAND, CN_COMMAND, (WORD)(id), (WORD)(id), AfxSig_cmd,                                    \
     [](CCmdTarget* t, AFX_MSGCALL&) -> BOOL { VELL_AFX_THIS(t)->memberFxn(); return TRUE; }},
// The handler gets the id and returns TRUE when it handled the command (FALSE routes on).
#define ON_COMMAND_EX(id, memberFxn)                                                                \
    {WM_COMMAND, CN_COMMAND, (WORD)(id), (WORD)(id), AfxSig_cmd,                                    \
     [](CCmdTarget* t, AFX_MSGCALL& c) -> BOOL { return VELL_AFX_THIS(t)->memberFxn(c.nID) ? TRUE : FALSE; }},
#define ON_COMMAND_RANGE(id, idLast, memberFxn)                                                     \
    {WM_COMMAND, CN_COMMAND, (WORD)(id), (WORD)(idLast), AfxSig_cmd,                                \
     [](CCmdTarget* t, AFX_MSGCALL& c) -> BOOL { VELL_AFX_THIS(t)->memberFxn(c.nID); return TRUE; }},
#define ON_UPDATE_COMMAND_UI(id, memberFxn)                                                         \
    {WM_COMMAND, (WORD)CN_UPDATE_COMMAND_UI, (WORD)(id), (WORD)(id), AfxSig_cmdUI,                  \
     [](CCmdTarget* t, AFX_MSGCALL& c) -> BOOL { return vell::afx::CallUpdate(c, [t](CCmdUI* ui) { VELL_AFX_THIS(t)->memberFxn(ui); }); }},
#define ON_UPDATE_COMMAND_UI_RANGE(id, idLast, memberFxn)                                           \
    {WM_COMMAND, (WORD)CN_UPDATE_COMMAND_UI, (WORD)(id), (WORD)(idLast), AfxSig_cmdUI,              \
     [](CCmdTarget* t, AFX_MSGCALL& c) -> BOOL { return vell::afx::CallUpdate(c, [t](CCmdUI* ui) { VELL_AFX_THIS(t)->memberFxn(ui); }); }},
#define ON_CONTROL(wNotifyCode, id, memberFxn)                                                      \
    {WM_COMMAND, (WORD)(wNotifyCode), (WORD)(id), (WORD)(id), AfxSig_cmd,                           \
     [](CCmdTarget* t, AFX_MSGCALL&) -> BOOL { VELL_AFX_THIS(t)->memberFxn(); return TRUE; }},
#define ON_CONTROL_RANGE(wNotifyCode, id, idLast, memberFxn)                                        \
    {WM_COMMAND, (WORD)(wNotifyCode), (WORD)(id), (WORD)(idLast), AfxSig_cmd,                       \
     [](CCmdTarget* t, AFX_MSGCALL& c) -> BOOL { VELL_AFX_THIS(t)->memberFxn(c.nID); return TRUE; }},
// handler(NMHDR* pNMHDR, LRESULT* pResult)
#define ON_NOTIFY(wNotifyCode, id, memberFxn)                                                       \
    {WM_NOTIFY, (WORD)(int)(wNotifyCode), (WORD)(id), (WORD)(id), AfxSig_notify,                    \
     [](CCmdTarget* t, AFX_MSGCALL& c) -> BOOL {                                                    \
         auto* n = static_cast<AFX_NOTIFY*>(c.pExtra);                                              \
         VELL_AFX_THIS(t)->memberFxn(n->pNMHDR, n->pResult); return TRUE; }},
// handler(UINT id, NMHDR* pNMHDR, LRESULT* pResult)
#define ON_NOTIFY_RANGE(wNotifyCode, id, idLast, memberFxn)                                         \
    {WM_NOTIFY, (WORD)(int)(wNotifyCode), (WORD)(id), (WORD)(idLast), AfxSig_notify,                \
     [](CCmdTarget* t, AFX_MSGCALL& c) -> BOOL {                                                    \
         auto* n = static_cast<AFX_NOTIFY*>(c.pExtra);                                              \
         VELL_AFX_THIS(t)->memberFxn(c.nID, n->pNMHDR, n->pResult); return TRUE; }},
// Reflected to the control that sent it; handler(NMHDR*, LRESULT*).
#define ON_NOTIFY_REFLECT(wNotifyCode, memberFxn)                                                   \
    {WM_NOTIFY + WM_REFLECT_BASE, (WORD)(int)(wNotifyCode), 0, 0, AfxSig_notify,                    \
     [](CCmdTarget* t, AFX_MSGCALL& c) -> BOOL {                                                    \
         auto* n = static_cast<AFX_NOTIFY*>(c.pExtra);                                              \
         VELL_AFX_THIS(t)->memberFxn(n->pNMHDR, n->pResult); return TRUE; }},
// Reflected WM_COMMAND notification; handler().
#define ON_CONTROL_REFLECT(wNotifyCode, memberFxn)                                                  \
    {WM_COMMAND + WM_REFLECT_BASE, (WORD)(wNotifyCode), 0, 0, AfxSig_cmd,                           \
     [](CCmdTarget* t, AFX_MSGCALL&) -> BOOL { VELL_AFX_THIS(t)->memberFxn(); return TRUE; }},

// Control notifications by kind (the codes are the controls' own).
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(0 /*BN_CLICKED*/, id, memberFxn)
#define ON_BN_DOUBLECLICKED(id, memberFxn) ON_CONTROL(5 /*BN_DOUBLECLICKED*/, id, memberFxn)
#define ON_BN_SETFOCUS(id, memberFxn) ON_CONTROL(6 /*BN_SETFOCUS*/, id, memberFxn)
#define ON_BN_KILLFOCUS(id, memberFxn) ON_CONTROL(7 /*BN_KILLFOCUS*/, id, memberFxn)
#define ON_LBN_SELCHANGE(id, memberFxn) ON_CONTROL(1 /*LBN_SELCHANGE*/, id, memberFxn)
#define ON_LBN_DBLCLK(id, memberFxn) ON_CONTROL(2 /*LBN_DBLCLK*/, id, memberFxn)
#define ON_LBN_SETFOCUS(id, memberFxn) ON_CONTROL(4 /*LBN_SETFOCUS*/, id, memberFxn)
#define ON_LBN_KILLFOCUS(id, memberFxn) ON_CONTROL(5 /*LBN_KILLFOCUS*/, id, memberFxn)
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(1 /*CBN_SELCHANGE*/, id, memberFxn)
#define ON_CBN_DBLCLK(id, memberFxn) ON_CONTROL(2 /*CBN_DBLCLK*/, id, memberFxn)
#define ON_CBN_EDITCHANGE(id, memberFxn) ON_CONTROL(5 /*CBN_EDITCHANGE*/, id, memberFxn)
#define ON_CBN_DROPDOWN(id, memberFxn) ON_CONTROL(7 /*CBN_DROPDOWN*/, id, memberFxn)
#define ON_CBN_CLOSEUP(id, memberFxn) ON_CONTROL(8 /*CBN_CLOSEUP*/, id, memberFxn)
#define ON_CBN_SELENDOK(id, memberFxn) ON_CONTROL(9 /*CBN_SELENDOK*/, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(0x0300 /*EN_CHANGE*/, id, memberFxn)
#define ON_EN_UPDATE(id, memberFxn) ON_CONTROL(0x0400 /*EN_UPDATE*/, id, memberFxn)
#define ON_EN_SETFOCUS(id, memberFxn) ON_CONTROL(0x0100 /*EN_SETFOCUS*/, id, memberFxn)
#define ON_EN_KILLFOCUS(id, memberFxn) ON_CONTROL(0x0200 /*EN_KILLFOCUS*/, id, memberFxn)
#define ON_STN_CLICKED(id, memberFxn) ON_CONTROL(0 /*STN_CLICKED*/, id, memberFxn)

// ---- window messages ----
// LRESULT handler(WPARAM, LPARAM)
#define ON_MESSAGE(message, memberFxn) \
    VELL_AFX_MSG(message, c.result = VELL_AFX_THIS(t)->memberFxn(c.wParam, c.lParam))
#define ON_REGISTERED_MESSAGE(message, memberFxn) ON_MESSAGE(message, memberFxn)
// void handler(WPARAM, LPARAM) run when the thread gets the message (CWinThread).
#define ON_THREAD_MESSAGE(message, memberFxn) \
    VELL_AFX_MSG(message, VELL_AFX_THIS(t)->memberFxn(c.wParam, c.lParam))

#define ON_WM_CREATE() VELL_AFX_MSG(WM_CREATE, c.result = VELL_AFX_THIS(t)->OnCreate(reinterpret_cast<LPCREATESTRUCT>(c.lParam)))
#define ON_WM_DESTROY() VELL_AFX_MSG(WM_DESTROY, VELL_AFX_THIS(t)->OnDestroy())
#define ON_WM_NCDESTROY() VELL_AFX_MSG(WM_NCDESTROY, VELL_AFX_THIS(t)->OnNcDestroy())
#define ON_WM_CLOSE() VELL_AFX_MSG(WM_CLOSE, VELL_AFX_THIS(t)->OnClose())
#define ON_WM_SIZE() \
    VELL_AFX_MSG(WM_SIZE, VELL_AFX_THIS(t)->OnSize((UINT)c.wParam, (SHORT)LOWORD(c.lParam), (SHORT)HIWORD(c.lParam)))
#define ON_WM_MOVE() VELL_AFX_MSG(WM_MOVE, VELL_AFX_THIS(t)->OnMove((SHORT)LOWORD(c.lParam), (SHORT)HIWORD(c.lParam)))
#define ON_WM_PAINT() VELL_AFX_MSG(WM_PAINT, VELL_AFX_THIS(t)->OnPaint())
#define ON_WM_ERASEBKGND() \
    VELL_AFX_MSG(WM_ERASEBKGND, c.result = VELL_AFX_THIS(t)->OnEraseBkgnd(CDC::FromHandle(reinterpret_cast<HDC>(c.wParam))))
#define ON_WM_TIMER() VELL_AFX_MSG(WM_TIMER, VELL_AFX_THIS(t)->OnTimer((UINT_PTR)c.wParam))
#define ON_WM_ACTIVATE()                                                                                  \
    VELL_AFX_MSG(WM_ACTIVATE, VELL_AFX_THIS(t)->OnActivate(LOWORD(c.wParam),                              \
                                                           CWnd::FromHandle(reinterpret_cast<HWND>(c.lParam)), \
                                                           HIWORD(c.wParam)))
#define ON_WM_SETFOCUS() VELL_AFX_MSG(WM_SETFOCUS, VELL_AFX_THIS(t)->OnSetFocus(CWnd::FromHandle(reinterpret_cast<HWND>(c.wParam))))
#define ON_WM_KILLFOCUS() VELL_AFX_MSG(WM_KILLFOCUS, VELL_AFX_THIS(t)->OnKillFocus(CWnd::FromHandle(reinterpret_cast<HWND>(c.wParam))))
#define ON_WM_SHOWWINDOW() VELL_AFX_MSG(WM_SHOWWINDOW, VELL_AFX_THIS(t)->OnShowWindow((BOOL)c.wParam, (UINT)c.lParam))
#define ON_WM_ENABLE() VELL_AFX_MSG(WM_ENABLE, VELL_AFX_THIS(t)->OnEnable((BOOL)c.wParam))
#define VELL_AFX_KEYMSG(msg, fn) \
    VELL_AFX_MSG(msg, VELL_AFX_THIS(t)->fn((UINT)c.wParam, LOWORD(c.lParam), HIWORD(c.lParam)))
#define ON_WM_KEYDOWN() VELL_AFX_KEYMSG(WM_KEYDOWN, OnKeyDown)
#define ON_WM_KEYUP() VELL_AFX_KEYMSG(WM_KEYUP, OnKeyUp)
#define ON_WM_CHAR() VELL_AFX_KEYMSG(WM_CHAR, OnChar)
#define ON_WM_SYSKEYDOWN() VELL_AFX_KEYMSG(WM_SYSKEYDOWN, OnSysKeyDown)
#define ON_WM_SYSKEYUP() VELL_AFX_KEYMSG(WM_SYSKEYUP, OnSysKeyUp)
#define VELL_AFX_PENMSG(msg, fn) VELL_AFX_MSG(msg, VELL_AFX_THIS(t)->fn((UINT)c.wParam, CPoint(c.lParam)))
#define ON_WM_LBUTTONDOWN() VELL_AFX_PENMSG(WM_LBUTTONDOWN, OnLButtonDown)
#define ON_WM_LBUTTONUP() VELL_AFX_PENMSG(WM_LBUTTONUP, OnLButtonUp)
#define ON_WM_LBUTTONDBLCLK() VELL_AFX_PENMSG(WM_LBUTTONDBLCLK, OnLButtonDblClk)
#define ON_WM_MOUSEMOVE() VELL_AFX_PENMSG(WM_MOUSEMOVE, OnMouseMove)
#define VELL_AFX_SCROLLMSG(msg, fn)                                                                   \
    VELL_AFX_MSG(msg, VELL_AFX_THIS(t)->fn(LOWORD(c.wParam), (SHORT)HIWORD(c.wParam),                 \
                                           (CScrollBar*)CWnd::FromHandle(reinterpret_cast<HWND>(c.lParam))))
#define ON_WM_HSCROLL() VELL_AFX_SCROLLMSG(WM_HSCROLL, OnHScroll)
#define ON_WM_VSCROLL() VELL_AFX_SCROLLMSG(WM_VSCROLL, OnVScroll)
// HBRUSH OnCtlColor(CDC*, CWnd*, UINT nCtlColor) for every WM_CTLCOLOR* message.
#define VELL_AFX_CTLCOLOR(msg, kind)                                                                      \
    VELL_AFX_MSG(msg, c.result = reinterpret_cast<LRESULT>(VELL_AFX_THIS(t)->OnCtlColor(                   \
                          CDC::FromHandle(reinterpret_cast<HDC>(c.wParam)),                                \
                          CWnd::FromHandle(reinterpret_cast<HWND>(c.lParam)), kind)))
#define ON_WM_CTLCOLOR()                               \
    VELL_AFX_CTLCOLOR(WM_CTLCOLORMSGBOX, CTLCOLOR_MSGBOX) \
    VELL_AFX_CTLCOLOR(WM_CTLCOLOREDIT, CTLCOLOR_EDIT)     \
    VELL_AFX_CTLCOLOR(WM_CTLCOLORLISTBOX, CTLCOLOR_LISTBOX) \
    VELL_AFX_CTLCOLOR(WM_CTLCOLORBTN, CTLCOLOR_BTN)       \
    VELL_AFX_CTLCOLOR(WM_CTLCOLORDLG, CTLCOLOR_DLG)       \
    VELL_AFX_CTLCOLOR(WM_CTLCOLORSCROLLBAR, CTLCOLOR_SCROLLBAR) \
    VELL_AFX_CTLCOLOR(WM_CTLCOLORSTATIC, CTLCOLOR_STATIC)
#define ON_WM_COPYDATA()                                                                           \
    VELL_AFX_MSG(WM_COPYDATA, c.result = VELL_AFX_THIS(t)->OnCopyData(                              \
                                  CWnd::FromHandle(reinterpret_cast<HWND>(c.wParam)),              \
                                  reinterpret_cast<COPYDATASTRUCT*>(c.lParam)))
#define ON_WM_SETTINGCHANGE() \
    VELL_AFX_MSG(WM_SETTINGCHANGE, VELL_AFX_THIS(t)->OnSettingChange((UINT)c.wParam, reinterpret_cast<LPCTSTR>(c.lParam)))
#define ON_WM_HOTKEY() \
    VELL_AFX_MSG(WM_HOTKEY, VELL_AFX_THIS(t)->OnHotKey((UINT)c.wParam, LOWORD(c.lParam), HIWORD(c.lParam)))
#define ON_WM_INITMENUPOPUP()                                                                          \
    VELL_AFX_MSG(WM_INITMENUPOPUP, VELL_AFX_THIS(t)->OnInitMenuPopup(                                   \
                                       CMenu::FromHandle(reinterpret_cast<HMENU>(c.wParam)), LOWORD(c.lParam), \
                                       (BOOL)HIWORD(c.lParam)))
#define ON_WM_ENTERMENULOOP() VELL_AFX_MSG(WM_ENTERMENULOOP, VELL_AFX_THIS(t)->OnEnterMenuLoop((BOOL)c.wParam))
#define ON_WM_EXITMENULOOP() VELL_AFX_MSG(WM_EXITMENULOOP, VELL_AFX_THIS(t)->OnExitMenuLoop((BOOL)c.wParam))
#define ON_WM_GETDLGCODE() VELL_AFX_MSG(WM_GETDLGCODE, c.result = VELL_AFX_THIS(t)->OnGetDlgCode())
#define ON_WM_CONTEXTMENU()                                                                  \
    VELL_AFX_MSG(WM_CONTEXTMENU, VELL_AFX_THIS(t)->OnContextMenu(CWnd::FromHandle(reinterpret_cast<HWND>(c.wParam)), \
                                                                 CPoint(c.lParam)))
#define ON_WM_WINDOWPOSCHANGED() \
    VELL_AFX_MSG(WM_WINDOWPOSCHANGED, VELL_AFX_THIS(t)->OnWindowPosChanged(reinterpret_cast<WINDOWPOS*>(c.lParam)))

// WM_CTLCOLOR kinds.
#define CTLCOLOR_MSGBOX 0
#define CTLCOLOR_EDIT 1
#define CTLCOLOR_LISTBOX 2
#define CTLCOLOR_BTN 3
#define CTLCOLOR_DLG 4
#define CTLCOLOR_SCROLLBAR 5
#define CTLCOLOR_STATIC 6

class CScrollBar;

// ---- dispatch and interface map macros --------------------------------------------------------
#define DECLARE_DISPATCH_MAP()                            \
protected:                                                \
    static const AFX_DISPMAP* GetThisDispatchMap();       \
    const AFX_DISPMAP* GetDispatchMap() const override;   \
                                                          \
private:

#define BEGIN_DISPATCH_MAP(theClass, baseClass)                                          \
    const AFX_DISPMAP* theClass::GetDispatchMap() const { return GetThisDispatchMap(); } \
    const AFX_DISPMAP* theClass::GetThisDispatchMap() {                                  \
        using ThisClass [[maybe_unused]] = theClass; \
        typedef baseClass TheBaseClass;                                                  \
        static const AFX_DISPMAP_ENTRY _dispatchEntries[] = {

// The parameter types come from the member function itself; vtsParams is
// kept for the reader. vtRetVal VT_EMPTY drops the function's result.
#define DISP_FUNCTION_ID(theClass, szExternalName, dispid, pfnMember, vtRetVal, vtsParams)               \
    {vell::afx::DispName(szExternalName), vell::afx::DispNameIsWide(szExternalName), (DISPID)(dispid), \
     (VARTYPE)(vtRetVal), &vell::afx::DispInvoker<&ThisClass::pfnMember>::Invoke},
#define DISP_FUNCTION(theClass, szExternalName, pfnMember, vtRetVal, vtsParams) \
    DISP_FUNCTION_ID(theClass, szExternalName, DISPID_UNKNOWN, pfnMember, vtRetVal, vtsParams)

#define END_DISPATCH_MAP()                                                                        \
        {nullptr, false, 0, VT_EMPTY, nullptr}};                                                  \
        static const AFX_DISPMAP dispatchMap = {&TheBaseClass::GetThisDispatchMap, &_dispatchEntries[0]}; \
        return &dispatchMap;                                                                      \
    }

// Parameter type strings (documentation only here).
#define VTS_NONE ""
#define VTS_I2 "\x02"
#define VTS_I4 "\x03"
#define VTS_BSTR "\x08"
#define VTS_DISPATCH "\x09"
#define VTS_BOOL "\x0B"
#define VTS_UNKNOWN "\x0D"
#define VTS_PI2 "\x42"
#define VTS_PI4 "\x43"
#define VTS_PBSTR "\x48"
#define VTS_PDISPATCH "\x49"
#define VTS_PBOOL "\x4B"
#define VTS_PUNKNOWN "\x4D"

#define DECLARE_INTERFACE_MAP()                                 \
protected:                                                      \
    static const AFX_INTERFACEMAP* GetThisInterfaceMap();       \
    const AFX_INTERFACEMAP* GetInterfaceMap() const override;   \
                                                                \
private:

#define BEGIN_INTERFACE_MAP(theClass, baseClass)                                               \
    const AFX_INTERFACEMAP* theClass::GetInterfaceMap() const { return GetThisInterfaceMap(); } \
    const AFX_INTERFACEMAP* theClass::GetThisInterfaceMap() {                                  \
        using ThisClass [[maybe_unused]] = theClass; \
        typedef baseClass TheBaseClass;                                                        \
        static const AFX_INTERFACEMAP_ENTRY _interfaceEntries[] = {

#define INTERFACE_PART(theClass, iid, localClass)                                            \
    {&(iid), [](CCmdTarget* t) -> IUnknown* { return &static_cast<ThisClass*>(t)->m_x##localClass; }},

#define END_INTERFACE_MAP()                                                                       \
        {nullptr, nullptr}};                                                                      \
        static const AFX_INTERFACEMAP interfaceMap = {&TheBaseClass::GetThisInterfaceMap, &_interfaceEntries[0]}; \
        return &interfaceMap;                                                                     \
    }

// A nested interface object: BEGIN_INTERFACE_PART(Name, IFoo) declares class
// XName : public IFoo with the IUnknown methods, followed by the interface's
// own methods (STDMETHOD ... override), then END_INTERFACE_PART(Name) makes
// the member m_xName. METHOD_PROLOGUE(theClass, Name) gives pThis, the outer object.
#define BEGIN_INTERFACE_PART(localClass, baseClass)                \
    class X##localClass : public baseClass {                       \
    public:                                                        \
        STDMETHOD_(ULONG, AddRef)() override;                      \
        STDMETHOD_(ULONG, Release)() override;                     \
        STDMETHOD(QueryInterface)(REFIID iid, LPVOID* ppvObj) override;

#define END_INTERFACE_PART(localClass) \
    }                                  \
    m_x##localClass;                   \
    friend class X##localClass;

#define METHOD_PROLOGUE(theClass, localClass)                                                       \
    theClass* pThis = reinterpret_cast<theClass*>(reinterpret_cast<BYTE*>(this) -                   \
                                                  vell::afx::MemberOffset(&theClass::m_x##localClass)); \
    (void)pThis;
#define METHOD_PROLOGUE_EX(theClass, localClass) METHOD_PROLOGUE(theClass, localClass)
#define METHOD_PROLOGUE_EX_(theClass, localClass) METHOD_PROLOGUE(theClass, localClass)

// ---- the helpers behind the macros ------------------------------------------------------------------
namespace vell::afx {

template <class C, class M>
inline ptrdiff_t MemberOffset(M C::*member) {
    // The offset of a member in its class, without offsetof's standard-layout rule.
    alignas(C) static char probe[sizeof(C)];
    const C* object = reinterpret_cast<const C*>(probe);
    return reinterpret_cast<const char*>(&(object->*member)) - reinterpret_cast<const char*>(object);
}

constexpr const void* DispName(const char* s) { return s; }
constexpr const void* DispName(const char16_t* s) { return s; }
constexpr bool DispNameIsWide(const char*) { return false; }
constexpr bool DispNameIsWide(const char16_t*) { return true; }

VELL_API BOOL CallUpdateHelper(AFX_MSGCALL& c, void (*fn)(void*, CCmdUI*), void* ctx);
template <class F>
BOOL CallUpdate(AFX_MSGCALL& c, F fn) {
    return CallUpdateHelper(c, [](void* ctx, CCmdUI* ui) { (*static_cast<F*>(ctx))(ui); }, &fn);
}

// ---- converting dispatch arguments ----
// A VARIANT argument as the member function's parameter type. Conversions
// go through holder (cleared after the call).
VELL_API HRESULT ArgLong(VARIANT* v, VARIANT* holder, LONG* out);
VELL_API HRESULT ArgShort(VARIANT* v, VARIANT* holder, SHORT* out);
VELL_API HRESULT ArgBstr(VARIANT* v, VARIANT* holder, BSTR* out);
VELL_API HRESULT ArgUnknown(VARIANT* v, IUnknown** out);
VELL_API HRESULT ArgDispatch(VARIANT* v, IDispatch** out);
VELL_API HRESULT ArgRef(VARIANT* v, VARTYPE vt, void** out);

// A `long*` parameter (64 bits here) gets a long of its own that is written
// back to the caller's 32-bit VT_I4 after the call.
struct LongOut {
    long value = 0;
    LONG* target = nullptr;
    operator long*() { return &value; }
    ~LongOut() {
        if (target) *target = (LONG)value;
    }
};
template <class T>
struct ArgSlot {
    using type = T;
};
template <>
struct ArgSlot<long*> {
    using type = LongOut;
};

template <class T>
HRESULT ArgFrom(VARIANT* v, VARIANT* holder, T* out) {
    using U = std::remove_cv_t<T>;
    if constexpr (std::is_same_v<U, LongOut>) {
        void* p = nullptr;
        HRESULT hr = ArgRef(v, VT_I4, &p);
        out->target = static_cast<LONG*>(p);
        if (out->target) out->value = *out->target;
        return hr;
    } else if constexpr (std::is_same_v<U, SHORT>) {
        return ArgShort(v, holder, out);
    } else if constexpr (std::is_integral_v<U>) {
        LONG l = 0;
        HRESULT hr = ArgLong(v, holder, &l);
        *out = (U)l;
        return hr;
    } else if constexpr (std::is_same_v<U, BSTR> || std::is_same_v<U, LPCOLESTR>) {
        BSTR b = nullptr;
        HRESULT hr = ArgBstr(v, holder, &b);
        *out = b;
        return hr;
    } else if constexpr (std::is_same_v<U, IDispatch*>) {
        return ArgDispatch(v, out);
    } else if constexpr (std::is_same_v<U, IUnknown*>) {
        return ArgUnknown(v, out);
    } else if constexpr (std::is_same_v<U, BSTR*>) {
        return ArgRef(v, VT_BSTR, reinterpret_cast<void**>(out));
    } else if constexpr (std::is_same_v<U, LONG*> || std::is_same_v<U, int*> || std::is_same_v<U, ULONG*> ||
                         std::is_same_v<U, UINT*>) {
        return ArgRef(v, VT_I4, reinterpret_cast<void**>(out));
    } else if constexpr (std::is_same_v<U, SHORT*>) {
        return ArgRef(v, VT_BOOL, reinterpret_cast<void**>(out));
    } else if constexpr (std::is_same_v<U, IUnknown**>) {
        return ArgRef(v, VT_UNKNOWN, reinterpret_cast<void**>(out));
    } else if constexpr (std::is_same_v<U, IDispatch**>) {
        return ArgRef(v, VT_DISPATCH, reinterpret_cast<void**>(out));
    } else if constexpr (std::is_same_v<U, VARIANT*>) {
        *out = (v->vt == (VT_BYREF | VT_VARIANT)) ? v->pvarVal : v;
        return S_OK;
    } else {
        static_assert(sizeof(T) == 0, "parameter type not supported by dispatch maps");
        return DISP_E_TYPEMISMATCH;
    }
}

template <class R>
void ResultTo(VARIANT* result, VARTYPE vtReturn, R value) {
    if (!result || vtReturn == VT_EMPTY) return;
    VariantClear(result);
    if constexpr (std::is_same_v<R, BSTR>) {
        result->vt = VT_BSTR;
        result->bstrVal = value;  // the caller owns the returned string
    } else if constexpr (std::is_same_v<R, IDispatch*>) {
        result->vt = VT_DISPATCH;
        result->pdispVal = value;
    } else if constexpr (std::is_same_v<R, IUnknown*>) {
        result->vt = VT_UNKNOWN;
        result->punkVal = value;
    } else if constexpr (std::is_integral_v<R>) {
        if (vtReturn == VT_BOOL) {
            result->vt = VT_BOOL;
            result->boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
        } else if (vtReturn == VT_I2) {
            result->vt = VT_I2;
            result->iVal = (SHORT)value;
        } else {
            result->vt = VT_I4;
            result->lVal = (LONG)value;
        }
    }
}

template <auto Pmf>
struct DispInvoker;

template <class C, class R, class... A, R (C::*Pmf)(A...)>
struct DispInvoker<Pmf> {
    static HRESULT Invoke(CCmdTarget* target, DISPPARAMS* params, VARIANT* result, VARTYPE vtReturn, UINT* argErr) {
        constexpr UINT n = sizeof...(A);
        UINT given = params ? params->cArgs : 0;
        if (given != n) return DISP_E_BADPARAMCOUNT;
        std::tuple<typename ArgSlot<std::remove_cv_t<std::remove_reference_t<A>>>::type...> args{};
        VARIANT holders[n ? n : 1];
        for (auto& h : holders) VariantInit(&h);
        HRESULT hr = Fill(params, holders, args, argErr, std::index_sequence_for<A...>{});
        if (SUCCEEDED(hr)) {
            C* self = static_cast<C*>(target);
            if constexpr (std::is_void_v<R>) {
                std::apply([self](auto&... a) { (self->*Pmf)(a...); }, args);
                if (result && vtReturn != VT_EMPTY) VariantInit(result);
            } else {
                R r = std::apply([self](auto&... a) { return (self->*Pmf)(a...); }, args);
                ResultTo<R>(result, vtReturn, r);
            }
        }
        for (auto& h : holders) VariantClear(&h);
        return hr;
    }
    template <class Tuple, size_t... I>
    static HRESULT Fill(DISPPARAMS* params, VARIANT* holders, Tuple& args, UINT* argErr, std::index_sequence<I...>) {
        HRESULT hr = S_OK;
        // Arguments arrive last first.
        ((SUCCEEDED(hr) ? (void)(hr = ArgFrom(&params->rgvarg[sizeof...(I) - 1 - I], &holders[I], &std::get<I>(args)),
                                 (FAILED(hr) && argErr ? (void)(*argErr = (UINT)(sizeof...(I) - 1 - I)) : (void)0))
                        : (void)0),
         ...);
        (void)params;
        (void)holders;
        (void)args;
        (void)argErr;
        return hr;
    }
};

}  // namespace vell::afx
