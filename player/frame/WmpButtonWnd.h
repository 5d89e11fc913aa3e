// WmpButtonWnd.h: the hidden media-player window through which headset and
// remote-control software reaches the player: it carries the window class
// and title of the platform's media player, passes keys on to the frame and
// turns taps on the media-player skin's buttons into player commands.
#pragma once

#include "afx/Wnd.h"

class CWmpButtonWnd : public CWnd {
public:
    // The media-player skin's buttons, in the order of m_buttons.
    enum Button { PlayPause, Prev, Next, VolumeUp, VolumeDown, ButtonCount };

    // Makes the hidden window and reads the skin's buttons.
    BOOL Create();
    // The button rectangles of the media-player skin for the frame's
    // orientation; all empty when no skin names them.
    void ReadSkinButtons();
    // Posts the command of every button under the point to the frame.
    void OnButtonTap(int x, int y);
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    RECT m_buttons[ButtonCount]{};
};

// The hidden window; it exists from the frame's start-up to its shut-down.
extern CWmpButtonWnd* g_wmpButtonWnd;
