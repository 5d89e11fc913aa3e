// InstructionButton.h: CInstructionButton, the line above the editor's page
// list: the page's instructions, after a downward arrow (symbol 11) in the
// space at its left; a tap opens the sub-page menu.
#pragma once

#include "skincontrols/ColorButton.h"

class CInstructionButton : public CColorButton {
    DECLARE_DYNAMIC(CInstructionButton)
public:
    // The width at the left that holds the arrow; the text starts after it.
    void SetSymbolArea(int width);
    void Render() override;

protected:
    int m_symbolArea = 30;
};
