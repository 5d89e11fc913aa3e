// ToolkitGallery.cpp: the skin controls gallery (not installed): a skin host
// with every symbol button, a list with both scroll bars and a context menu,
// sliders in four directions, a paged label, a button to hold and one that
// asks a question. Usable by pen in the SDL window (VELL_DISPLAY=sdl) or
// headless; with --screenshot PATH it saves the screen and ends.
//
// --select-list [--skin PATH.vps|PATH.vpz] shows the skinned choice dialog
// instead (the built-in skin without --skin); --folder-tree FOLDER the
// folder tree opened at FOLDER (DialogGallery.cpp).
#include <cstdlib>
#include <cstring>
#include <string>

#include "VellAfx.h"
#include "skincontrols/ColorButton.h"
#include "skincontrols/ColorListBox.h"
#include "skincontrols/ColorSlider.h"
#include "skincontrols/ColorStatic.h"
#include "skincontrols/DlgMessage.h"
#include "skincontrols/SkinApp.h"
#include "skincontrols/SkinHostWnd.h"
#include "skincontrols/ToolkitResources.h"
#include "DialogGallery.h"
#include "resources/PlayerStrings.h"
#include "user/TestDisplay.h"

namespace {

// main fills these four from the command line before AfxRun starts, and InitInstance reads them.
// The pointers refer to argv, which lives as long as the program.
const char* g_screenshot = nullptr;
bool g_selectList = false;
const char* g_skin = nullptr;
const char* g_folderTree = nullptr;

// The symbols and sliders use runs of consecutive numbers: Build adds the index to the first one,
// and OnCommand subtracts it again. The other numbers must stay outside 2001 to 2019 and 2101 to
// 2104.
enum : int {
    kSymbolFirst = 2001,  // ... 2019
    kSliderFirst = 2101,  // ... 2104
    kHoldTap = 2201,
    kHoldHeld = 2202,
    kQuestion = 2203,
    kNextPage = 2204,
    kExit = 2205,
    kMenuPlay = 2301,
    kMenuRemove = 2302,
};

const COLORREF kBack = RGB(0xE8, 0xEE, 0xF6), kInk = RGB(0x10, 0x20, 0x40), kFace = RGB(0xFF, 0xFF, 0xFF);
const COLORREF kAccent = RGB(0x20, 0x60, 0xC0);

const char16_t* kStory =
    u"This label shows one page of its text at a time. Tap it for the next page; after the last page "
    u"the first one comes again. Hold it, or hold the background, for the host's menu. Drag and flick "
    u"the list, hold one of its rows, drag the sliders and hold the button on the right.";

class GalleryFrame : public CSkinHostWnd {
public:
    // Commands are handled in OnCommand, not by map entries: menus stay enabled.
    GalleryFrame() { m_bAutoMenuEnable = FALSE; }

    // Needs the window to exist, since the whole layout follows from its client area. The
    // background is set up first because the other controls are given a pointer to it.
    void Build() {
        RECT client;
        GetClientRect(&client);
        CreateBackBuffer(client);
        // Only the width sets the scale, for heights too. A client 720 wide gives s = 1.5, and
        // at(4, 100, 476, 130) becomes 6, 150, 714, 195.
        const double s = client.right / 480.0;  // laid out for 480 pixels, scaled to the screen
        auto at = [s](int l, int t, int r, int b) {
            return RECT{(LONG)(l * s), (LONG)(t * s), (LONG)(r * s), (LONG)(b * s)};
        };
        // A negative height asks for the height of the characters rather than of the cell; at s =
        // 1.5 it is -33.
        font_.CreateFont(-(int)(22 * s), 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, u"DejaVu Sans");
        bold_.CreateFont(-(int)(22 * s), 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, u"DejaVu Sans");

        background_.SetHost(this);
        background_.Setup(kInk, kBack, (COLORREF)-1, nullptr, nullptr, &client, TRUE);
        SetBackgroundLabel(&background_);

        for (int i = 0; i < 19; ++i) {
            CColorButton& b = symbols_[i];
            // Ten buttons in the first row and nine in the second, 44 units wide at steps of 47,
            // which leaves gaps of 3. Button i = 12 falls in column 2, row 1, with its corner at
            // 98, 51 before scaling.
            int col = i % 10, row = i / 10;
            RECT r = at(4 + col * 47, 4 + row * 47, 4 + col * 47 + 44, 4 + row * 47 + 44);
            b.SetHost(this);
            b.Setup(kInk, (COLORREF)-1, (COLORREF)-1, kFace, kAccent, nullptr, &background_, &r, TRUE);
            b.SetSymbol(i + 1);
            b.SetSymbolSize((int)(30 * s));
            b.SetCommand(kSymbolFirst + i);
        }
        RECT statusRect = at(4, 100, 476, 130);
        status_.SetHost(this);
        status_.Setup(kInk, (COLORREF)-1, (COLORREF)-1, &bold_, &background_, &statusRect, TRUE);
        status_.SetText(u"Tap, hold, drag and flick", TRUE);

        RECT listRect = at(4, 136, 300, 336);
        list_.SetHost(this);
        list_.Setup(kInk, kFace, kInk, kAccent, kFace, kInk, RGB(0xD0, 0xD8, 0xE4), kInk, RGB(0x90, 0xA0, 0xB8), kInk,
                    kFace, RGB(0xC0, 0xCC, 0xDC), &font_, (int)(22 * s), (int)(22 * s), &background_, &listRect, 0,
                    RGB(0xD8, 0xDE, 0xE8), 0);
        list_.SetOwner(this);
        for (int i = 0; i < 60; ++i) {
            CString row;
            row.Format(u"%02d\tTrack number %d\tby an artist with a long name", i + 1, i + 1);
            list_.AddString(row, (DWORD)i, FALSE);
        }
        list_.SetCurSel(2, FALSE, FALSE);
        // The list uses this menu for as long as the window lives, so it is kept in menu_ and
        // destroyed in PostNcDestroy, unlike the menu of ShowFrameMenu.
        menu_ = CreatePopupMenu();
        AppendMenu(menu_, MF_STRING, kMenuPlay, u"Play this row");
        AppendMenu(menu_, MF_STRING, kMenuRemove, u"Remove this row");
        list_.SetContextMenu(menu_);

        // The index of a rectangle is also the direction of its slider: 0 and 2 are wide, 1 and 3
        // are tall. Reordering them would put a slider into a rectangle of the wrong shape.
        const RECT sliderRects[4] = {at(310, 140, 476, 172), at(350, 212, 380, 336), at(310, 176, 476, 208),
                                     at(400, 212, 430, 336)};
        for (int i = 0; i < 4; ++i) {
            CColorSlider& sl = sliders_[i];
            sl.SetHost(this);
            sl.Setup(kFace, (COLORREF)-1, kInk, kAccent, kInk, &font_, 0, &background_, &sliderRects[i], TRUE);
            sl.SetDirection((BYTE)i);
            sl.SetRange(0, 100, FALSE);
            // The sliders start at 30, 45, 60 and 75, all within the range set just before.
            sl.SetPos(30 + 15 * i);
            sl.SetCommand(kSliderFirst + i);
        }
        sliders_[0].SetLabelMode(2);  // percent
        sliders_[2].SetLabelMode(3);  // position/maximum

        RECT pageRect = at(4, 342, 300, 430);
        page_.SetHost(this);
        page_.Setup(kInk, kFace, kInk, &font_, &background_, &pageRect, TRUE);
        page_.SetText(kStory, TRUE);
        page_.SetCommand(kNextPage);

        // One table for the three buttons that differ only in place, text and commands. Only the
        // first has a hold command; the others pass -1.
        struct {
            CColorButton* b;
            RECT r;
            const char16_t* text;
            int command, hold;
        } buttons[] = {{&hold_, at(310, 342, 476, 384), u"Hold me", kHoldTap, kHoldHeld},
                       {&question_, at(310, 390, 476, 430), u"Question", kQuestion, -1},
                       {&exit_, at(310, 436, 476, 476), u"Exit", kExit, -1}};
        for (auto& b : buttons) {
            b.b->SetHost(this);
            b.b->Setup(kInk, kFace, (COLORREF)-1, RGB(0xD8, 0xE4, 0xF4), kAccent, &font_, &background_, &b.r, TRUE);
            b.b->SetText(b.text);
            b.b->SetCommand(b.command);
            b.b->SetHoldCommand(b.hold);
        }

        // Frontmost first; the background last.
        for (CColorButton& b : symbols_) m_drawables.Add(&b);
        for (CColorButton* b : {&hold_, &question_, &exit_}) m_drawables.Add(b);
        for (CColorSlider& sl : sliders_) m_drawables.Add(&sl);
        m_drawables.Add(&list_);
        m_drawables.Add(&status_);
        m_drawables.Add(&page_);
        m_drawables.Add(&background_);
        Invalidate(FALSE);
    }

    // Shows a menu at a point in client coordinates, which the menu call needs in screen
    // coordinates. The choice comes back as a command to this window, so OnCommand handles
    // kNextPage and kExit alike from the menu and from the controls.
    void ShowFrameMenu(const POINT& point) override {
        m_gestureStart = CPoint(-1, -1);
        HMENU m = CreatePopupMenu();
        AppendMenu(m, MF_STRING, kNextPage, u"Next page of the label");
        AppendMenu(m, MF_STRING, kExit, u"Exit the gallery");
        POINT p = point;
        ClientToScreen(&p);
        TrackPopupMenuEx(m, TPM_LEFTALIGN | TPM_TOPALIGN, p.x, p.y, m_hWnd, nullptr);
        // The call above returns once the menu has closed, so the menu can go here; each opening
        // builds a new one.
        DestroyMenu(m);
    }

protected:
    // Turns a command into a line of text for the status label. Cases that break out of the switch
    // reach SetText at the end; those that return leave the label as it was.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        const int id = LOWORD(wParam);
        CString text;
        if (id >= kSymbolFirst && id < kSymbolFirst + 19) {
            text.Format(u"Symbol %d tapped", id - kSymbolFirst + 1);
        } else if (id >= kSliderFirst && id < kSliderFirst + 4) {
            // Command 2103 reports slider 3 and reads the position from sliders_[2].
            text.Format(u"Slider %d at %d", id - kSliderFirst + 1, sliders_[id - kSliderFirst].GetPos());
        } else {
            switch (id) {
            // The row is the current position in the list, counted from 1, not the number in its
            // text: once row 3 is removed, the row reading "Track number 4" is reported as row 3.
            case ID_LIST_SELCHANGE: text.Format(u"Row %d selected", list_.GetCurSel() + 1); break;
            case ID_LIST_DBLCLICK: text.Format(u"Row %d tapped twice", list_.GetCurSel() + 1); break;
            case kMenuPlay: text.Format(u"Playing row %d", list_.GetCurSel() + 1); break;
            case kMenuRemove: list_.DeleteSelected(); text = u"Row removed"; break;
            case kHoldTap: text = u"The button was tapped"; break;
            case kHoldHeld: text = u"The button was held"; break;
            case kNextPage: page_.ScrollStep(); return TRUE;
            case kQuestion: {
                // The message box is modal, so the label changes only after the answer. Any result
                // other than IDYES or IDNO is told as cancelled.
                int answer = ShowMessage(u"Do you like the skin controls?", u"A question", MessageQuestion, this);
                text = answer == IDYES ? u"You said yes" : answer == IDNO ? u"You said no" : u"You cancelled";
                break;
            }
            // Posted, so that this handler and the control that sent the command finish before the
            // window closes.
            case kExit: PostMessage(WM_CLOSE); return TRUE;
            default: return CSkinHostWnd::OnCommand(wParam, lParam);
            }
        }
        status_.SetText(text, TRUE);
        return TRUE;
    }
    void PostNcDestroy() override {
        // Done before the base call, after which this object may no longer exist. menu_ is still
        // null if Build never ran.
        DestroyMenu(menu_);
        CSkinHostWnd::PostNcDestroy();
    }

private:
    CFont font_, bold_;
    CColorStatic background_, status_, page_;
    CColorButton symbols_[19], hold_, question_, exit_;
    CColorListBox list_;
    CColorSlider sliders_[4];
    HMENU menu_ = nullptr;
};

class GalleryApp : public CSkinApp {
public:
    GalleryApp() : CSkinApp(u"ToolkitGallery") {}
    // Returning TRUE starts the message loop, FALSE ends the program. The strings, resources and
    // fonts are registered first, as the windows of every mode below draw on them.
    BOOL InitInstance() override {
        RegisterPlayerStrings();
        RegisterToolkitResources();
        vell::AddFontFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
        vell::AddFontFile("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf");
        m_symbolSize = 36;
        if (g_selectList || g_folderTree) {
            // A dialog gallery runs here; the program ends with it.
            shotFailed_ = g_selectList ? !RunSelectListGallery(*this, g_skin, g_screenshot)
                                       : !RunFolderTreeGallery(*this, g_folderTree, g_screenshot);
            return FALSE;
        }
        // On the heap, since the window must outlive this function when the message loop takes
        // over.
        auto* frame = new GalleryFrame;
        RECT work;
        SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
        if (!frame->Create(nullptr, u"Skin controls", WS_POPUP | WS_VISIBLE, work)) return FALSE;
        m_pMainWnd = frame;
        frame->Build();
        if (!g_screenshot) return TRUE;
        // No message loop has run yet, so the pending messages are handled here; otherwise the
        // controls might not be painted in the picture.
        vell::test::RunUntilIdle();
        shotFailed_ = !vell::test::SaveScreen(g_screenshot);
        return FALSE;  // the picture is taken: the program ends
    }
    // Also called after InitInstance returned FALSE, which is how a failed picture reaches the
    // caller as exit code 2.
    int ExitInstance() override { return shotFailed_ ? 2 : CSkinApp::ExitInstance(); }

private:
    bool shotFailed_ = false;
};

// Constructed before main runs, as the framework expects of its one application object; AfxRun is
// not given it.
GalleryApp theApp;

}  // namespace

int main(int argc, char** argv) {
    // The last argument, 0, keeps a value already set in the environment.
    setenv("VELL_PROGRAM_DIR", VELL_BIN_DIR, 0);  // the icons of the message box
    for (int i = 1; i < argc; ++i) {
        // An option that needs a value counts only if another argument follows, and ++i then steps
        // over that value. A final "--skin" alone is ignored, as are unknown arguments.
        const bool value = i + 1 < argc;
        if (std::strcmp(argv[i], "--select-list") == 0) g_selectList = true;
        else if (value && std::strcmp(argv[i], "--screenshot") == 0) g_screenshot = argv[++i];
        else if (value && std::strcmp(argv[i], "--skin") == 0) g_skin = argv[++i];
        else if (value && std::strcmp(argv[i], "--folder-tree") == 0) g_folderTree = argv[++i];
    }
    return vell::AfxRun(argc, argv);
}
