// EditorMessage.cpp: the editor's message boxes.
#include "EditorMessage.h"

namespace {

// Shows a message box or, while an answer function is set, returns that function's result instead;
// the function sits in a static made on first use.
EditorMessageAnswer& Answer() {
    static EditorMessageAnswer answer;
    return answer;
}

}  // namespace

int EditorMessageBox(HWND owner, LPCTSTR text, LPCTSTR caption, UINT type) {
    if (Answer()) return Answer()(CString(text), CString(caption), type);
    // A handle whose window is already gone would make MessageBox fail, so the box is then shown
    // without an owner.
    if (owner && !::IsWindow(owner)) owner = nullptr;
    return ::MessageBox(owner, text, caption, type);
}

void SetEditorMessageAnswer(EditorMessageAnswer answer) { Answer() = std::move(answer); }
