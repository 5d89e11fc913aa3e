// The full-screen choice dialog on the headless screen: choosing by tap and
// by keys, the delay before it closes, wrapping Up and Down, the start data,
// the keys it passes on once or at every repetition, and the command-bar
// help page.
#include <filesystem>
#include <string>
#include <vector>

#include "DialogTestSupport.h"

using dtest::DrivenSelectList;
namespace vt = vell::test;

namespace {

// Runs every test here with the sample skin at 240 x 320, so that taps land on known places.
class SelectList : public dtest::SelectListFixture {
protected:
    // The base SetUp has to be called by hand, as this override replaces it.
    void SetUp() override {
        SelectListFixture::SetUp();
        Skin(240, 320, 96, u"Sample");
    }
    // A dialog with the rows "Row 0" ... with data 10, 11, ...
    static void AddRows(DrivenSelectList& d, int rows) {
        // Data starts at 10 so that it never equals the row's index; code that mixed up the two
        // would fail. Four rows carry 10 to 13.
        for (int i = 0; i < rows; ++i) d.AddItem(ttest::W("Row " + std::to_string(i)), 10 + i);
    }
};

// Start data of -1 means no choice. Return gives IDOK with any other start data, even if no row
// carries it (3 among 10 to 13) or the list is empty, and hands that data back unchanged; with -1
// it cancels.
TEST_F(SelectList, InputGivesResultAndData) {
    struct Case {
        const char* what;
        int startData, rows;
        std::vector<UINT> keys;  // pressed and released in turn
        INT_PTR result;
        int data;
    } cases[] = {
        {"Return on the start row", 12, 4, {VK_RETURN}, IDOK, 12},
        {"the right key on the start row", 11, 4, {VK_RIGHT}, IDOK, 11},
        {"Up on the first row gives the last", 10, 4, {VK_UP, VK_RETURN}, IDOK, 13},
        {"Down on the last row gives the first", 13, 4, {VK_DOWN, VK_RETURN}, IDOK, 10},
        {"Down without a selection gives the first", -1, 4, {VK_DOWN, VK_RETURN}, IDOK, 10},
        {"Up without a selection gives the last", -1, 4, {VK_UP, VK_RETURN}, IDOK, 13},
        {"Return with start data naming no row", 3, 4, {VK_RETURN}, IDOK, 3},
        {"Return without start data", -1, 4, {VK_RETURN}, IDCANCEL, -1},
        {"Return on an empty list", 5, 0, {VK_RETURN}, IDOK, 5},
        {"Left cancels", 11, 4, {VK_LEFT}, IDCANCEL, 11},
        {"Down, Down, Left", 10, 4, {VK_DOWN, VK_DOWN, VK_LEFT}, IDCANCEL, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DrivenSelectList dialog((UINT)-1, &frame);
        AddRows(dialog, c.rows);
        // Set before Run, since the dialog picks its start row from this value when it opens.
        dialog.m_selectedData = c.startData;
        INT_PTR result = Run(dialog, [&](DrivenSelectList&) {
            for (UINT key : c.keys) vt::KeyPress(key);
            Pump(50);
        });
        EXPECT_EQ(result, c.result);
        // After a cancel the start data must still be there: Down, Down, Left moves the selection
        // from row 0 to row 2, yet the result is 10, not 12.
        EXPECT_EQ(dialog.m_selectedData, c.data);
    }
}

TEST_F(SelectList, ATapChoosesItsRowOnly50MillisecondsLater) {
    // A tap on the row that is already selected changes no selection, but must choose it all the
    // same.
    for (const bool selectedAlready : {false, true}) {
        SCOPED_TRACE(selectedAlready ? "the selected row" : "another row");
        DrivenSelectList dialog((UINT)-1, &frame);
        AddRows(dialog, 5);
        dialog.m_selectedData = selectedAlready ? 12 : -1;
        INT_PTR result = Run(dialog, [&](DrivenSelectList& d) {
            Pump();
            POINT p = d.RowPoint(2);
            vt::Tap(p.x, p.y);
            // One millisecond short of the delay: the row is selected and its data stored already,
            // but the modal loop still runs. The next millisecond ends it.
            Pump(49);
            EXPECT_TRUE(d.ContinueModal()) << "closed before 50 ms";
            EXPECT_EQ(d.m_list.GetCurSel(), 2);
            EXPECT_EQ(d.m_selectedData, 12);
            Pump(1);
            EXPECT_FALSE(d.ContinueModal());
        });
        EXPECT_EQ(result, IDOK);
        EXPECT_EQ(dialog.m_selectedData, 12);
    }
}

TEST_F(SelectList, ATapBelowTheRowsChoosesNothing) {
    DrivenSelectList dialog((UINT)-1, &frame);
    AddRows(dialog, 2);
    INT_PTR result = Run(dialog, [&](DrivenSelectList& d) {
        Pump();
        // The place where a fifth row would be, in a list of two rows.
        POINT p = d.RowPoint(4);
        vt::Tap(p.x, p.y);
        Pump(100);
    });
    // Run gives kLeftOpen when the steps end with the dialog still open. The 100 milliseconds
    // pumped are twice the delay of a choice, so a late close would show.
    EXPECT_EQ(result, kLeftOpen);
    EXPECT_EQ(dialog.m_selectedData, -1);
}

TEST_F(SelectList, TheButtonsMoveChooseAndGoBack) {
    struct Case {
        std::vector<int> buttons;  // 0 Select, 1 Back, 2 Up, 3 Down
        INT_PTR result;
        int data;
    } cases[] = {
        {{3, 3, 0}, IDOK, 11},  // Down twice from row 0, Select
        {{2, 0}, IDOK, 13},     // Up from row 0: the last
        {{3, 1}, IDCANCEL, 10},
    };
    for (const Case& c : cases) {
        DrivenSelectList dialog((UINT)-1, &frame);
        AddRows(dialog, 4);
        dialog.m_selectedData = 10;
        INT_PTR result = Run(dialog, [&](DrivenSelectList& d) {
            // The order has to match the numbers in Case::buttons.
            CColorButton* buttons[] = {&d.m_selectButton, &d.m_backButton, &d.m_upButton, &d.m_downButton};
            for (int b : c.buttons) {
                Pump();
                RECT r;
                buttons[b]->GetWindowRect(&r);
                vt::Tap((r.left + r.right) / 2, (r.top + r.bottom) / 2);
                // Gives a choice the 50 milliseconds it needs to close the dialog. Select and Back
                // therefore stand last in their cases; no button may be tapped after them.
                Pump(50);
            }
        });
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(dialog.m_selectedData, c.data);
    }
}

TEST_F(SelectList, HeldKeysReachTheHandlersOnceOrAtEveryRepetition) {
    DrivenSelectList dialog((UINT)-1, &frame);
    AddRows(dialog, 6);
    dialog.m_selectedData = 10;
    Run(dialog, [&](DrivenSelectList& d) {
        // One press, two repetitions by the keyboard and one release: an ordinary key reaches the
        // handler once, its repetitions being dropped.
        vt::KeyDown('A');
        vt::KeyRepeat('A');
        vt::KeyRepeat('A');
        vt::KeyUp('A');
        Pump();
        EXPECT_EQ(d.keyDowns, std::vector<UINT>{'A'});
        EXPECT_EQ(d.keyUps, std::vector<UINT>{'A'});
        d.keyDowns.clear();
        d.keyUps.clear();

        vt::KeyDown(VK_DOWN);
        vt::KeyRepeat(VK_DOWN);
        vt::KeyRepeat(VK_DOWN);
        vt::KeyUp(VK_DOWN);
        Pump();
        // Down is let through at every repetition, so holding it scrolls: three messages move the
        // selection from row 0 to row 3.
        EXPECT_EQ(d.keyDowns, (std::vector<UINT>{VK_DOWN, VK_DOWN, VK_DOWN}));
        EXPECT_EQ(d.m_list.GetCurSel(), 3);

        // The volume keys go to the default procedure, not to the handlers.
        d.keyDowns.clear();
        d.defaultKeys.clear();
        vt::KeyPress(0x75);
        vt::KeyPress(0x76);
        Pump();
        EXPECT_TRUE(d.keyDowns.empty());
        EXPECT_EQ(d.defaultKeys, (std::vector<UINT>{0x75, 0x76}));
    });
}

TEST_F(SelectList, HelpOpensThePageAtItsAnchorWithoutWaiting) {
    if (!vtest::HaveTool("sh")) GTEST_SKIP();
    const std::string dir = vtest::MakeTempSubdir("help");
    const std::string record = dir + "/opened.txt", script = dir + "/open.sh";
    // The script writes to a temporary name and then renames it, so the record appears only when
    // it is complete. The wait below checks just that it exists.
    vtest::WriteWholeFile(script, "#!/bin/sh\necho \"$1\" > '" + record + ".tmp' && mv '" + record + ".tmp' '" +
                                      record + "'\n");
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    vtest::WriteWholeFile(program.Dir() + "/help_en.html", "<html>help</html>");
    // Set before the command is sent, so that the script is run in place of a browser.
    setenv("VELL_OPEN_COMMAND", script.c_str(), 1);
    DrivenSelectList dialog((UINT)-1, &frame);
    Run(dialog, [&](DrivenSelectList& d) {
        // SendMessage returns after the command has been handled; the dialog being still open
        // shows that help does not end it.
        d.SendMessage(WM_COMMAND, ID_SELECT_HELP);
        EXPECT_TRUE(d.ContinueModal());
    });
    unsetenv("VELL_OPEN_COMMAND");
    vtest::WaitInFolder(dir, [&] { return std::filesystem::exists(record); });
    // The script receives the page as a file URL with the anchor of the selection help; the line
    // break at the end comes from echo.
    EXPECT_EQ(vtest::ReadWholeFile(record), "file://" + program.Dir() + "/help_en.html#select\n");
}

TEST_F(SelectList, TheCommandBarHasOkCancelAndHelp) {
    using Strings = std::vector<std::string>;
    // The run without pictures comes first, because the image set in the second round stays in
    // app.
    for (const bool pictures : {false, true}) {
        if (pictures) {
            // A strip of four pictures, each 16 x 15 pixels, side by side; the size is packed with
            // the width in the low word.
            app.m_commandBarImage = skintest::MakeBitmap(4 * 16, 15, RGB(0, 128, 0));
            app.m_commandBarImageSize = MAKELONG(16, 15);
        }
        DrivenSelectList dialog((UINT)-1, &frame);
        Run(dialog, [&](DrivenSelectList& d) {
            // Version 4 of the device: separators and the Help button.
            EXPECT_EQ(dtest::BarButtons(d.m_commandBar),
                      pictures ? (Strings{"1 0 OK", "|", "2 2 Cancel", "|", "9 3 "})
                               : (Strings{"1 - OK", "|", "2 - Cancel", "|", "9 - "}));
        });
    }
}

TEST_F(SelectList, TitleAndRowsById) {
    static const StringTableEntry kTexts[] = {
        {1, u"Choose"}, {2, u"Pre-\namp"}, {3, u"Shuffle lists _\u00BB"}, {4, u"Plain"}};
    SetStringTable(kTexts, 4);
    DrivenSelectList dialog(1, &frame);
    // The string's id serves as the row's data too, so row 0 carries 2, row 1 carries 3 and so on.
    for (UINT id : {2, 3, 4}) dialog.AddItemById(id, id);
    Run(dialog, [&](DrivenSelectList& d) {
        EXPECT_EQ(d.m_titleLabel.GetText(), CString(u"Choose"));
        CString window;
        d.GetWindowText(window);
        EXPECT_EQ(window, CString(u"Choose"));
        std::vector<CString> rows;
        for (int i = 0; i < d.m_list.GetCount(); ++i) {
            CString text;
            d.m_list.GetText(i, text);
            rows.push_back(text);
            EXPECT_EQ(d.m_list.GetItemData(i), DWORD(i + 2));
        }
        EXPECT_EQ(rows, (std::vector<CString>{u"Pre- amp", u"Shuffle lists", u"Plain"}));
    });
    // Puts the player's strings back, as the table set above would otherwise stay in place for
    // later tests.
    RegisterPlayerStrings();
}

}  // namespace
