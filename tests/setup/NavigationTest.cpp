// The editor's page list on the headless screen: refills, the Back row and
// the Back key with its history of 20, the sub-page menu's targets, and a
// description whose Sub entries run in a circle.
#include <gtest/gtest.h>

#include "SetupTestSupport.h"

namespace {

std::string Bom(const std::string& text) { return "\xEF\xBB\xBF" + text; }

using SetupNavigation = EditorTest;

TEST_F(SetupNavigation, BackRowAndBackKeyRecordHistory) {
    ASSERT_TRUE(Open(Bom("[Main]\r\nLabel=Sound\r\nType=Sub|Sound\r\nLabel=Name\r\nType=Text\r\nEntry=HKCU,Software\\VellTest\\Nav,Name\r\n"
                         "Default=nobody\r\n[Sound]\r\nInstructions=Pick one\r\nLabel=Volume\r\nType=YesNo\r\nEntry=HKCU,Software\\VellTest\\Nav,V\r\n")));
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Sound", "Name"}));  // no Back row on the start page
    EXPECT_EQ(Utf8(frame->m_pageList.GetValue(1)), "nobody");
    Open(0);
    EXPECT_EQ(Utf8(frame->m_currentSection), "Sound");
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Back", "Volume"}));
    EXPECT_EQ(Utf8(frame->m_pageList.GetValue(0)), "to previous level");
    Open(0);  // the Back row
    EXPECT_EQ(Utf8(frame->m_currentSection), "Main");
    EXPECT_EQ(frame->m_parentPath.GetSize(), 0);
    Command(ID_SETUP_BACK);  // the Back key returns to where the Back row was used
    EXPECT_EQ(Utf8(frame->m_currentSection), "Sound");
    ASSERT_EQ(frame->m_parentPath.GetSize(), 1);
    EXPECT_EQ(Utf8(frame->m_parentPath[0]), "Main");
    Command(ID_SETUP_BACK);
    EXPECT_EQ(Utf8(frame->m_currentSection), "Main");
    Command(ID_SETUP_BACK);  // an empty history: nothing
    EXPECT_EQ(Utf8(frame->m_currentSection), "Main");
}

TEST_F(SetupNavigation, HistoryKeepsTheNewestTwenty) {
    std::string text = "[Main]\r\nLabel=Next\r\nType=Sub|P1\r\n";
    for (int i = 1; i <= 25; ++i)
        text += "[P" + std::to_string(i) + "]\r\nLabel=Next\r\nType=Link|P" + std::to_string(i + 1) + "\r\n";
    ASSERT_TRUE(Open(text));
    Open(0);
    for (int i = 1; i < 25; ++i) Open(1);  // row 0 is the Back row
    EXPECT_EQ(Utf8(frame->m_currentSection), "P25");
    EXPECT_EQ(frame->m_historySections.GetSize(), SETUP_HISTORY_SIZE);
    for (int i = 0; i < 25; ++i) Command(ID_SETUP_BACK);
    EXPECT_EQ(Utf8(frame->m_currentSection), "P5");
}

TEST_F(SetupNavigation, MenuTargetsKeepTheirPlaceInTheTree) {
    ASSERT_TRUE(Open("[Main]\r\nLabel=A\r\nType=Sub|A\r\nLabel=L\r\nType=Link|C\r\n"
                     "[A]\r\nLabel=B\r\nType=Sub|B\r\nLabel=Again\r\nType=Sub|Main\r\nLabel=Self\r\nType=Sub|A\r\n"
                     "[B]\r\nLabel=x\r\n[C]\r\nLabel=y\r\n",
                     u"A"));
    // Started on A: the menu still begins with the main page.
    ASSERT_NE(frame->m_subPageMenu, nullptr);
    std::vector<std::string> targets;
    for (int k = 0; k < frame->m_menuSections.GetSize(); ++k)
        targets.push_back(Utf8(frame->m_menuSections[k]) + "@" + Utf8(frame->m_menuPaths[k]));
    // B has no Sub entries: its submenu (with its own item, k = 1) goes and a
    // plain item takes its place. The circles A -> Main -> A and A -> A end
    // at the repeated section with plain items.
    EXPECT_EQ(targets, (std::vector<std::string>{"Main@", "B@A|", "B@A|", "Main@A|", "A@A|Main|", "A@A|"}));
    EXPECT_TRUE(frame->m_instructionButton.IsEnabled());
}

TEST_F(SetupNavigation, CyclicMainStartsAndNoSubMeansNoMenu) {
    ASSERT_TRUE(Open("[Main]\r\nLabel=Loop\r\nType=Sub|Main\r\n"));
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Loop"}));
    Close();
    ASSERT_TRUE(Open("[Main]\r\nLabel=Plain\r\n"));
    EXPECT_EQ(frame->m_subPageMenu, nullptr);
    EXPECT_FALSE(frame->m_instructionButton.IsEnabled());
}

// Pages that share their sub-pages would double the menu with every level,
// and a long chain of pages would nest it as deep as the chain: the menu
// stops at a bound, and the pages beyond it are plain items that still lead
// there with their place in the tree.
TEST_F(SetupNavigation, MenuOfSharedAndChainedPagesStaysBounded) {
    auto page = [](int i) { return i ? "P" + std::to_string(i) : std::string("Main"); };
    std::string shared;
    for (int i = 0; i < 14; ++i)
        shared += "[" + page(i) + "]\r\nLabel=a\r\nType=Sub|" + page(i + 1) + "\r\nLabel=b\r\nType=Sub|" + page(i + 1) + "\r\n";
    shared += "[P14]\r\nLabel=end\r\n";
    ASSERT_TRUE(Open(shared));
    EXPECT_LE(frame->m_menuSections.GetSize(), SETUP_MENU_MAX_TARGETS);
    Close();

    std::string chain;
    for (int i = 0; i < 20000; ++i) chain += "[" + page(i) + "]\r\nLabel=Next\r\nType=Sub|" + page(i + 1) + "\r\n";
    ASSERT_TRUE(Open(chain));
    const int last = frame->m_menuSections.GetSize() - 1;
    ASSERT_EQ(last, SETUP_MENU_MAX_DEPTH);
    EXPECT_EQ(Utf8(frame->m_menuSections[last]), page(SETUP_MENU_MAX_DEPTH));
    EXPECT_EQ(Utf8(frame->m_menuPaths[last]), "Main|P1|P2|P3|P4|P5|P6|P7|");
}

TEST_F(SetupNavigation, ReopeningAfterADialogKeepsTheScrollPosition) {
    std::string text = "[Main]\r\n";
    for (int i = 0; i < 40; ++i) text += "Label=Row" + std::to_string(i) + "\r\nType=ShowText\r\n";
    ASSERT_TRUE(Open(text));
    frame->m_pageList.SetTopIndex(10, FALSE);
    CModalDriver driver;
    driver.m_frame = frame->m_hWnd;
    driver.Next([](HWND dialog) { PostMessage(dialog, WM_COMMAND, ID_SETUP_OK, 0); });
    Open(15);
    EXPECT_TRUE(driver.ran);
    EXPECT_EQ(frame->m_pageList.GetTopIndex(), 10);
    EXPECT_EQ(frame->m_pageList.GetCurSel(), 15);
}

}  // namespace
