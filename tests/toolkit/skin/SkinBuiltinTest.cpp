// The built-in skin on the four display shapes it serves: every control of
// both screens lies in the area between the bars the screen shows, and no
// two buttons overlap.
#include <gtest/gtest.h>

#include <string>

#include "SkinFixtures.h"
#include "gdi/Gdi.h"
#include "skin/DefaultSkin.h"

namespace {

using SkinBuiltin = stest::FrameFixture;

std::string Str(const RECT& r) {
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + ")";
}

TEST_F(SkinBuiltin, ControlsInsideTheUsableAreaWithoutOverlaps) {
    struct Case {
        int width, height, dpi;
    } cases[] = {{240, 320, 96}, {240, 240, 96}, {320, 240, 96}, {480, 640, 192}};
    // Three shapes at 96 dpi and one at 192, each with a fresh LoadSkin after the display is set,
    // so no layout is carried from one shape to the next.
    for (const Case& c : cases) {
        Display(c.width, c.height, c.dpi);
        frame.LoadSkin(DEFAULT_SKIN_NAME);
        ASSERT_EQ(frame.m_skin.GetScreenCount(), 2);
        for (int screen = 1; screen <= 2; ++screen) {
            SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " screen " + std::to_string(screen));
            Layout(screen);
            const int bar = frame.m_menuBarHeight;
            // A bar takes its height off an edge only while the screen shows it: with both bars on
            // 240 x 320 the area runs from bar to 320 - bar, and a hide flag gives that edge back
            // to the controls.
            const RECT usable{0, (frame.m_screenFlags & SKIN_HIDE_TITLE) ? 0 : bar, c.width,
                              c.height - ((frame.m_screenFlags & SKIN_HIDE_MENU) ? 0 : bar)};
            const int count = frame.m_drawables.GetSize();
            EXPECT_GE(count, 12);
            for (int i = 0; i + 1 < count; ++i) {  // the background label is last
                auto* control = static_cast<CVPStatic*>(frame.m_drawables[i]);
                const RECT r = RectOf(*control);
                RECT inside;
                // The overlap equals r only when r lies wholly inside the usable area; one pixel
                // under a bar shrinks it and fails.
                IntersectRect(&inside, &r, &usable);
                EXPECT_TRUE(EqualRect(&inside, &r)) << "control " << i << " at " << Str(r);
                if (!control->IsKindOf(RUNTIME_CLASS(CColorButton))) continue;
                // Looking only at earlier entries meets each pair of buttons once, at the later
                // one. Earlier controls of other kinds count too. Rectangles that merely share an
                // edge do not intersect.
                for (int j = 0; j < i; ++j) {
                    auto* other = static_cast<CVPStatic*>(frame.m_drawables[j]);
                    RECT common;
                    const RECT o = RectOf(*other);
                    EXPECT_FALSE(IntersectRect(&common, &r, &o)) << Str(r) << " and " << Str(o);
                }
            }
        }
    }
}

}  // namespace
