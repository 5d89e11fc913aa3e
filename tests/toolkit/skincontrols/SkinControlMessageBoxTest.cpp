// The player's message box: for each kind of message the buttons in the
// dialog and on its command bar and what each answer returns; help texts
// with their line breaks; a parent that is gone; margins by screen width.
#include <cstdlib>

#include "SkinTestSupport.h"
#include "skincontrols/DlgMessage.h"
#include "skincontrols/ToolkitResources.h"

using namespace skintest;

namespace {

// ShownButtons reports in this order, so the expected lists in the tests have to name their
// buttons as OK, Yes, No, Cancel.
const int kAnswers[] = {IDOK, IDYES, IDNO, IDCANCEL};

// A child's rectangle in the dialog's client coordinates, comparable with GetClientRect. A RECT is
// laid out as two POINTs, so mapping two points converts both corners in one call.
RECT ChildRect(HWND dlg, int id) {
    RECT r;
    HWND h = GetDlgItem(dlg, id);
    GetWindowRect(h, &r);
    MapWindowPoints(nullptr, dlg, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// IsWindowVisible is false for a missing control as well as a hidden one, and for every child of a
// hidden dialog, so this only tells something while the box is on screen.
std::vector<int> ShownButtons(HWND dlg) {
    std::vector<int> out;
    for (int id : kAnswers)
        if (IsWindowVisible(GetDlgItem(dlg, id))) out.push_back(id);
    return out;
}

// The commands of the command bar's buttons (0 for a separator).
std::vector<int> BarCommands() {
    std::vector<int> out;
    // The bar is looked up as a top-level window by its class, not as a child of the dialog.
    // Without a bar the count stays 0 and the list comes back empty.
    HWND bar = FindWindow(u"CommandBar", nullptr);
    int n = bar ? (int)SendMessage(bar, TB_BUTTONCOUNT, 0, 0) : 0;
    for (int i = 0; i < n; ++i) {
        TBBUTTON b{};
        SendMessage(bar, TB_GETBUTTON, i, (LPARAM)&b);
        out.push_back(b.fsStyle & TBSTYLE_SEP ? 0 : b.idCommand);
    }
    return out;
}

void TapCentre(HWND h) {
    RECT r;
    GetWindowRect(h, &r);
    vt::Tap((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

}  // namespace

// Each test runs with the toolkit's resources registered and the program directory pointing at the
// built binaries. Run ties showing a box to answering it.
class SkinControlMessageBox : public SkinTest {
protected:
    void SetUp() override {
        SkinTest::SetUp();
        RegisterToolkitResources();
        // The value is copied into a string because setenv may invalidate the pointer getenv
        // returned. A variable that was unset and one that was empty both become "", and TearDown
        // unsets it in either case.
        const char* old = std::getenv("VELL_PROGRAM_DIR");
        oldProgramDir_ = old ? old : "";
        setenv("VELL_PROGRAM_DIR", VELL_BIN_DIR, 1);  // the icons are files next to the programs
    }
    void TearDown() override {
        if (oldProgramDir_.empty())
            unsetenv("VELL_PROGRAM_DIR");
        else
            setenv("VELL_PROGRAM_DIR", oldProgramDir_.c_str(), 1);
        SkinTest::TearDown();
    }
    // Shows a message; once it runs, inspect looks at it and the button of
    // the answer is tapped (answer 0: inspect answers itself).
    int Run(LPCTSTR text, LPCTSTR caption, MessageType type, BOOL yesNoOnly, CWnd* parent,
            const std::function<void(HWND)>& inspect, int answer) {
        // This has to be queued before ShowMessage, which returns only once the box is answered.
        // The copies taken by [=] include the inspect function itself. An ASSERT that fails inside
        // inspect leaves only inspect, so the answer is still tapped and the box closes.
        host_->RunLater([=, this] {
            HWND dlg = FindWindow(nullptr, caption);
            ASSERT_NE(dlg, nullptr);
            inspect(dlg);
            if (!answer) return;
            Pause();
            TapCentre(GetDlgItem(dlg, answer));
        });
        return ShowMessage(text, caption, type, parent, yesNoOnly);
    }
    std::string oldProgramDir_;
};

TEST_F(SkinControlMessageBox, EachKindShowsItsButtonsAndReturnsTheAnswer) {
    // The bar never offers Cancel: a question with three dialog buttons still has just Yes, a
    // separator (0) and No there. The last two rows differ in the answer alone, so that both
    // Cancel and Yes are seen to come back from the same box.
    struct Case {
        const char16_t* caption;
        MessageType type;
        BOOL yesNoOnly;
        std::vector<int> dialogButtons, barCommands;
        int answer;
    } cases[] = {
        {u"An error", MessageError, FALSE, {IDOK}, {IDOK}, IDOK},
        {u"A warning", MessageWarning, FALSE, {IDOK}, {IDOK}, IDOK},
        {u"Done", MessageSuccess, FALSE, {IDOK}, {IDOK}, IDOK},
        {u"Help", MessageHelp, FALSE, {IDOK}, {IDOK}, IDOK},
        {u"Yes or no", MessageQuestion, TRUE, {IDYES, IDNO}, {IDYES, 0, IDNO}, IDNO},
        {u"Yes, no or cancel", MessageQuestion, FALSE, {IDYES, IDNO, IDCANCEL}, {IDYES, 0, IDNO}, IDCANCEL},
        {u"Yes, then", MessageQuestion, FALSE, {IDYES, IDNO, IDCANCEL}, {IDYES, 0, IDNO}, IDYES},
    };
    for (const Case& c : cases) {
        std::string what = vell::ToUtf8(c.caption);
        int result = Run(u"Something happened.", c.caption, c.type, c.yesNoOnly, nullptr,
                         [&](HWND dlg) {
                             EXPECT_EQ(ShownButtons(dlg), c.dialogButtons) << what;
                             EXPECT_EQ(BarCommands(), c.barCommands) << what;
                             // FromHandlePermanent finds only a C++ object already attached to the
                             // control and makes no temporary one, so a plain, unsubclassed
                             // control gives null here.
                             CIconWnd* icon = DYNAMIC_DOWNCAST(
                                 CIconWnd, CWnd::FromHandlePermanent(GetDlgItem(dlg, IDC_MESSAGE_ICON)));
                             ASSERT_NE(icon, nullptr);
                             EXPECT_NE(icon->GetIcon(), nullptr) << what;
                             // The icon lies on the dialog's face: around its picture (its corner)
                             // is the colour beside it, no square of another colour.
                             vt::RunUntilIdle();
                             int w = 0, h = 0;
                             const auto pixels = vt::WindowPixels(dlg, &w, &h);
                             RECT dr, ir;
                             GetWindowRect(dlg, &dr);
                             GetWindowRect(icon->m_hWnd, &ir);
                             // The pixels lie row by row, w to a row, from the window's top left
                             // corner, while x and y are screen coordinates. With the window at
                             // (10, 50) and w = 200, the point (13, 52) is entry 2 * 200 + 3 =
                             // 403. The mask drops the top byte, leaving the colour.
                             auto at = [&](LONG x, LONG y) { return pixels[size_t(y - dr.top) * w + size_t(x - dr.left)] & 0xFFFFFF; };
                             // The next check reads two pixels left of the icon; outside the
                             // window the unsigned index would wrap round.
                             ASSERT_GT(ir.left - 2, dr.left);
                             EXPECT_EQ(at(ir.left + 1, ir.top + 1), at(ir.left - 2, ir.top + 1)) << what;
                             // Help goes into the edit and every other kind into the label, so
                             // exactly one of the two may be visible.
                             bool help = c.type == MessageHelp;
                             EXPECT_EQ(IsWindowVisible(GetDlgItem(dlg, IDC_MESSAGE_EDIT)) != 0, help) << what;
                             EXPECT_EQ(IsWindowVisible(GetDlgItem(dlg, IDC_MESSAGE_LABEL)) != 0, !help) << what;
                             if (c.yesNoOnly) {
                                 RECT yes = ChildRect(dlg, IDYES), no = ChildRect(dlg, IDNO);
                                 EXPECT_EQ(yes.right - yes.left, no.right - no.left);
                                 EXPECT_EQ(yes.top, no.top);
                             }
                         },
                         c.answer);
        EXPECT_EQ(result, c.answer) << what;
    }
}

TEST_F(SkinControlMessageBox, TheCommandBarAnswersAndTheBoxLeavesNothingBehind) {
    app_->m_commandBarImage = MakeBitmap(64, 16, RGB(0, 0, 255));  // four 16 x 16 button pictures
    app_->m_commandBarImageSize = MAKELONG(16, 16);
    // Counted after the bar's image is made, so that bitmap is in both counts and does not show up
    // as a leftover.
    const LiveObjects before;
    int result = Run(u"Really?", u"Bar answer", MessageQuestion, TRUE, nullptr,
                     [&](HWND) {
                         HWND bar = FindWindow(u"CommandBar", nullptr);
                         RECT r;
                         // Item 2 because the separator counts as an item: Yes is 0, the separator
                         // 1, No 2. The rectangle is in the bar's client coordinates, hence the
                         // ClientToScreen before the tap.
                         SendMessage(bar, TB_GETITEMRECT, 2, (LPARAM)&r);  // No, after the separator
                         POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
                         ClientToScreen(bar, &p);
                         Pause();
                         vt::Tap(p.x, p.y);
                     },
                     0);
    EXPECT_EQ(result, IDNO);
    // Its icon, the label's buffers, the edit's brush and the bar are gone.
    vt::RunUntilIdle();
    // Temporary wrapper objects made for window handles normally last until idle processing; they
    // are dropped here so that they cannot count as leftovers.
    AfxDeleteTempMaps();
    EXPECT_EQ(LiveObjects(), before);
}

TEST_F(SkinControlMessageBox, HelpTextsBreakLinesAndAGoneParentIsNoProblem) {
    // After DestroyWindow the C++ object lives on without a window handle, so the box gets a
    // parent pointer that is not null but has no window behind it.
    CWnd gone;
    ASSERT_TRUE(gone.CreateEx(0, nullptr, u"gone", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    gone.DestroyWindow();
    CString shown;
    // Both the ^NL^ marker and a bare \n must arrive as \r\n, the line break a multiline edit
    // control understands. The text is read inside inspect, while the dialog still exists.
    int result = Run(u"First line^NL^Second line\nThird", u"Help text", MessageHelp, FALSE, &gone,
                     [&](HWND dlg) { CWnd::FromHandle(dlg)->GetDlgItemText(IDC_MESSAGE_EDIT, shown); }, IDOK);
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(shown, CString(u"First line\r\nSecond line\r\nThird"));
}

TEST_F(SkinControlMessageBox, MarginsScaleWithTheScreenWidth) {
    // Width and density halve together, and the margin with them: 6 pixels at 480, 3 at 240.
    for (auto [width, height, dpi, margin] : {std::tuple{480, 640, 192, 6}, {240, 320, 96, 3}}) {
        SetScreen(width, height, dpi);
        for (MessageType type : {MessageError, MessageQuestion}) {
            Run(u"Text", u"Margins", type, FALSE, nullptr,
                [&, margin = margin](HWND dlg) {
                    // ChildRect gives client coordinates and the client area starts at 0, so left
                    // and top are margins as they stand; the right and bottom ones are differences
                    // from the client's size.
                    RECT client, text = ChildRect(dlg, IDC_MESSAGE_LABEL), icon = ChildRect(dlg, IDC_MESSAGE_ICON);
                    GetClientRect(dlg, &client);
                    EXPECT_EQ(text.left, margin) << width;
                    EXPECT_EQ(client.right - text.right, margin) << width;
                    EXPECT_EQ(icon.top, margin) << width;
                    EXPECT_EQ((icon.left + icon.right) / 2, client.right / 2) << width;  // centred in portrait
                    // The bottom margin is measured at the first button the kind shows: Yes for a
                    // question, OK for an error.
                    RECT first = ChildRect(dlg, type == MessageQuestion ? IDYES : IDOK);
                    EXPECT_EQ(client.bottom - first.bottom, margin) << width;
                },
                type == MessageQuestion ? IDNO : IDOK);
        }
    }
}
