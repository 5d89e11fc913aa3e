// AfxPropertySheetTest.cpp: a property sheet starting on its second page,
// switching pages by tab taps and by call (a page may refuse to leave),
// pages made on first use with their data exchange, OK applying every page
// that was made, and Cancel resetting them.
#include <string>
#include <utility>
#include <vector>

#include "AfxTestSupport.h"

namespace {

enum { IDD_PAGE_A = 201, IDD_PAGE_B = 202, IDC_A_TEXT = 2001, IDC_B_CHECK = 2002 };
const UINT WM_SCRIPT = WM_APP + 30;

const vell::DialogItemTemplate kPageAItems[] = {
    {u"TestEdit", IDC_A_TEXT, u"", WS_VISIBLE | WS_TABSTOP, 0, 4, 4, 100, 12},
};
const vell::DialogItemTemplate kPageBItems[] = {
    {u"TestCheck", IDC_B_CHECK, u"Use it", WS_VISIBLE | WS_TABSTOP, 0, 4, 4, 100, 10},
};
const vell::DialogTemplate kDialogs[] = {
    {IDD_PAGE_A, u"Alpha", WS_CHILD, 0, 0, 0, 150, 100, 8, u"Tahoma", kPageAItems, 1},
    {IDD_PAGE_B, u"Beta", WS_CHILD, 0, 0, 0, 150, 100, 8, u"Tahoma", kPageBItems, 1},
};
const vell::ModuleResources kResources = {kDialogs, 2, nullptr, 0, nullptr, 0, nullptr, 0};
vell::ResourceRegistration g_resources(&kResources);

std::vector<std::string> g_events;

// A page that records its activation and its closing as "<name>:set",
// ":kill", ":ok" and ":cancel"; it refuses to be left while m_refuseLeave.
class CLoggedPage : public CPropertyPage {
public:
    CLoggedPage(UINT id, std::string name) : CPropertyPage(id), m_name(std::move(name)) {}
    BOOL m_refuseLeave = FALSE;
    BOOL OnSetActive() override {
        g_events.push_back(m_name + ":set");
        return CPropertyPage::OnSetActive();
    }
    BOOL OnKillActive() override {
        g_events.push_back(m_name + ":kill");
        return m_refuseLeave ? FALSE : CPropertyPage::OnKillActive();
    }
    void OnOK() override { g_events.push_back(m_name + ":ok"); }
    void OnCancel() override { g_events.push_back(m_name + ":cancel"); }

private:
    std::string m_name;
};

class CPageA : public CLoggedPage {
public:
    CPageA() : CLoggedPage(IDD_PAGE_A, "A") {}
    CString m_text = u"alpha";
    void DoDataExchange(CDataExchange* pDX) override { DDX_Text(pDX, IDC_A_TEXT, m_text); }
};

class CPageB : public CLoggedPage {
public:
    CPageB() : CLoggedPage(IDD_PAGE_B, "B") {}
    int m_check = BST_CHECKED;
    void DoDataExchange(CDataExchange* pDX) override { DDX_Check(pDX, IDC_B_CHECK, m_check); }
};

// The script runs inside the sheet's loop, one step per posted message.
class CTestSheet : public CPropertySheet {
public:
    CTestSheet() : CPropertySheet(u"Settings", nullptr, 1) {
        AddPage(&a);
        AddPage(&b);
    }
    CPageA a;
    CPageB b;
    int step = 0;
    bool cancelAtEnd = false;
    std::vector<int> activeAt;
    bool pageAMadeAtStart = true;
    CString tabText;
    BOOL refusedSwitch = TRUE;

    BOOL OnInitDialog() override {
        BOOL r = CPropertySheet::OnInitDialog();
        SetPageTitle(0, u"First");
        PostMessage(WM_SCRIPT);
        return r;
    }
    void TapTab(int page) {
        CRect r = GetTabRect(page);
        ClientToScreen(&r);
        vell::test::Tap(r.CenterPoint().x, r.CenterPoint().y);
    }
    LRESULT OnScript(WPARAM, LPARAM) {
        activeAt.push_back(GetActiveIndex());
        switch (step++) {
        case 0:
            // Started on page B; A is not made yet.
            pageAMadeAtStart = a.m_hWnd != nullptr;
            tabText = GetPageTitle(0);
            b.CheckDlgButton(IDC_B_CHECK, BST_UNCHECKED);
            TapTab(0);  // pen input reaches the sheet through the loop
            SetTimer(9, 1);  // input comes after posted messages: go on once it is handled
            return 0;
        case 1:
            // On A: its exchange filled the field; type, then A refuses to leave.
            a.SetDlgItemText(IDC_A_TEXT, u"typed");
            a.m_refuseLeave = TRUE;
            refusedSwitch = SetActivePage(1);
            a.m_refuseLeave = FALSE;
            break;
        case 2:
            SetActivePage(&b);
            break;
        default:
            PostMessage(WM_COMMAND, cancelAtEnd ? IDCANCEL : IDOK);
            return 0;
        }
        PostMessage(WM_SCRIPT);
        return 0;
    }
    void OnTimer(UINT_PTR id) {
        KillTimer(id);
        PostMessage(WM_SCRIPT);
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CTestSheet, CPropertySheet)
    ON_MESSAGE(WM_SCRIPT, OnScript)
    ON_WM_TIMER()
END_MESSAGE_MAP()

class AfxPropertySheetTest : public afxtest::AfxTest {
protected:
    void SetUp() override {
        AfxTest::SetUp();
        g_events.clear();
    }
};

TEST_F(AfxPropertySheetTest, PagesSwitchByTabAndByCallAndOkAppliesEveryMadePage) {
    CTestSheet sheet;
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_FALSE(sheet.pageAMadeAtStart);
    EXPECT_EQ(sheet.tabText, CString(u"First"));
    EXPECT_EQ(sheet.activeAt, (std::vector<int>{1, 0, 0, 1}));
    EXPECT_FALSE(sheet.refusedSwitch);
    EXPECT_EQ(g_events, (std::vector<std::string>{"B:set",                       // start page
                                                  "B:kill", "A:set",             // tab tap
                                                  "A:kill",                      // refused
                                                  "A:kill", "B:set",             // by call
                                                  "B:kill", "A:ok", "B:ok"}));   // OK
    EXPECT_EQ(sheet.a.m_text, CString(u"typed"));
    EXPECT_EQ(sheet.b.m_check, BST_UNCHECKED);
}

TEST_F(AfxPropertySheetTest, CancelResetsTheMadePagesAndKeepsNothing) {
    CTestSheet sheet;
    sheet.cancelAtEnd = true;
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    std::vector<std::string> tail(g_events.end() - 2, g_events.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"A:cancel", "B:cancel"}));
    // Cancel undoes nothing: the exchanges of pages that were left stay.
    EXPECT_EQ(sheet.a.m_text, CString(u"typed"));
    EXPECT_EQ(sheet.b.m_check, BST_UNCHECKED);
}

}  // namespace
