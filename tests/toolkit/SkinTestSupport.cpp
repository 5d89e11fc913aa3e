// SkinTestSupport.cpp: the message map of the recording skin host.
#include "SkinTestSupport.h"

namespace skintest {

BEGIN_MESSAGE_MAP(FakeHost, CSkinHostWnd)
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_MESSAGE(FakeHost::kDismissMenu, OnDismissMenu)
    ON_MESSAGE(FakeHost::kRunLater, OnRunLater)
END_MESSAGE_MAP()

}  // namespace skintest
