// IconWnd.h: CIconWnd, one icon on a coloured background (the message box's
// icon), bound to an icon item of a dialog template.
#pragma once

#include "afx/Static.h"

class CIconWnd : public CStatic {
    DECLARE_DYNAMIC(CIconWnd)
public:
    CIconWnd() = default;
    ~CIconWnd() override;

    // The window owns the icon from now on; the previous one is destroyed.
    // Null leaves only the background.
    void SetIcon(HICON icon);
    void SetBackColor(COLORREF colour);
    HICON GetIcon() const { return m_icon; }

protected:
    void OnPaint();

    HICON m_icon = nullptr;
    COLORREF m_backColor = 0xFFFFFF;

    DECLARE_MESSAGE_MAP()
};
