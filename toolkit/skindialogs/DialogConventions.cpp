// DialogConventions.cpp: help pages, own command bars, layout rules and list editors.
#include "skindialogs/DialogConventions.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "skincontrols/ColorButton.h"
#include "skincontrols/DlgMessage.h"
#include "skincontrols/SkinApp.h"
#include "skincontrols/ToolkitResources.h"
#include "skindialogs/DialogHelpers.h"
#include "text/Translate.h"

namespace {

// The message the layer posts to the help window when a page's handler ends:
// wParam its exit status, lParam the key of the page in HelpPagesOpening().
constexpr UINT WM_HELP_OPENER_ENDED = WM_APP + 0x48;

// The pages whose handler still runs, by key; the UI thread's alone.
std::map<LPARAM, CString>& HelpPagesOpening() {
    static std::map<LPARAM, CString> pages;
    return pages;
}

// Says that no program could show the page, over the active window.
void TellNoViewer(const CString& file) {
    CString text;
    text.Format(Translate(IDS_NO_VIEWER_ERROR), (LPCTSTR)file);
    ShowMessageByCaptionId(text, 2000, MessageWarning, CWnd::FromHandle(::GetActiveWindow()));
}

LRESULT CALLBACK HelpWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg != WM_HELP_OPENER_ENDED) return DefWindowProc(hwnd, msg, wParam, lParam);
    auto it = HelpPagesOpening().find(lParam);
    if (it == HelpPagesOpening().end()) return 0;
    const CString file = it->second;
    HelpPagesOpening().erase(it);
    // A handler that ends with a failure found no browser to hand the page to.
    if (wParam != 0) TellNoViewer(file);
    return 0;
}

// The UI thread's message-only window that hears how the handlers ended.
HWND HelpWindow() {
    static HWND window = nullptr;
    if (window && IsWindow(window)) return window;
    static const char16_t kClass[] = u"VellHelpPages";
    WNDCLASS wc{};
    wc.lpfnWndProc = HelpWindowProc;
    wc.lpszClassName = kClass;
    RegisterClass(&wc);  // a second registration fails harmlessly
    window = CreateWindowEx(0, kClass, u"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    return window;
}

}  // namespace

void ShowHelpPage(LPCTSTR page, LPCTSTR anchor) {
    const CString file = CSkinApp::GetProgramFilePath(page ? CString(page) : u"help_" + GetLanguageCode() + u".html");
    std::u16string commandLine(file.GetString());
    if (anchor && *anchor) commandLine += u"#" + std::u16string(anchor);
    PROCESS_INFORMATION process{};
    if (CreateProcess(u"iexplore.exe", commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr,
                      &process)) {
        // The handler hands the page on and ends; how it ended comes as a
        // message, so that this thread never waits for a browser.
        static LPARAM lastKey = 0;
        const LPARAM key = ++lastKey;
        HWND window = HelpWindow();
        HelpPagesOpening()[key] = file;
        if (!window || !vell::PostOnProcessExit(process.hProcess, window, WM_HELP_OPENER_ENDED, key))
            HelpPagesOpening().erase(key);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
        return;
    }
    // Pressing Help and seeing nothing would leave the user guessing.
    if (GetLastError() == ERROR_NO_ASSOCIATION) {
        TellNoViewer(file);
        return;
    }
    CString text;
    text.Format(Translate(IDS_FILE_ERROR), (LPCTSTR)file);
    ShowMessageByCaptionId(text, 2000, MessageWarning, CWnd::FromHandle(::GetActiveWindow()));
}

BOOL IsOsVersion4() {
    OSVERSIONINFO version{};
    version.dwOSVersionInfoSize = sizeof version;
    return GetVersionEx(&version) && version.dwMajorVersion == 4;
}

BOOL CreateOwnCommandBar(CCeCommandBar& bar, CWnd* dialog, const UINT* textIds, int textCount,
                         const OwnBarButton* buttons, int buttonCount) {
    if (!bar.Create(dialog, DIALOG_COMMAND_BAR_STYLE, DIALOG_COMMAND_BAR_ID)) return FALSE;
    const BOOL images = CSkinApp::AddCommandBarImages(bar);
    CString texts;
    for (int i = 0; i < textCount; ++i) texts += Translate(textIds[i]) + u'\0';
    const int first = textCount ? bar.AddStrings(texts) : 0;
    std::vector<TBBUTTON> made;
    for (int i = 0; i < buttonCount; ++i) {
        const OwnBarButton& b = buttons[i];
        if (b.command == 0) {
            made.push_back(TBBUTTON{0, 0, TBSTATE_ENABLED, TBSTYLE_SEP, {}, 0, 0});
            continue;
        }
        const int image = images && b.image >= 0 ? b.image : I_IMAGENONE;
        made.push_back(TBBUTTON{image, b.command, TBSTATE_ENABLED, BYTE(TBSTYLE_AUTOSIZE | b.style), {}, 0,
                                b.text >= 0 ? INT_PTR(first + b.text) : INT_PTR(-1)});
    }
    return bar.AddButtons((int)made.size(), made.data());
}

void AddHelpButton(CCeCommandBar& bar, int command) {
    if (!bar.m_hWnd) return;
    CSkinApp* app = CSkinApp::Get();
    const BOOL images = app && app->m_commandBarImage;
    const int text = bar.AddStrings(Translate(IDS_HELP_TITLE) + u'\0');
    OSVERSIONINFO version{};
    version.dwOSVersionInfoSize = sizeof version;
    GetVersionEx(&version);
    TBBUTTON buttons[] = {
        {0, 0, TBSTATE_ENABLED, TBSTYLE_SEP, {}, 0, 0},
        {images ? 3 : I_IMAGENONE, command, TBSTATE_ENABLED, TBSTYLE_AUTOSIZE, {}, 0, text},
    };
    const BOOL separator = version.dwMajorVersion < 5;
    bar.AddButtons(separator ? 2 : 1, separator ? buttons : buttons + 1);
}

int DialogLayoutHeight(int cy) { return std::max(cy, DIALOG_MIN_HEIGHT); }

int DialogLayoutSize(int width, int smallSize) { return width <= 320 ? smallSize : 2 * smallSize; }

BOOL RelayoutForScreen(CWnd* dialog, UINT portraitId, UINT landscapeId) {
    const BOOL landscape = GetSystemMetrics(SM_CXSCREEN) >= GetSystemMetrics(SM_CYSCREEN);
    return RelayoutDialog(nullptr, dialog->m_hWnd, landscape ? landscapeId : portraitId);
}

void StretchToRightMargin(CWnd* dialog, CWnd* control, int cx) {
    if (!control || !control->m_hWnd) return;
    RECT r;
    control->GetWindowRect(&r);
    dialog->ScreenToClient(&r);
    control->MoveWindow(r.left, r.top, std::max(0, cx - 2 * (int)r.left), r.bottom - r.top);
}

void SetUpMoveButtons(CColorButton& up, CColorButton& down, int upSymbol, int downSymbol) {
    CSkinApp* app = CSkinApp::Get();
    const int size = app ? app->m_symbolSize : 0;
    up.SetSymbol(upSymbol);
    up.SetSymbolSize(size);
    down.SetSymbol(downSymbol);
    down.SetSymbolSize(size);
}

int AddListEditorRow(CListBox& list, LPCTSTR text) {
    const int row = list.AddString(text);
    SetListHorizontalExtent(&list);
    return row;
}

void EnableForSelection(CListBox& list, CWnd* const* controls, int count) {
    const BOOL selected = list.GetCurSel() >= 0;
    for (int i = 0; i < count; ++i) {
        if (!controls[i] || !controls[i]->m_hWnd) continue;
        // A skin button draws its disabled look from its own state.
        if (auto* button = dynamic_cast<CColorButton*>(controls[i]))
            button->Enable(selected);
        else
            controls[i]->EnableWindow(selected);
    }
}
