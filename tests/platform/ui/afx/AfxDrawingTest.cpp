// AfxDrawingTest.cpp: the drawing wrappers: a WM_PAINT handler drawing
// through CPaintDC reaches the screen, CClientDC draws outside WM_PAINT,
// wrappers own (and free) what they made, and temporary wrappers do not.
#include "AfxTestSupport.h"

namespace {

class CPainted : public CWnd {
public:
    COLORREF colour = RGB(200, 0, 0);
    int paints = 0;
    void OnPaint() {
        CPaintDC dc(this);
        ++paints;
        CRect r;
        GetClientRect(&r);
        dc.FillSolidRect(&r, colour);
        CPen pen(PS_SOLID, 1, RGB(0, 0, 255));
        CPen* old = dc.SelectObject(&pen);
        dc.MoveTo(0, 5);
        dc.LineTo(r.right, 5);
        dc.SelectObject(old);
    }
    BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CPainted, CWnd)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

class AfxDrawingTest : public afxtest::AfxTest {};

TEST_F(AfxDrawingTest, PaintHandlersDrawThroughTheirDcOntoTheScreen) {
    CPainted w;
    ASSERT_TRUE(w.CreateEx(WS_EX_TOPMOST, nullptr, u"painted", WS_POPUP | WS_VISIBLE, 20, 80, 60, 40, nullptr, nullptr));
    w.UpdateWindow();
    vell::test::RunUntilIdle();
    EXPECT_GE(w.paints, 1);
    EXPECT_EQ(vell::test::ScreenPixel(40, 100), RGB(200, 0, 0));
    EXPECT_EQ(vell::test::ScreenPixel(40, 85), RGB(0, 0, 255));
    {
        CClientDC dc(&w);
        dc.FillSolidRect(0, 30, 10, 10, RGB(0, 160, 0));
    }
    EXPECT_EQ(vell::test::ScreenPixel(25, 115), RGB(0, 160, 0));
    w.DestroyWindow();
}

TEST_F(AfxDrawingTest, WrappersFreeWhatTheyOwnAndTemporariesDoNot) {
    HGDIOBJ made;
    {
        CBrush brush(RGB(1, 2, 3));
        made = brush.m_hObject;
        EXPECT_EQ(GetObjectType(made), (DWORD)OBJ_BRUSH);
        // A temporary wrapper of the same handle is of the right class and owns nothing.
        CGdiObject* temp = CGdiObject::FromHandle(made);
        EXPECT_TRUE(temp->IsKindOf(RUNTIME_CLASS(CBrush)));
        AfxDeleteTempMaps();
        EXPECT_EQ(GetObjectType(made), (DWORD)OBJ_BRUSH);
    }
    EXPECT_EQ(GetObjectType(made), 0u);  // freed with its owner
    CFont font;
    ASSERT_TRUE(font.CreatePointFont(90, u"Tahoma"));
    LOGFONT lf{};
    ASSERT_GT(font.GetLogFont(&lf), 0);
    EXPECT_LT(lf.lfHeight, 0);  // points are em heights
    HGDIOBJ detached = font.Detach();
    EXPECT_EQ(font.m_hObject, nullptr);
    EXPECT_EQ(GetObjectType(detached), (DWORD)OBJ_FONT);
    DeleteObject(detached);
}

}  // namespace
