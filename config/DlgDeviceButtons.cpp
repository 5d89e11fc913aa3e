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

// Edits which action each input of the player triggers and writes the assignments to the settings
// on OK. m_actions holds the nine fixed inputs at 0 to 8, in the order of this enum and of kFixed,
// and the application keys from FirstAppKey on; three parallel arrays hold the user's buttons.
// OnInitDialog loads the arrays, FillKeyList turns them into rows that carry their row number as
// item data, and ShowActions offers the actions for the selected row. A pair row edits its first
// key alone; the second gets its action in OnOK, through ApplyPairRule, before anything is stored.
enum { Up, Down, Left, Right, Select, SlideUp, SlideDown, SlideLeft, SlideRight, FirstAppKey };
// Below RowUser a row number is also the index in m_actions; for a pair it is the index of the
// first key, so RowSlideUpDown equals SlideUp. The application keys take rows 9 to 16, well below
// the user rows.
enum { RowUpDown = 0, RowLeftRight = 2, RowSelect = 4, RowSlideUpDown = 5, RowSlideLeftRight = 7, RowUser = 100 };


// The position in this table is the index in m_actions, so its order must match the enum above.
// The defaults already obey the pair rules: Up has 21 and Down 20.
const struct {
    LPCTSTR location;
    DWORD defaultAction;
} kFixed[] = {{u"Buttons,Up", 21},       {u"Buttons,Down", 20},      {u"Buttons,Left", 3},
              {u"Buttons,Right", 4},     {u"Buttons,Select", 2},     {u"Buttons,SlideUp", 11},
              {u"Buttons,SlideDown", 12}, {u"Buttons,SlideLeft", 3}, {u"Buttons,SlideRight", 4}};

// The string ids of each action's single and pair name (0: no pair name).
const struct {
    // An action's number is its position in this table and is what the settings store, so an entry
    // inserted in the middle would change the meaning of saved assignments.
    UINT single, pair;
} kActionNames[] = {
    {IDS_BTN_SEL_LOCKED, IDS_BTN_SEL_LOCKED},
    {IDS_BTN_SEL_STOP, IDS_BTN_SEL_STOP_PLAY_PAUSE},
    {IDS_BTN_SEL_PLAY_PAUSE, 0},
    {IDS_BTN_SEL_PREV_TRACK, IDS_BTN_SEL_SKIP_TRACK},
    {IDS_BTN_SEL_NEXT_TRACK, 0},
    {IDS_BTN_SEL_PLAY_SHUFFLED, 0},
    {IDS_BTN_SEL_PLAY_ALL, 0},
    {IDS_BTN_SEL_REPEAT, 0},
    {IDS_BTN_SEL_DEFAULT, 0},
    {IDS_BTN_SEL_SCREEN_TOGGLE, 0},
    {IDS_BTN_SEL_SWITCH_SKIP_MODE, 0},
    {IDS_BTN_SEL_PREV_LIST, IDS_BTN_SEL_SKIP_LIST},
    {IDS_BTN_SEL_NEXT_LIST, 0},
    {IDS_BTN_SEL_SWITCH_CHANGER, 0},
    {IDS_BTN_SEL_SHUFFLE, 0},
    {IDS_BTN_SEL_OPEN, 0},
    {IDS_BTN_SEL_PRESET, 0},
    {IDS_BTN_SEL_ADD_BOOKMARK, 0},
    {IDS_BTN_SEL_PREAMP_DOWN, IDS_BTN_SEL_PREAMP},
    {IDS_BTN_SEL_PREAMP_UP, IDS_BTN_SEL_PREAMP},
    {IDS_BTN_SEL_VOLUME_DOWN, IDS_BTN_SEL_VOLUME},
    {IDS_BTN_SEL_VOLUME_UP, IDS_BTN_SEL_VOLUME},
    {IDS_BTN_SEL_REWIND, IDS_BTN_SEL_SPOOL},
    {IDS_BTN_SEL_FAST_FWD, 0},
    {IDS_BTN_SEL_PREV_LIST_ENTRY, IDS_BTN_SEL_SKIP_LIST_ENTRY},
    {IDS_BTN_SEL_NEXT_LIST_ENTRY, 0},
    {IDS_BTN_SEL_PREV_SCREEN, IDS_BTN_SEL_SKIP_SCREEN},
    {IDS_BTN_SEL_NEXT_SCREEN, 0},
    {IDS_BTN_SEL_VOLUME_QUICK_DOWN, IDS_BTN_SEL_VOLUME_QUICK},
    {IDS_BTN_SEL_VOLUME_QUICK_UP, IDS_BTN_SEL_VOLUME_QUICK},
    {IDS_BTN_SEL_ROTATE_LEFT, 0},
    {IDS_BTN_SEL_ROTATE_RIGHT, 0},
    {IDS_BTN_SEL_SKIN_SELECTION, 0},
    {IDS_BTN_SEL_SWITCH_SKIN, 0},
    {IDS_BTN_SEL_EXIT, 0},
    {IDS_BTN_SEL_MINIMIZE, 0},
    {IDS_BTN_SEL_DELETE_FILE, 0},
    {IDS_BTN_SEL_POWER_OFF, 0},
    {IDS_BTN_SEL_MAIN_MENU, 0},
    {IDS_BTN_SEL_PLAY_MENU, 0},
    {IDS_BTN_SEL_ADD_BOOKMARK_NO_DLG, 0},
};

// Each entry is the lower action of its pair and stands for both keys: 3 gives 3 and 4. Entry 0
// stands for 0 on both.
const DWORD kPairActions[] = {0, 20, 28, 3, 11, 22, 24, 1, 26};
// The order here is the order in which ShowActions adds the entries. Action 8 is left out because
// ShowActions adds it itself, for application keys and user buttons.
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
    // The plain rule comes first and the swap corrects it. With swaps, a first key of 20 gives 20
    // and 21, then 21 and 20; a stored 21 gives 21 and 22, then again 21 and 20, so repeating the
    // rule changes nothing.
    b = a + 1;
    if (swaps)
        for (DWORD low : {20u, 28u, 18u})
            if (a == low || a == low + 1) {
                a = low + 1;
                b = low;
            }
    // Without this, 0 on the first key would leave action 1 on the second.
    if (a == 0) b = 0;
}

}  // namespace

// IDHELP is mapped to an empty handler, so the command ends here instead of going on to the base
// class.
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

// Numbers past the table are shown as digits, so an unknown stored action still has a text. A pair
// row whose action has no pair name falls back to the single one. Actions 20 and 21 share a pair
// name, so the volume pair reads the same whichever of them the first key holds.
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
    SetWindowText(vpconfig::Translate(IDS_DLG_DEVICE_BUTTONS));
    SetDlgItemText(IDC_BUTTONS_ADD, vpconfig::Translate(IDS_ADD_OWN_BUTTON));
    SetDlgItemText(IDC_BUTTONS_REMOVE, vpconfig::Translate(IDS_REMOVE_BUTTON));

    CConfigApp& app = ConfigApp();
    m_actions.RemoveAll();
    for (const auto& fixed : kFixed) m_actions.Add(app.GetDWordValue(fixed.location, fixed.defaultAction));
    // Reading stops at the first missing number, with -1 as the mark for missing, so the
    // application keys stay contiguous from index 9. With Button1 and Button3 stored but no
    // Button2, only Button1 is read.
    for (int k = 1; k <= CONFIG_COUNT_MAX; ++k) {
        const DWORD action = app.GetDWordValue(NumberedLocation(u"Buttons,Button%d", k), (DWORD)-1);
        if (action == (DWORD)-1) break;
        m_actions.Add(action);
    }
    // The limit is applied while the count is still unsigned; a huge stored value would otherwise
    // turn negative in the cast.
    const int users = (int)std::min<DWORD>(app.GetDWordValue(u"Buttons,UserButtonCount", 0), CONFIG_COUNT_MAX);
    for (int i = 1; i <= users; ++i) {
        m_userCodes.Add(app.GetDWordValue(NumberedLocation(u"Buttons,UserBtnCode%d", i), 0));
        m_userLabels.Add(app.GetStringValue(NumberedLocation(u"Buttons,UserBtnLabel%d", i), u"?"));
        m_userActions.Add(app.GetDWordValue(NumberedLocation(u"Buttons,UserBtnAction%d", i), 0));
    }
    m_useAppButtons = app.GetDWordValue(u"Buttons,UseAppButtons", 0) != 0;
    // The rows are built from the arrays, so this has to follow all the loading above.
    FillKeyList();
    LayoutNow();
    return TRUE;
}

// The reference points into one of the arrays, so use it before anything is added to or removed
// from them.
DWORD& CDlgDeviceButtons::ActionOf(int row) {
    return row >= RowUser ? m_userActions[row - RowUser] : m_actions[row];
}

CString CDlgDeviceButtons::KeyName(int row) const {
    switch (row) {
        case RowUpDown: return vpconfig::Translate(IDS_UP_DOWN_BUTTONS);
        case RowLeftRight: return vpconfig::Translate(IDS_LEFT_RIGHT_BUTTONS);
        case RowSelect: return vpconfig::Translate(IDS_ACTION_BUTTON);
        case RowSlideUpDown: return vpconfig::Translate(IDS_SLIDE_UP_DOWN);
        case RowSlideLeftRight: return vpconfig::Translate(IDS_SLIDE_LEFT_RIGHT);
    }
    if (row >= RowUser) return m_userLabels[row - RowUser];
    // Application key k has row 8 + k, so row 9 is key 1. A key to which the shell gives no name
    // is shown by its number.
    const int k = row - 8;
    const CString name = DeviceKeyName(k);
    return name.IsEmpty() ? vpconfig::FormatNumber(vpconfig::Translate(IDS_APP_BUTTON), k) : name;
}

CString CDlgDeviceButtons::RowText(int row) const {
    // For a pair row this is the first key's action, which stands for both.
    const DWORD action = row >= RowUser ? m_userActions[row - RowUser] : m_actions[row];
    return KeyName(row) + u": " + ActionName(action, IsPairRow(row));
}

void CDlgDeviceButtons::AddRow(int row, int at) {
    // The index is taken from the list box's answer, since the row number must be attached to the
    // row just added, wherever that landed.
    const int index = at < 0 ? m_keys.AddString(RowText(row)) : m_keys.InsertString(at, RowText(row));
    m_keys.SetItemData(index, (DWORD_PTR)row);
}

void CDlgDeviceButtons::FillKeyList() {
    m_keys.ResetContent();
    for (int row : {RowSlideUpDown, RowSlideLeftRight, RowUpDown, RowLeftRight, RowSelect}) AddRow(row);
    if (m_useAppButtons) {
        // The slots are filled up to the last existing key, gaps included, so that key k stays at
        // index 8 + k and OnOK stores an unbroken series. If keys 1 and 3 exist and nothing is
        // stored, indexes 9 to 11 get action 8, but only rows 9 and 11 are listed.
        int last = 1;
        for (int k = 1; k <= 8; ++k)
            if ((m_appKeyExists[k - 1] = DeviceKeyExists(k))) last = k;
        for (int k = 1; k <= last; ++k) {
            // One Add per pass is enough: m_actions starts with at least nine entries, so at key k
            // it is at most one short.
            if (m_actions.GetSize() <= FirstAppKey - 1 + k) m_actions.Add(8);
            if (m_appKeyExists[k - 1]) AddRow(8 + k);
        }
    }
    for (int u = 0; u < m_userCodes.GetSize(); ++u) AddRow(RowUser + u);
    m_keys.SetCurSel(0);
    // Setting the selection from code sends no change notification, so the action box has to be
    // filled by hand.
    ShowActions();
}

void CDlgDeviceButtons::ShowActions() {
    const int index = m_keys.GetCurSel();
    if (index < 0) return;
    const int row = (int)m_keys.GetItemData(index);
    CString label = vpconfig::Translate(IDS_BTN_ACTION_LABEL);
    label.Replace(u"%s", KeyName(row));
    m_actionLabel.SetWindowText(label);
    m_remove.EnableWindow(row >= RowUser);
    m_action.ResetContent();
    const bool pair = IsPairRow(row);
    // Action 8 is offered first for application keys and user buttons, but not for the pairs or
    // the action key.
    if (!pair && row != RowSelect) m_action.SetItemData(m_action.AddString(ActionName(8, FALSE)), 8);
    const DWORD* offered = pair ? kPairActions : kKeyActions;
    const size_t count = pair ? std::size(kPairActions) : std::size(kKeyActions);
    // The action number travels as item data because the position in the box says nothing about
    // it.
    for (size_t i = 0; i < count; ++i) m_action.SetItemData(m_action.AddString(ActionName(offered[i], pair)), offered[i]);
    DWORD chosen = ActionOf(row);
    // The pair list holds only the lower number, while the swap in ApplyPairRule leaves the higher
    // one on the first key. A stored 21 therefore has to look for 20.
    if (pair && (chosen == 21 || chosen == 29)) --chosen;
    // An action that is not offered for this row leaves the box without a selection; the stored
    // value stays until the user picks another.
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
    // A list box row's text cannot be changed in place, so the row is removed and inserted again
    // at the same index with its new text. AddRow also restores its row number.
    m_keys.DeleteString(index);
    AddRow(row, index);
    m_keys.SetCurSel(index);
}

void CDlgDeviceButtons::OnAddButton() {
    // The application keys that have a row in the list, by that row's name.
    CStringArray listed;
    // Position k - 1 stands for key k; a key without a row gets an empty string, so the positions
    // do not shift.
    for (int k = 1; k <= 8; ++k) listed.Add(m_useAppButtons && m_appKeyExists[k - 1] ? KeyName(8 + k) : CString());
    CDlgNewButton dialog(m_userCodes, m_userLabels, listed, this);
    if (dialog.DoModal() != IDOK) return;
    // The code, label and action arrays grow together, because one index serves all three. A new
    // button starts with action 0.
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
    // Only user buttons can be removed; ShowActions also disables the button for the other rows.
    if (row < RowUser) return;
    const int u = row - RowUser;
    m_userCodes.RemoveAt(u);
    m_userLabels.RemoveAt(u);
    m_userActions.RemoveAt(u);
    m_keys.DeleteString(index);
    // Later user rows move up by one, so that row numbers stay 100 + index.
    for (int i = 0; i < m_keys.GetCount(); ++i) {
        const int other = (int)m_keys.GetItemData(i);
        // After removing row 101 of 100, 101 and 102, the last becomes 101, matching its new index
        // 1 in the arrays.
        if (other > row) m_keys.SetItemData(i, (DWORD_PTR)(other - 1));
    }
    m_keys.SetCurSel(std::max(0, index - 1));
    ShowActions();
}

void CDlgDeviceButtons::OnHelpButton() {
    vpconfig::ShowMessageById(IDS_HELP_BUTTON_ACTIONS, IDS_HELP_TITLE, m_hWnd, MB_OK);
}

void CDlgDeviceButtons::OnOK() {
    // The rules run before anything is stored, since the second keys still hold their old actions.
    // Only the vertical pairs swap: a Left/Right pair on volume keeps 20 on Left and 21 on Right.
    ApplyPairRule(m_actions, Up, true);
    ApplyPairRule(m_actions, Left, false);
    ApplyPairRule(m_actions, SlideUp, true);
    ApplyPairRule(m_actions, SlideLeft, false);
    CConfigApp& app = ConfigApp();
    for (int i = 0; i < FirstAppKey; ++i) app.SetDWordValue(kFixed[i].location, m_actions[i]);
    for (int k = 1; k <= (int)m_actions.GetSize() - FirstAppKey; ++k)
        app.SetDWordValue(NumberedLocation(u"Buttons,Button%d", k), m_actions[FirstAppKey - 1 + k]);
    // Values numbered above the new count are not cleared here; OnInitDialog reads no further than
    // the count.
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
    // The layout is worked out from the bottom up: help button and action box, then the label,
    // then the add and remove buttons. The key list gets the height that remains.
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
    // Refilling the box loses no choice, because OnActionSelChange has already put it in the
    // arrays.
    ShowActions();
}
