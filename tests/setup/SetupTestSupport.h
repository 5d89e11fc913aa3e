// SetupTestSupport.h: what the editor's tests share: text in UTF-8 for
// messages, a registry base of the test's own, and an entry context whose
// plug-in lists are fixed and counted.
#pragma once

#include <string>

#include "SetupEntryList.h"
#include "TestSupport.h"
#include "ValueStore.h"
#include "kernel/Utf.h"

inline std::string Utf8(const CString& s) { return vell::ToUtf8(s.Str()); }
inline void PrintTo(const CString& s, std::ostream* os) { *os << '"' << Utf8(s) << '"'; }

// A registry key below HKCU of this test alone ("Software\VellTest\<name>").
inline CString TestKey(const char* name) { return CString(u"Software\\VellTest\\") + CString(name); }

class CFixedContext : public CSetupEntryContext {
public:
    CValueStore& GetStore() override { return store; }
    // The list "Portrait"=1, "Landscape"=2 for every export name.
    void ListFromDll(LPCTSTR exportName, CStringArray& names, CDWordArray& values) override {
        ++listCalls;
        names.Add(u"Portrait");
        values.Add(1);
        names.Add(u"Landscape");
        values.Add(2);
    }
    CValueStore store;
    int listCalls = 0;
};

// ---- the editor on screen ------------------------------------------------------------------------

#include <chrono>
#include <functional>
#include <vector>

#include "DialogLooks.h"
#include "EditorMessage.h"
#include "PumpMessages.h"
#include "MainFrame.h"
#include "SetupApp.h"
#include "SetupResources.h"

using vtest::Pump;
using vtest::PumpUntil;

// Runs a function from inside the next modal loop (an entry dialog's): the
// function gets the active window, the dialog.
class CModalDriver {
public:
    CModalDriver() {
        static bool registered = false;
        if (!registered) {
            WNDCLASS wc{};
            wc.lpfnWndProc = Proc;
            wc.lpszClassName = u"SetupModalDriver";
            RegisterClass(&wc);
            registered = true;
        }
        m_hWnd = CreateWindow(u"SetupModalDriver", u"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
        s_driver = this;
    }
    ~CModalDriver() {
        DestroyWindow(m_hWnd);
        s_driver = nullptr;
    }
    // The next dialog gets drive(dialog) once it runs.
    void Next(std::function<void(HWND dialog)> drive) {
        m_drive = std::move(drive);
        PostMessage(m_hWnd, WM_APP + 1, 0, 0);
    }
    bool ran = false;

private:
    static LRESULT CALLBACK Proc(HWND h, UINT message, WPARAM w, LPARAM l) {
        if (message == WM_APP + 1 && s_driver) {
            HWND dialog = GetActiveWindow();
            // Not yet inside the next dialog's loop: ask again.
            if (!dialog || dialog == s_driver->m_frame || dialog == s_driver->m_last) {
                PostMessage(h, WM_APP + 1, 0, 0);
                return 0;
            }
            s_driver->ran = true;
            s_driver->m_last = dialog;
            // The function may hand over the next dialog (Next) and then open it.
            std::function<void(HWND)> drive = std::move(s_driver->m_drive);
            if (drive) drive(dialog);
            return 0;
        }
        return DefWindowProc(h, message, w, l);
    }
    static inline CModalDriver* s_driver = nullptr;

public:
    HWND m_frame = nullptr;
    HWND m_last = nullptr;  // the dialog driven last
    HWND m_hWnd = nullptr;
    std::function<void(HWND)> m_drive;
};

// The editor on the headless screen; its message boxes are answered with
// answer (Yes, unless a test says otherwise) and their texts kept in messages.
class EditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetEditorMessageAnswer([this](const CString& text, const CString&, UINT) {
            messages.push_back(Utf8(text));
            return answer;
        });
    }
    void TearDown() override {
        Close();
        SetEditorMessageAnswer(nullptr);
    }
    // Opens the editor on a description of the given text at section start.
    CMainFrame* Open(const std::string& description, const char16_t* start = u"Main") {
        folder = vtest::MakeTempSubdir("editor");
        path = folder + "/setup.ini";
        vtest::WriteWholeFile(path, description);
        return OpenFile(path, start);
    }
    // The editor on a description file that is already written.
    CMainFrame* OpenFile(const std::string& descriptionPath, const char16_t* start) {
        app = CSetupApp::Get();
        app->m_descriptionPath = CString(descriptionPath.c_str());
        app->m_startSection = start;
        CCommandLineInfo info;
        if (!app->OpenEditor(info)) return nullptr;
        frame = app->GetFrame();
        Pump();
        return frame;
    }
    void Close() {
        if (!frame) return;
        app->m_store.DiscardChanges();
        frame->SendMessage(WM_CLOSE);
        Pump();
        frame = nullptr;
    }
    std::vector<std::string> Rows() {
        std::vector<std::string> rows;
        for (int i = 0; i < frame->m_pageList.GetCount(); ++i) {
            CString text;
            frame->m_pageList.GetText(i, text);
            rows.push_back(Utf8(text));
        }
        return rows;
    }
    void Command(UINT id) {
        frame->SendMessage(WM_COMMAND, id);
        Pump();
    }
    // Taps row as the list does: select it, then SelChange.
    void Open(int row) {
        frame->m_pageList.SetCurSel(row, TRUE, FALSE);
        Command(ID_SETUP_SELCHANGE);
    }
    // The first row whose entry has the type (and the parameter, when one is given); -1 for none.
    int RowOf(DWORD type, const CString& parameter = CString()) {
        for (int i = 0; i < frame->m_pageList.GetCount(); ++i) {
            const int entry = (int)frame->m_pageList.GetItemData(i);
            if (entry >= 0 && frame->m_entries.GetType(entry) == type &&
                (parameter.IsEmpty() || frame->m_entries.GetParameter(entry) == parameter))
                return i;
        }
        return -1;
    }
    // Opens the row and looks at the dialog it shows as a user sees it: its
    // labels lie on its background and no key of its command bar under the
    // input-panel button; then cancels it with the command.
    void LookAtTheDialogOf(int row, UINT cancelCommand) {
        CModalDriver driver;
        driver.m_frame = frame->m_hWnd;
        const COLORREF back = app->m_design.m_backColor;
        driver.Next([back, cancelCommand](HWND dialog) {
            vell::test::RunUntilIdle();
            EXPECT_EQ(looks::LabelsOffTheBackground(dialog, back), std::vector<std::string>{});
            EXPECT_EQ(looks::BarButtonsUnderTheInputPanelButton(dialog), std::vector<int>{});
            SendMessage(dialog, WM_COMMAND, cancelCommand, 0);
        });
        Open(row);
        EXPECT_TRUE(driver.ran);
    }

    CSetupApp* app = nullptr;
    CMainFrame* frame = nullptr;
    std::string folder, path;
    std::vector<std::string> messages;
    int answer = IDYES;
};
