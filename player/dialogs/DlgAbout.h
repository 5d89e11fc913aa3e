// DlgAbout.h: CDlgAbout, the about box: the program's name and version,
// two info lines and scrolling credits over the program's picture, shown
// full screen. A timer brings it back to full screen after the screen was
// rotated and scrolls the credits on.
#pragma once

#include "VellAfx.h"
#include "afx/CeCommandBar.h"
#include "afx/GdiObjects.h"
#include "skincontrols/ColorStatic.h"

class CSkinBitmap;

#define IDD_ABOUT 100
#define IDC_ABOUT_INFO_LEFT 12000
#define IDC_ABOUT_CREDITS 12001
#define IDC_ABOUT_PICTURE 12002
#define IDC_ABOUT_TITLE 12003
#define IDC_ABOUT_INFO_RIGHT 14202
#define ID_ABOUT_MANUAL 16044
// The timer that checks for a rotation and scrolls the credits on.
#define ABOUT_TIMER 1
#define ABOUT_TIMER_PERIOD 3500

class CDlgAbout : public CDialog {
    DECLARE_DYNAMIC(CDlgAbout)
public:
    CDlgAbout();
    ~CDlgAbout() override;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    CColorStatic m_title;
    CColorStatic m_infoLeft;
    CColorStatic m_infoRight;
    CColorStatic m_credits;
    CColorStatic m_picture;
    CFont m_boldFont;
    CFont m_regularFont;
    CFont m_creditsFont;
    CCeCommandBar m_commandBar;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnSize(UINT nType, int cx, int cy);
    void OnTimer(UINT_PTR nIDEvent);
    void OnManual();
    // Input panel and task bar hidden, the window over the whole screen.
    void ShowFullScreen();
    // Stops the timer and lets the picture go.
    void Release();

    CSkinBitmap* m_image = nullptr;

    DECLARE_MESSAGE_MAP()
};
