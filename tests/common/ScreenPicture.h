// ScreenPicture.h: the screen composed once, for a check that reads many of
// its pixels. Each vell::test::ScreenPixel composes the whole screen anew,
// which a loop over a control's pixels pays thousands of times.
#pragma once

#include <cstdint>
#include <string>

#include "gdi/Gdi.h"
#include "user/TestDisplay.h"

namespace vtest {

class ScreenPicture {
public:
    ScreenPicture() : m_pixels(vell::test::ScreenPixels(&m_width, &m_height)) {}

    // One pixel as COLORREF, as ScreenPixel gives it (CLR_INVALID outside).
    COLORREF Pixel(int x, int y) const {
        if (x < 0 || y < 0 || x >= m_width || y >= m_height) return CLR_INVALID;
        return vell::PixelToColorRef(m_pixels[size_t(y) * size_t(m_width) + size_t(x)]);
    }
    int Width() const { return m_width; }
    int Height() const { return m_height; }

private:
    int m_width = 0, m_height = 0;
    std::basic_string<uint32_t> m_pixels;
};

}  // namespace vtest
