// DrivenDialog.h: a dialog of the player that runs a test's steps once it
// shows, inside its own modal loop, and the answers to the message boxes
// it opens.
//
//   Driven<CDlgAlarm> dialog([&](Driven<CDlgAlarm>& d) { ... }, frame);
//   EXPECT_EQ(dialog.DoModal(), IDOK);
//
// A dialog the steps leave open ends with kLeftOpen. Run gives the steps
// when the dialog is made without them (Driven<CDlgPresets> d(nullptr, frame)).
#pragma once

#include <deque>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "VellAfx.h"
#include "skincontrols/ColorStatic.h"
#include "skincontrols/DlgMessage.h"
#include "skincontrols/ToolkitResources.h"
#include "kernel/Utf.h"

namespace playertest {

constexpr UINT kDriveDialog = WM_APP + 52;
constexpr INT_PTR kLeftOpen = 999;

template <class Dialog>
class Driven : public Dialog {
public:
    using Steps = std::function<void(Driven&)>;
    template <class... Args>
    explicit Driven(Steps steps, Args... args) : Dialog(args...), m_steps(std::move(steps)) {}
    BOOL OnInitDialog() override {
        BOOL focus = Dialog::OnInitDialog();
        this->PostMessage(kDriveDialog);
        return focus;
    }
    // Runs the dialog modally with these steps in place of the constructor's.
    INT_PTR Run(Steps steps) {
        m_steps = std::move(steps);
        return this->DoModal();
    }
    // A command as a button (with its handle) or the command bar sends it.
    void Click(int id) {
        CWnd* control = this->GetDlgItem(id);
        this->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), control ? (LPARAM)control->m_hWnd : 0);
    }
    // A check box set and clicked.
    void Tick(int id, bool on) {
        this->CheckDlgButton(id, on ? BST_CHECKED : BST_UNCHECKED);
        Click(id);
    }
    // Types text into an edit, as the user's keys change it.
    void Type(int id, const char16_t* text) { this->SetDlgItemText(id, text); }
    void Type(int id, const std::string& text) { this->SetDlgItemText(id, vell::FromUtf8(text).c_str()); }
    std::string Text(int id) {
        CString text;
        this->GetDlgItemText(id, text);
        return vell::ToUtf8((LPCTSTR)text);
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message != kDriveDialog) return Dialog::WindowProc(message, wParam, lParam);
        if (m_steps) m_steps(*this);
        if (this->ContinueModal()) this->EndDialog((int)kLeftOpen);
        return 0;
    }
    Steps m_steps;
};

// The message boxes (CDlgMessage) that show while it lives: each is answered
// with the next queued button (IDOK when none is queued) and recorded as
// "caption: text".
class MessageAnswers {
public:
    MessageAnswers() {
        Current() = this;
        m_timer = SetTimer(nullptr, 0, 10, &MessageAnswers::Tick);
    }
    ~MessageAnswers() {
        KillTimer(nullptr, m_timer);
        Current() = nullptr;
    }
    void Queue(UINT button) { m_answers.push_back(button); }
    std::vector<std::string> m_shown;

private:
    static MessageAnswers*& Current() {
        static MessageAnswers* current = nullptr;
        return current;
    }
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
        MessageAnswers* self = Current();
        if (!self) return;
        // A handle of a box that is gone may come back for the next one.
        for (auto i = self->m_answered.begin(); i != self->m_answered.end();)
            i = IsWindow(*i) ? std::next(i) : self->m_answered.erase(i);
        HWND active = GetActiveWindow();
        CWnd* window = active ? CWnd::FromHandlePermanent(active) : nullptr;
        if (!window || !DYNAMIC_DOWNCAST(CDlgMessage, window)) return;
        if (self->m_answered.count(active)) return;
        self->m_answered.insert(active);
        CString caption, text;
        window->GetWindowText(caption);
        if (auto* label = DYNAMIC_DOWNCAST(CColorStatic, window->GetDlgItem(IDC_MESSAGE_LABEL)))
            text = label->GetText();
        if (text.IsEmpty()) window->GetDlgItemText(IDC_MESSAGE_EDIT, text);
        self->m_shown.push_back(vell::ToUtf8((LPCTSTR)caption) + ": " + vell::ToUtf8((LPCTSTR)text));
        UINT button = IDOK;
        if (!self->m_answers.empty()) {
            button = self->m_answers.front();
            self->m_answers.pop_front();
        }
        window->PostMessage(WM_COMMAND, button);
    }
    std::deque<UINT> m_answers;
    std::set<HWND> m_answered;
    UINT_PTR m_timer = 0;
};

}  // namespace playertest
