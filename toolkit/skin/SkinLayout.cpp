// SkinLayout.cpp: laying a screen of the skin out onto the skinned frame's
// controls, and turning the display towards the variant that fits it.
//
// Rectangles of the description are in the pixels of the variant's own
// size; on the display they are multiplied by the variant's scale factor f
// and moved by (x0, y0): below the title bar for a full screen that shows
// it, and centred when the scaled variant is narrower than the display.
#include <algorithm>

#include "skincontrols/SkinApp.h"
#include "kernel/SystemInfo.h"
#include "skin/DefaultSkin.h"
#include "skin/SkinBitmap.h"
#include "skin/Skin.h"
#include "skin/SkinPaths.h"
#include "skin/SkinFrameWnd.h"
#include "skin/SkinScale.h"
#include "user/WinShell.h"

namespace {

// Alignment of the description -> the controls' (0 left, 1 centre, 2 right).
int ControlAlign(BYTE align) {
    switch (align) {
        case SkinAlignCenter: return 1;
        case SkinAlignRight: return 2;
        default: return 0;
    }
}

// Scaled by f and moved by (x0, y0).
RECT Place(const RECT& r, int f, int x0, int y0) {
    RECT out;
    ScaleRect(&out, &r, f);
    OffsetRect(&out, x0, y0);
    return out;
}

RECT Scaled(const RECT& r, int f) {
    RECT out;
    ScaleRect(&out, &r, f);
    return out;
}

// The next and previous screens of screen n of count: 0 or beyond the last
// means the neighbour, with wrapping. A value above 100 means the screen the
// frame came from (when it has one other than n), else the value less 100;
// it replaces the value in the variant.
BYTE ScreenLink(BYTE& value, BYTE current, int n, int count, bool next) {
    if (value > 100) value = BYTE(current != 0 && current != n ? current : value - 100);
    int to = value;
    if (to == 0 || to > count) to = next ? n + 1 : n - 1;
    if (next && to > count) to = 1;
    if (!next && (to <= 0 || to > count)) to = count;
    return BYTE(std::clamp(to, 0, 255));
}

}  // namespace

void CSkin::BuildScreenLayout(int n) {
    LayOutScreen(n);
    // A skin whose pictures broke their budgets is not used: the built-in skin
    // stands in, as for a skin that cannot be read.
    CSkinFrameWnd* frame = DYNAMIC_DOWNCAST(CSkinFrameWnd, m_frame);
    CSkinApp* app = CSkinApp::Get();
    if (!frame || !app || app->GetSkinImages().GetBudgetProblem().IsEmpty()) return;
    SkinSourceProblem problem;
    problem.path = ShownPath(JoinPath(app->GetSkinsFolder(), m_packaged ? m_packageName : m_name + u".vps"));
    problem.reason = app->GetSkinImages().GetBudgetProblem();
    const CString name = m_name;
    frame->LoadSkin(DEFAULT_SKIN_NAME);
    if (!GetVariants(n)) n = 1;
    frame->m_currentScreen = BYTE(n);
    LayOutScreen(n);
    frame->OnSkinNotUsed(name, problem);
}

void CSkin::LayOutScreen(int n) {
    CSkinFrameWnd* frame = DYNAMIC_DOWNCAST(CSkinFrameWnd, m_frame);
    if (!frame || m_screens.GetSize() == 0) return;
    CSkinApp* app = CSkinApp::Get();
    const BOOL useImages = app && app->m_useImages;

    // 1. Pictures the new layout uses again are kept.
    if (app) {
        if (app->m_delImages) app->FreeSkinImages(FALSE);
        else app->ResetSkinImageUse();
    }

    // 2. The variant; without one that fits, the fall-back's, so that the
    // frame always has a screen (and screen 1's when n has no variants).
    const int W = frame->m_screenWidth, H = frame->m_screenHeight;
    const CPtrArray* variants = GetVariants(n);
    if (!variants) {
        variants = GetVariants(1);
        n = 1;
    }
    CSkinScreen* s = FindBestScreen(variants, W, H, FALSE);
    if (!s) s = FindBestScreen(variants, W, H, TRUE);
    if (!s->m_controlsRead) ReadScreenControls(s);

    // 3. No screen while it is built.
    frame->m_screen = nullptr;
    frame->m_drawables.RemoveAll();

    // 4. Scale and offsets.
    const int f = GetSkinScaleFactor(s->m_width, s->m_height);
    const bool fullScreen = s->m_onTopMode == 0;
    int x0 = 0, y0 = 0;
    if (fullScreen) {
        if (!(s->m_flags & SKIN_HIDE_TITLE)) y0 = std::max<int>(f * s->m_backPos.top, frame->m_menuBarHeight);
        if (f * s->m_width < W) x0 = (W - f * s->m_width) / 2;
    }

    // 5. Flags; the phone slider needs a line; packaged pictures need the unzip library.
    frame->m_screenFlags = s->m_flags;
    const bool phone = frame->HasOpenPhoneLine();
    const bool zip = m_packaged && app && !app->GetZipBinding().IsLoaded() && app->LoadZipLibrary();

    // 6. The sliders' controls and commands, exchanged for Volume and Preamp when asked.
    CColorSlider* sliders[SKIN_SLIDER_COUNT];
    int sliderCommands[SKIN_SLIDER_COUNT];
    for (int i = 0; i < SKIN_SLIDER_COUNT; ++i) {
        sliders[i] = &frame->m_sliders[i];
        sliderCommands[i] = g_skinSliderCommands[i];
    }
    if (app && app->m_swapVolSliders) {
        std::swap(sliders[SkinSldVolume], sliders[SkinSldPreamp]);
        std::swap(sliderCommands[SkinSldVolume], sliderCommands[SkinSldPreamp]);
    }

    // 7. Which slots act as the next-screen, previous-screen and choose-screen buttons.
    int buttonCommands[SKIN_BUTTON_COUNT];
    for (int i = 0; i < SKIN_BUTTON_COUNT; ++i) buttonCommands[i] = g_skinButtonSlots[i].command;
    int nextSlot = SkinBtnNextScreen, prevSlot = SkinBtnPrevScreen, chooseSlot = SkinBtnSwitchScreen;
    const SkinButtonInfo* b = s->m_buttons;
    if (n != SKIN_ALARM_SCREEN && (!b[SkinBtnPrevScreen].present || !b[SkinBtnNextScreen].present)) {
        const int N = frame->UsesExtendedScreenList() ? frame->GetExtendedScreenCount() : GetScreenCount();
        if (N < 3 || !(app && app->m_switchScreen)) {
            if (!b[SkinBtnNextScreen].present) {
                nextSlot = SkinBtnSwitchScreen;
                chooseSlot = -1;
                buttonCommands[SkinBtnSwitchScreen] = SKIN_CMD_NEXT_SCREEN;
            }
        } else if (!b[SkinBtnSwitchScreen].present) {
            nextSlot = SkinBtnPrevScreen;
            chooseSlot = SkinBtnNextScreen;
            prevSlot = -1;
            buttonCommands[SkinBtnPrevScreen] = SKIN_CMD_NEXT_SCREEN;
            buttonCommands[SkinBtnNextScreen] = SKIN_CMD_CHOOSE_SCREEN;
        }
    }
    auto role = [&](int slot) { return slot >= 0 && b[slot].present ? &frame->m_buttons[slot] : nullptr; };
    frame->m_nextScreenButton = role(nextSlot);
    frame->m_prevScreenButton = role(prevSlot);
    frame->m_chooseScreenButton = role(chooseSlot);

    // 8. The background label.
    CColorStatic& back = frame->m_backgroundLabel;
    RECT backRect = Scaled(s->m_backPos, f);
    if (fullScreen) OffsetRect(&backRect, x0, y0 - backRect.top);
    else OffsetRect(&backRect, -backRect.left, -backRect.top);
    back.SetHost(frame);
    back.Setup(s->m_back, s->m_back, (COLORREF)-1, nullptr, nullptr, &backRect, FALSE);
    if (useImages && !s->m_backImage.IsEmpty()) back.SetImage(s->m_backImage, FALSE);
    else back.SetImageBitmap(nullptr, FALSE);

    // 9. Buttons.
    for (int i = 0; i < SKIN_BUTTON_COUNT; ++i) {
        const SkinButtonInfo& info = b[i];
        if (!info.present) continue;
        CColorButton& button = frame->m_buttons[i];
        button.SetHost(frame);
        const RECT label = Scaled(info.labelRect, f), image = Scaled(info.imageRect, f);
        button.SetLabelRect(&label);
        button.SetImageRect(&image);
        if (buttonCommands[i]) button.SetCommand(buttonCommands[i]);
        CFont* font = nullptr;
        if (info.symbol && info.text.IsEmpty()) {
            if (info.symbol != SKIN_SYMBOL_UNSET) button.SetSymbol(info.symbol);
            button.SetSymbolSize(GetSymbolSize(info.font));
        } else {
            if (!info.text.IsEmpty()) button.SetText(info.text);
            button.SetSymbol(0);
            button.SetTextAlign(ControlAlign(info.align));
            font = GetFont(info.font, 2);
        }
        const RECT rect = Place(info.rect, f, x0, y0);
        button.Setup(info.textColor, info.textPressed, info.textDisabled, info.back, info.border, font, &back, &rect,
                     FALSE);
        button.SetTransparentColor(m_transparency);
        if (useImages && !info.images.normal.IsEmpty())
            button.SetImages(info.images.normal, info.images.pressed, info.images.disabled, info.showLabel, 0);
        else
            button.ClearImages();
    }

    // 10. Alternative image sets.
    for (int i = 0; i < SKIN_ALT_IMAGE_COUNT; ++i) {
        const SkinAltImageSlot& alt = g_skinAltImageSlots[i];
        const SkinImageSet& set = s->m_altImages[i];
        CColorButton& button = frame->m_buttons[alt.button];
        const BOOL showLabel = b[alt.button].showLabel;
        button.SetTransparentColor(m_transparency);
        button.SetImages(u"", u"", u"", showLabel, alt.state);
        if (useImages && !set.normal.IsEmpty())
            button.SetImages(set.normal, set.pressed, set.disabled, showLabel, alt.state);
    }

    // 11. Labels.
    for (int i = 0; i < SKIN_LABEL_COUNT; ++i) {
        const SkinLabelInfo& info = s->m_labels[i];
        if (!info.present) continue;
        CColorStatic& label = frame->m_labels[i];
        label.SetHost(frame);
        const RECT text = Scaled(info.labelRect, f), image = Scaled(info.imageRect, f);
        const RECT rect = Place(info.rect, f, x0, y0);
        label.SetTextRect(&text);
        label.SetImageRect(&image);
        label.SetTextAlign(BYTE(ControlAlign(info.align)));
        label.Setup(info.textColor, info.back, info.border, GetFont(info.font, 1), &back, &rect, FALSE);
        if (i != SkinLblCover) label.SetTransparentColor(m_transparency);
        if (useImages && !info.image.IsEmpty()) label.SetImage(info.image, FALSE);
        else label.SetImageBitmap(nullptr, FALSE);
    }
    frame->m_coverImage = s->m_labels[SkinLblCover].image;

    // 12. Sliders and the playlist.
    for (int i = 0; i < SKIN_SLIDER_COUNT; ++i) {
        const SkinSliderInfo& info = s->m_sliders[i];
        if (!info.present || (i == SkinSldPhoneSignal && !phone)) continue;
        CColorSlider& slider = *sliders[i];
        slider.SetHost(frame);
        if (sliderCommands[i]) slider.SetCommand(sliderCommands[i]);
        const RECT rect = Place(info.rect, f, x0, y0);
        slider.SetDirection(info.direction);
        slider.Setup(info.back, info.textBack, info.textColor, info.progress, info.border, GetFont(info.font, 1),
                     info.labelMode, &back, &rect, FALSE);
        slider.SetTransparentColor(m_transparency);
        if (useImages && !info.images[0].IsEmpty())
            slider.SetImages(info.images[0], info.images[1], info.images[2], info.images[3], info.images[4], f);
        else
            slider.ClearImages();
    }
    const SkinListInfo& list = s->m_list;
    if (list.present) {
        CColorListBox& box = frame->m_list;
        box.SetHost(frame);
        SetupList(box, list, frame->m_listFont, f, &back, Place(list.rect, f, x0, y0), useImages);
    }

    // 13. The drawables, frontmost first; the texts the frame takes over.
    for (int i = 0; i < SKIN_BUTTON_COUNT; ++i)
        if (b[i].present) frame->m_drawables.Add(&frame->m_buttons[i]);
    for (int i = 0; i < SKIN_SLIDER_COUNT; ++i)
        if (s->m_sliders[i].present && (i != SkinSldPhoneSignal || phone)) frame->m_drawables.Add(sliders[i]);
    if (list.present) frame->m_drawables.Add(&frame->m_list);
    for (int i = 0; i < SKIN_LABEL_COUNT; ++i)
        if (s->m_labels[i].present) frame->m_drawables.Add(&frame->m_labels[i]);
    frame->m_drawables.Add(&back);
    frame->m_trackNumberLabel = s->m_trackNumberLabel;
    frame->m_trackYearLabel = s->m_trackYearLabel;
    frame->m_nextTrackPrefix = s->m_nextTrackPrefix;
    frame->m_trackCombinationLabel = s->m_trackCombinationLabel;
    frame->m_positionShowLabel = s->m_positionShowLabel;

    // 14. Where the next-screen and previous-screen commands lead.
    if (!frame->UsesExtendedScreenList()) {
        if (n != SKIN_ALARM_SCREEN) {
            frame->m_nextScreen = ScreenLink(s->m_nextScreenIdx, frame->m_nextScreen, n, GetScreenCount(), true);
            frame->m_prevScreen = ScreenLink(s->m_prevScreenIdx, frame->m_prevScreen, n, GetScreenCount(), false);
        }
        for (auto [button, screen] : {std::pair{frame->m_nextScreenButton, frame->m_nextScreen},
                                      std::pair{frame->m_prevScreenButton, frame->m_prevScreen}}) {
            if (!button) continue;
            CString name = GetScreenName(screen);
            name.Replace(u'\\', u'\n');
            button->SetText(name);
        }
    }

    // 15. The selection screen's pictures stay cached while this layout is shown.
    if (useImages) {
        if (const CSkinSelScreen* sel = FindSelectionScreen()) {
            app->LoadSkinImage(sel->m_backImage, SKIN_COLOR_NONE);
            for (const CString* image : {&sel->m_titleImage, &sel->m_list.image})
                app->LoadSkinImage(*image, m_transparency);
            for (const CString& image : sel->m_list.scrollImages) app->LoadSkinImage(image, m_transparency);
            for (const SkinButtonInfo& button : sel->m_buttons)
                for (const CString* image : {&button.images.normal, &button.images.pressed, &button.images.disabled})
                    app->LoadSkinImage(*image, m_transparency);
        }
    }

    // 16. The screen is laid out: its window area, and the back buffer with the background.
    if (zip) app->FreeZipLibrary();
    frame->m_screen = s;
    if (fullScreen) frame->m_workArea = RECT{0, 0, W, H};
    else frame->m_workArea = Scaled(s->m_backPos, f);
    const RECT& work = frame->m_workArea;
    frame->CreateBackBuffer(RECT{0, 0, work.right - work.left, work.bottom - work.top});
    if (frame->m_backDC) {
        HBRUSH brush = CreateSolidBrush(s->m_back);
        const RECT all{0, 0, work.right - work.left, work.bottom - work.top};
        FillRect(frame->m_backDC->GetSafeHdc(), &all, brush);
        DeleteObject(brush);
        const RECT none{0, 0, 0, 0};
        back.SetImageRect(&none);
        back.Paint(frame->m_backDC->GetSafeHdc());
    }
}

void CSkin::ApplyOrientation(int screen, BOOL rotate) {
    CSkinFrameWnd* frame = DYNAMIC_DOWNCAST(CSkinFrameWnd, m_frame);
    if (!frame || !rotate || frame->m_orientation == SKIN_SQUARE) return;
    const CSkinScreen* best =
        FindBestScreen(GetVariants(screen), frame->m_screenHeight, frame->m_screenWidth, FALSE);
    OSVERSIONINFO version{};
    version.dwOSVersionInfoSize = sizeof version;
    GetVersionEx(&version);
    const bool rotates = version.dwMajorVersion > 4 || (version.dwMajorVersion == 4 && version.dwMinorVersion >= 21);
    if (!best || !rotates || best->m_orientation == frame->m_orientation) return;
    DEVMODE mode{};
    mode.dmSize = sizeof mode;
    mode.dmFields = DM_DISPLAYORIENTATION;
    ChangeDisplaySettingsEx(nullptr, &mode, nullptr, CDS_TEST, nullptr);
    // The display's own orientation (0 degrees) is portrait on most devices,
    // landscape on some: the variant's orientation is turned to from it.
    const bool upright = mode.dmDisplayOrientation == DMDO_0 || mode.dmDisplayOrientation == DMDO_180;
    const bool portraitAtRest = upright == (frame->m_orientation == SKIN_PORTRAIT);
    mode.dmDisplayOrientation = (best->m_orientation == SKIN_PORTRAIT) == portraitAtRest
                                    ? DMDO_0
                                    : (frame->m_rotateRight ? DMDO_90 : DMDO_270);
    ChangeDisplaySettingsEx(nullptr, &mode, nullptr, 0, nullptr);
}

void CSkin::SetupList(CColorListBox& box, const SkinListInfo& list, CFont* font, int factor, CColorStatic* background,
                      const RECT& rect, BOOL useImages) const {
    box.Setup(list.border, list.back, list.textColor, list.selBack, list.selText, list.scrollBorder, list.scrollBack,
              list.scrollBoxBorder, list.scrollBox, list.scrollArrow, list.scrollArrowPressed, list.scrollArrowBox, font,
              list.scrollWidth * factor, list.scrollHeight * factor, background, &rect, 0, list.lines,
              list.itemHeight * factor);
    box.SetTransparentColor(m_transparency);
    if (useImages) {
        box.SetBackgroundImage(list.image);
        const CString* a = list.scrollImages;
        box.SetScrollImages(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]);
    } else {
        box.ClearBackgroundImage();
        box.ClearScrollImages();
    }
}
