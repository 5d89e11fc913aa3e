// RangeEntryDlg.h: CRangeEntryDlg, the editor of a Range entry: a number
// between "-" and "+" that step it; every change of the number is clamped
// to [min, max] at once. OK writes the clamped number. A time range shows
// and takes "H:MM" and is clamped by the steps and OK only, since a time
// being typed ("6:", "6:4") is no time yet; OK refuses a text that is no
// time with a message, and the dialog stays.
#pragma once

#include "EntryDlg.h"

class CRangeEntryDlg : public CEntryDlg {
    DECLARE_DYNAMIC(CRangeEntryDlg)
public:
    CRangeEntryDlg();
    void OnOK() override;

    DWORD m_value = 0;
    int m_min = 0, m_max = 0, m_step = 1;
    BOOL m_time = FALSE;  // minutes after midnight

protected:
    void InitControls() override;
    void LayoutControls(int cx, int margin) override;
    int Number() const;
    CString Text(int n) const;
    int Clamp(int n) const;
    void SetNumber(int n);
    void OnMinus() { SetNumber(Number() - m_step); }
    void OnPlus() { SetNumber(Number() + m_step); }
    void OnNumberChange();

    BOOL m_filling = FALSE;  // the program sets the number: no clamping on the way

    DECLARE_MESSAGE_MAP()
};
