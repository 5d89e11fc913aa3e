// DlgDeviceButtons.cpp: the device buttons dialog: the action table, the
// offered actions per kind of row and the pair rules applied on OK.
#include "DlgDeviceButtons.h"

#include <algorithm>

#include "ConfigApp.h"
#include "ConfigLanguage.h"
#include "ConfigMessage.h"
#include "ConfigResources.h"
#include "DeviceKeys.h"
#include "DlgNewButton.h"

namespace {

enum { Up, Down, Left, Right, Select, SlideUp, SlideDown, SlideLeft, SlideRight, FirstAppKey };
enum { RowUpDown = 0, RowLeftRight = 2, RowSelect = 4, RowSlideUpDown = 5, RowSlideLeftRight = 7, RowUser = 100 };


const struct {
    LPCTSTR location;
    DWORD defaultAction;
} kFixed[] = {{u"Buttons,Up", 21},       {u"Buttons,Down", 20},      {u"Buttons,Left", 3},
              {u"Buttons,Right", 4},     {u"Buttons,Select", 2},     {u"Buttons,SlideUp", 11},
              {u"Buttons,SlideDown", 12}, {u"Buttons,SlideLeft", 3}, {u"Buttons,SlideRight", 4}};

// The string ids of each action's single and pair name (0: no pair name).
const struct {
    UINT single, pair;
} kActionNames[] = {
    {1017, 1017}, {1019, 1020}, {1018, 0},    {1021, 1031}, {1015, 0},    {1030, 0},    {1032, 0},
    {1024, 0},    {1008, 0},    {1025, 0},    {1036, 0},    {1011, 1012}, {1010, 0},    {1009, 0},
    {1029, 0},    {1013, 0},    {1014, 0},    {1255, 0},    {1089, 1084}, {1096, 1084}, {1038, 1037},
    {1042, 1037}, {1035, 1033}, {1034, 0},    {1028, 1026}, {1027, 0},    {1022, 1023}, {1016, 0},
    {1040, 1039}, {1041, 1039}, {1266, 0},    {1267, 0},    {1283, 0},    {1284, 0},    {1285, 0},
    {1286, 0},    {1302, 0},    {1043, 0},    {1044, 0},    {1045, 0},    {1046, 0},
};

const DWORD kPairActions[] = {0, 20, 28, 3, 11, 22, 24, 1, 26};
const DWORD kKeyActions[] = {0,  9,  2,  1,  3,  4,  22, 23, 11, 12, 10, 15, 36, 20, 21, 28, 29, 7,  14,
                             16, 17, 40, 6,  5,  26, 27, 32, 33, 24, 25, 13, 30, 31, 34, 35, 37, 38, 39};

bool IsPairRow(int row) {
    return row == RowUpDown || row == RowLeftRight || row == RowSlideUpDown || row == RowSlideLeftRight;
}

// The pair rules: the second key follows the first; the up-down pairs of
// volume, quick volume and preamp swap so that the first key raises; nothing
// on the first key is nothing on both.
void ApplyPairRule(CDWordArray& actions, int first, bool swaps) {
    DWORD& a = actions[first];
    DWORD& b = actions[first + 1];
    b = a + 1;
    if (swaps)
        for (DWORD low : {20u, 28u, 18u})
            if (a == low || a == low + 1) {
                a = low + 1;
                b = low;
            }
    if (a == 0) b = 0;
}

}  // namespace

BEGIN_MESSAGE_MAP(CDlgDeviceButtons, CConfigDialog)
    ON_WM_SIZE()
    ON_LBN_SELCHANGE(IDC_BUTTONS_LIST, OnKeySelChange)
    ON_CBN_SELCHANGE(IDC_BUTTONS_ACTION, OnActionSelChange)
    ON_COMMAND(IDC_BUTTONS_ADD, OnAddButton)
    ON_COMMAND(IDC_BUTTONS_REMOVE, OnRemoveButton)
    ON_COMMAND(IDC_BUTTONS_HELP, OnHelpButton)
    ON_COMMAND(IDHELP, OnNothing)
END_MESSAGE_MAP()

CDlgDeviceButtons::CDlgDeviceButtons(CWnd* parent)
    : CConfigDialog(IDD_CONFIG_BUTTONS, parent, {IDC_BUTTONS_ACTION, IDC_BUTTONS_LIST},
                    {IDC_BUTTONS_ADD, IDC_BUTTONS_REMOVE, IDC_BUTTONS_HELP}) {}

CString CDlgDeviceButtons::ActionName(DWORD action, BOOL pair) {
    if (action >= sizeof kActionNames / sizeof kActionNames[0]) {
        CString number;
        number.Format(u"%u", (unsigned)action);
        return number;
    }
    const UINT id = pair && kActionNames[action].pair ? kActionNames[action].pair : kActionNames[action].single;
    return vpconfig::Translate(id);
}

void CDlgDeviceButtons::DoDataExchange(CDataExchange* pDX) {
    CConfigDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_BUTTONS_REMOVE, m_remove);
    DDX_Control(pDX, IDC_BUTTONS_ACTIONLABEL, m_actionLabel);
    DDX_Control(pDX, IDC_BUTTONS_ACTION, m_action);
    DDX_Control(pDX, IDC_BUTTONS_LIST, m_keys);
}

BOOL CDlgDeviceButtons::OnInitDialog() {
    CreateDialogToolbar();
    m_toolbar.Show(TRUE);
    CConfigDialog::OnInitDialog();
    SetWindowText(vpconfig::Translate(31));
    SetDlgItemText(IDC_BUTTONS_ADD, vpconfig::Translate(38));
    SetDlgItemText(IDC_BUTTONS_REMOVE, vpconfig::Translate(39));

    CConfigApp& app = ConfigApp();
    m_actions.RemoveAll();
    for (const auto& fixed : kFixed) m_actions.Add(app.GetDWordValue(fixed.location, fixed.defaultAction));
    for (int k = 1; k <= CONFIG_COUNT_MAX; ++k) {
        const DWORD action = app.GetDWordValue(NumberedLocation(u"Buttons,Button%d", k), (DWORD)-1);
        if (action == (DWORD)-1) break;
        m_actions.Add(action);
    }
    const int users = (int)std::min<DWORD>(app.GetDWordValue(u"Buttons,UserButtonCount", 0), CONFIG_COUNT_MAX);
    for (int i = 1; i <= users; ++i) {
        m_userCodes.Add(app.GetDWordValue(NumberedLocation(u"Buttons,UserBtnCode%d", i), 0));
        m_userLabels.Add(app.GetStringValue(NumberedLocation(u"Buttons,UserBtnLabel%d", i), u"?"));
        m_userActions.Add(app.GetDWordValue(NumberedLocation(u"Buttons,UserBtnAction%d", i), 0));
    }
    m_useAppButtons = app.GetDWordValue(u"Buttons,UseAppButtons", 0) != 0;
    FillKeyList();
    LayoutNow();
    return TRUE;
}

DWORD& CDlgDeviceButtons::ActionOf(int row) {
    return row >= RowUser ? m_userActions[row - RowUser] : m_actions[row];
}

CString CDlgDeviceButtons::KeyName(int row) const {
    switch (row) {
        case RowUpDown: return vpconfig::Translate(1007);
        case RowLeftRight: return vpconfig::Translate(1006);
        case RowSelect: return vpconfig::Translate(3);
        case RowSlideUpDown: return vpconfig::Translate(1048);
        case RowSlideLeftRight: return vpconfig::Translate(1047);
    }
    if (row >= RowUser) return m_userLabels[row - RowUser];
    const int k = row - 8;
    const CString name = DeviceKeyName(k);
    return name.IsEmpty() ? vpconfig::FormatNumber(vpconfig::Translate(2), k) : name;
}

CString CDlgDeviceButtons::RowText(int row) const {
    const DWORD action = row >= RowUser ? m_userActions[row - RowUser] : m_actions[row];
    return KeyName(row) + u": " + ActionName(action, IsPairRow(row));
}

void CDlgDeviceButtons::AddRow(int row, int at) {
    const int index = at < 0 ? m_keys.AddString(RowText(row)) : m_keys.InsertString(at, RowText(row));
    m_keys.SetItemData(index, (DWORD_PTR)row);
}

void CDlgDeviceButtons::FillKeyList() {
    m_keys.ResetContent();
    for (int row : {RowSlideUpDown, RowSlideLeftRight, RowUpDown, RowLeftRight, RowSelect}) AddRow(row);
    if (m_useAppButtons) {
        int last = 1;
        for (int k = 1; k <= 8; ++k)
            if ((m_appKeyExists[k - 1] = DeviceKeyExists(k))) last = k;
        for (int k = 1; k <= last; ++k) {
            if (m_actions.GetSize() <= FirstAppKey - 1 + k) m_actions.Add(8);
            if (m_appKeyExists[k - 1]) AddRow(8 + k);
        }
    }
    for (int u = 0; u < m_userCodes.GetSize(); ++u) AddRow(RowUser + u);
    m_keys.SetCurSel(0);
    ShowActions();
}

void CDlgDeviceButtons::ShowActions() {
    const int index = m_keys.GetCurSel();
    if (index < 0) return;
    const int row = (int)m_keys.GetItemData(index);
    CString label = vpconfig::Translate(1005);
    label.Replace(u"%s", KeyName(row));
    m_actionLabel.SetWindowText(label);
    m_remove.EnableWindow(row >= RowUser);
    m_action.ResetContent();
    const bool pair = IsPairRow(row);
    if (!pair && row != RowSelect) m_action.SetItemData(m_action.AddString(ActionName(8, FALSE)), 8);
    const DWORD* offered = pair ? kPairActions : kKeyActions;
    const size_t count = pair ? std::size(kPairActions) : std::size(kKeyActions);
    for (size_t i = 0; i < count; ++i) m_action.SetItemData(m_action.AddString(ActionName(offered[i], pair)), offered[i]);
    DWORD chosen = ActionOf(row);
    if (pair && (chosen == 21 || chosen == 29)) --chosen;
    m_action.SetCurSel(-1);
    for (int i = 0; i < m_action.GetCount(); ++i)
        if (m_action.GetItemData(i) == chosen) {
            m_action.SetCurSel(i);
            break;
        }
}

void CDlgDeviceButtons::OnKeySelChange() { ShowActions(); }

void CDlgDeviceButtons::OnActionSelChange() {
    const int index = m_keys.GetCurSel(), entry = m_action.GetCurSel();
    if (index < 0 || entry < 0) return;
    const int row = (int)m_keys.GetItemData(index);
    ActionOf(row) = (DWORD)m_action.GetItemData(entry);
    m_keys.DeleteString(index);
    AddRow(row, index);
    m_keys.SetCurSel(index);
}

void CDlgDeviceButtons::OnAddButton() {
    CDlgNewButton dialog(m_userCodes, m_userLabels, this);
    if (dialog.DoModal() != IDOK) return;
    m_userCodes.Add(dialog.m_code);
    m_userLabels.Add(dialog.m_name);
    m_userActions.Add(0);
    AddRow(RowUser + (int)m_userCodes.GetSize() - 1);
    m_keys.SetCurSel(m_keys.GetCount() - 1);
    ShowActions();
}

void CDlgDeviceButtons::OnRemoveButton() {
    const int index = m_keys.GetCurSel();
    if (index < 0) return;
    const int row = (int)m_keys.GetItemData(index);
    if (row < RowUser) return;
    const int u = row - RowUser;
    m_userCodes.RemoveAt(u);
    m_userLabels.RemoveAt(u);
    m_userActions.RemoveAt(u);
    m_keys.DeleteString(index);
    // Later user rows move up by one, so that row numbers stay 100 + index.
    for (int i = 0; i < m_keys.GetCount(); ++i) {
        const int other = (int)m_keys.GetItemData(i);
        if (other > row) m_keys.SetItemData(i, (DWORD_PTR)(other - 1));
    }
    m_keys.SetCurSel(std::max(0, index - 1));
    ShowActions();
}

void CDlgDeviceButtons::OnHelpButton() { vpconfig::ShowMessageById(3002, 3000, m_hWnd, MB_OK); }

void CDlgDeviceButtons::OnOK() {
    ApplyPairRule(m_actions, Up, true);
    ApplyPairRule(m_actions, Left, false);
    ApplyPairRule(m_actions, SlideUp, true);
    ApplyPairRule(m_actions, SlideLeft, false);
    CConfigApp& app = ConfigApp();
    for (int i = 0; i < FirstAppKey; ++i) app.SetDWordValue(kFixed[i].location, m_actions[i]);
    for (int k = 1; k <= (int)m_actions.GetSize() - FirstAppKey; ++k)
        app.SetDWordValue(NumberedLocation(u"Buttons,Button%d", k), m_actions[FirstAppKey - 1 + k]);
    app.SetDWordValue(u"Buttons,UserButtonCount", (DWORD)m_userCodes.GetSize());
    for (int i = 1; i <= m_userCodes.GetSize(); ++i) {
        app.SetDWordValue(NumberedLocation(u"Buttons,UserBtnCode%d", i), m_userCodes[i - 1]);
        app.SetStringValue(NumberedLocation(u"Buttons,UserBtnLabel%d", i), m_userLabels[i - 1]);
        app.SetDWordValue(NumberedLocation(u"Buttons,UserBtnAction%d", i), m_userActions[i - 1]);
    }
    EndDialog(IDOK);
}

void CDlgDeviceButtons::OnSize(UINT nType, int cx, int cy) {
    CConfigDialog::OnSize(nType, cx, cy);
    CWnd* help = GetDlgItem(IDC_BUTTONS_HELP);
    CWnd* add = GetDlgItem(IDC_BUTTONS_ADD);
    if (!m_keys.m_hWnd || !help || !add) return;
    const int m = DialogUnitsX(7), s = cx < 321 ? 1 : 2;
    const CRect helpRect = PlaceOf(help), labelRect = PlaceOf(&m_actionLabel);
    const CRect addRect = PlaceOf(add), removeRect = PlaceOf(&m_remove), listRect = PlaceOf(&m_keys);
    const int helpLeft = cx - m - helpRect.Width(), helpTop = cy - m - helpRect.Height();
    help->MoveWindow(helpLeft, helpTop, helpRect.Width(), helpRect.Height());
    // The combo box's height is its drop-down's.
    const int comboTop = helpTop;
    m_action.MoveWindow(m, comboTop, helpLeft - 2 * s - m, 100 * s);
    const int labelTop = comboTop - s - labelRect.Height();
    m_actionLabel.MoveWindow(m, labelTop, cx - 2 * m, labelRect.Height());
    const int buttonTop = labelTop - 2 * s - addRect.Height();
    add->MoveWindow(addRect.left, buttonTop, addRect.Width(), addRect.Height());
    m_remove.MoveWindow(removeRect.left, buttonTop, removeRect.Width(), removeRect.Height());
    m_keys.MoveWindow(listRect.left, listRect.top, cx - m - listRect.left, buttonTop - 2 * s - listRect.top);
    ShowActions();
}
