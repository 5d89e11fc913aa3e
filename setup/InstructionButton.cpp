// InstructionButton.cpp: the instruction line.
#include "InstructionButton.h"

// Draws an arrow in a strip at the left of a button and keeps the button's own text to the right
// of it. SetSymbolArea sets the strip's width for both: the label rectangle starts there, and
// Render centres nothing itself but hands the strip to DrawSymbol.
IMPLEMENT_DYNAMIC(CInstructionButton, CColorButton)

namespace {
const int kArrowSymbol = 11;
const int kArrowSize = 15;
}  // namespace

void CInstructionButton::SetSymbolArea(int width) {
    m_symbolArea = width;
    RECT label{width, 0, 0, 0};
    RECT face;
    GetRect(&face);
    // The label is relative to the button: width 30 on a face 240 by 28 gives 30, 0, 240, 28.
    label.right = face.right - face.left;
    label.bottom = face.bottom - face.top;
    SetLabelRect(&label);
}

void CInstructionButton::Render() {
    CColorButton::Render();
    if (!m_memDC) return;
    COLORREF colour;
    {
        // The lock covers only the choice of the colour; pressed comes before disabled, and the
        // arrow is drawn after its release.
        std::lock_guard<std::recursive_mutex> g(m_lock);
        colour = m_pressed ? m_look.pressedTextColor : m_look.disabled ? m_look.disabledTextColor : m_look.textColor;
    }
    const RECT face = m_clientRect;
    DrawSymbol(kArrowSymbol, kArrowSize, RECT{face.left, face.top, face.left + m_symbolArea, face.bottom}, colour);
}
