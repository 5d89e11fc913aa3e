// DlgExtScreens.cpp: the extended screen switching dialog.
#include "DlgExtScreens.h"

#include <algorithm>

#include "ConfigApp.h"
#include "ConfigLanguage.h"
#include "ConfigResources.h"
#include "VpConfigApi.h"

namespace {


// A list export's names.
CStringArray& ListNames(void (*list)(int32_t*, const char16_t***, uint32_t**), CStringArray& names) {
    int32_t n = 0;
    const char16_t** texts = nullptr;
    uint32_t* values = nullptr;
    list(&n, &texts, &values);
    names.RemoveAll();
    // The texts stay the plug-in's and last only until the next list export, so each is copied
    // into names here. An empty list comes as a count of 0 with null pointers, and the loop never
    // touches them.
    for (int32_t i = 0; i < n; ++i) names.Add(texts[i]);
    return names;
}

}  // namespace

BEGIN_MESSAGE_MAP(CDlgExtScreens, CConfigDialog)
    ON_WM_SIZE()
    ON_LBN_SELCHANGE(IDC_SOURCE_LIST, OnEntrySelChange)
    ON_CBN_SELCHANGE(IDC_SCREENS_SKIN, OnSkinChange)
    ON_CBN_SELCHANGE(IDC_SCREENS_SCREEN, OnScreenChange)
    ON_EN_CHANGE(IDC_SCREENS_LABEL, OnLabelChange)
    ON_COMMAND(IDC_SCREENS_ADD, OnAdd)
    ON_COMMAND(IDC_SCREENS_REMOVE, OnRemove)
    ON_COMMAND(IDC_LIST_UP, OnUp)
    ON_COMMAND(IDC_LIST_DOWN, OnDown)
END_MESSAGE_MAP()

CDlgExtScreens::CDlgExtScreens(CWnd* parent)
    : CConfigDialog(IDD_CONFIG_EXTSCREENS, parent,
                    {IDC_SCREENS_LABEL, IDC_SCREENS_SCREEN, IDC_SCREENS_SKIN, IDC_SOURCE_LIST},
                    {IDC_SCREENS_ADD, IDC_SCREENS_REMOVE, IDC_LIST_DOWN, IDC_LIST_UP}, {IDC_SCREENS_HINT}) {}

void CDlgExtScreens::DoDataExchange(CDataExchange* pDX) {
    CConfigDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SCREENS_SKIN, m_skins);
    DDX_Control(pDX, IDC_SCREENS_SCREEN, m_screens);
    DDX_Control(pDX, IDC_SOURCE_LIST, m_entries);
    DDX_Text(pDX, IDC_SCREENS_LABEL, m_label);
}

BOOL CDlgExtScreens::OnInitDialog() {
    CreateDialogToolbar();
    m_toolbar.Show(TRUE);
    CConfigDialog::OnInitDialog();
    SetWindowText(vpconfig::Translate(IDS_DLG_EXT_SCREENS));
    SetDlgItemText(IDC_LIST_UP, vpconfig::Translate(IDS_UP));
    SetDlgItemText(IDC_LIST_DOWN, vpconfig::Translate(IDS_DOWN));
    SetDlgItemText(IDC_SCREENS_SKINTEXT, vpconfig::Translate(IDS_SKIN) + u":");
    SetDlgItemText(IDC_SCREENS_LABELTEXT, vpconfig::Translate(IDS_SCREEN_LABEL));
    SetDlgItemText(IDC_SCREENS_HINT, vpconfig::Translate(IDS_SCREEN_SWITCH_HINT));

    CConfigApp& app = ConfigApp();
    CStringArray skins;
    ListNames(ListSkins, skins);
    for (int i = 0; i < skins.GetSize(); ++i) m_skins.AddString(skins[i]);
    // The cap is applied while the value is still unsigned: a stored 0xFFFFFFFF becomes
    // CONFIG_COUNT_MAX instead of a negative int.
    const int count = (int)std::min<DWORD>(app.GetDWordValue(u"Skin,Count", 0), CONFIG_COUNT_MAX);
    for (int i = 0; i < count; ++i) {
        // Entry i lives in three places: m_entrySkins[i], m_entryScreens[i] and row i of the list
        // box, which holds the label. Whatever adds, removes or moves an entry must do so in all
        // three, and the list box must stay unsorted, or the rows no longer match the arrays.
        m_entrySkins.Add(app.GetStringValue(NumberedLocation(u"Skin,Skin%d", i), u"Night"));
        m_entryScreens.Add(app.GetDWordValue(NumberedLocation(u"Skin,Screen%d", i), 1));
        m_entries.AddString(app.GetStringValue(NumberedLocation(u"Skin,Label%d", i), u"Night"));
    }
    if (count > 0) {
        m_entries.SetCurSel(0);
        ShowEntry();
    } else {
        // A first entry from the current skin and screen.
        m_entrySkins.Add(u"");
        // The row and both array slots must exist, with the row selected, before the handlers
        // below run: FillScreens writes m_entrySkins[row] and OnScreenChange writes
        // m_entryScreens[row].
        m_entryScreens.Add(0);
        m_entries.AddString(u"");
        m_entries.SetCurSel(0);
        m_skins.SetCurSel(m_skins.FindString(-1, app.GetStringValue(u"Skin,Skin", u"Night")));
        // Selecting in code sends no change notification, so the handlers are called by hand.
        OnSkinChange();
        // OnSkinChange leaves the first screen chosen, so the stored one is selected after it.
        // Screens count from 1 and combo rows from 0: a stored 3 selects row 2, and OnScreenChange
        // stores 2 + 1 = 3 and builds the label.
        m_screens.SetCurSel((int)app.GetDWordValue(u"Skin,Screen", 1) - 1);
        OnScreenChange();
    }
    LayoutNow();
    return TRUE;
}

// Brings the combo boxes and the label in line with the selected row, or disables them when no row
// is selected. Called whenever the selection moves to another entry.
void CDlgExtScreens::ShowEntry() {
    UpdateData(TRUE);
    const int row = m_entries.GetCurSel();
    const BOOL selected = row >= 0;
    m_skins.EnableWindow(selected);
    m_screens.EnableWindow(selected);
    GetDlgItem(IDC_SCREENS_LABEL)->EnableWindow(selected);
    if (selected) {
        m_skins.SetCurSel(m_skins.FindStringExact(-1, m_entrySkins[row]));
        // FillScreens rebuilds the screen list for the skin just selected and chooses its first
        // screen, so the entry's own screen can only be selected afterwards.
        FillScreens();
        m_screens.SetCurSel((int)m_entryScreens[row] - 1);
        m_entries.GetText(row, m_label);
    } else {
        // With no entry left, the first skin and its first screen are still chosen, which gives
        // OnAdd something to build a new entry from.
        if (m_skins.GetCount() > 0) m_skins.SetCurSel(0);
        FillScreens();
        m_label.Empty();
    }
    UpdateData(FALSE);
}

// ListScreens takes no skin argument, so the chosen skin is put into Skin,Skin for the length of
// that call and the pending value is then restored.
void CDlgExtScreens::FillScreens() {
    CString skin;
    if (m_skins.GetCurSel() >= 0) m_skins.GetLBText(m_skins.GetCurSel(), skin);
    // Browsing skins changes no value: Skin,Skin is put back as it was.
    CConfigApp& app = ConfigApp();
    CMapStringToString& pending = app.m_store.m_pendingStrings;
    // The pending map is keyed by the resolved location. The lookup has to come before
    // SetStringValue, which would hide whether a value was already pending.
    const CString key = app.m_store.Resolve(u"Skin,Skin").text;
    CString earlier;
    const BOOL hadEarlier = pending.Lookup(key, earlier);
    app.SetStringValue(u"Skin,Skin", skin);
    int32_t n = 0;
    const char16_t** names = nullptr;
    uint32_t* values = nullptr;
    ListScreens(&n, &names, &values);
    // With no earlier pending value the key is removed altogether; leaving it would turn mere
    // browsing into a change.
    if (hadEarlier)
        pending.SetAt(key, earlier);
    else
        pending.RemoveKey(key);
    m_screens.ResetContent();
    for (int32_t i = 0; i < n; ++i) m_screens.SetItemData(m_screens.AddString(names[i]), values[i]);
    m_screens.SetCurSel(0);
    const int row = m_entries.GetCurSel();
    // Stores the chosen skin in the selected entry too, which is why OnSkinChange has no store of
    // its own.
    if (row >= 0) m_entrySkins[row] = skin;
}

// A list box cannot change a row's text in place, so the row is deleted and inserted again.
// Deleting drops the selection, hence the SetCurSel; the two arrays are not touched.
void CDlgExtScreens::SetRow(int row, const CString& text) {
    m_entries.DeleteString(row);
    m_entries.InsertString(row, text);
    m_entries.SetCurSel(row);
}

void CDlgExtScreens::OnSkinChange() {
    FillScreens();
    OnScreenChange();
}

void CDlgExtScreens::OnScreenChange() {
    const int row = m_entries.GetCurSel();
    if (row < 0) return;
    UpdateData(TRUE);
    CString screen, skin;
    if (m_screens.GetCurSel() >= 0) m_screens.GetLBText(m_screens.GetCurSel(), screen);
    if (m_skins.GetCurSel() >= 0) m_skins.GetLBText(m_skins.GetCurSel(), skin);
    // Choosing a skin or screen replaces the label, even a typed one: screen "Main" of skin
    // "Night" gives "Main (Night)".
    m_label = screen + u" (" + skin + u")";
    // Without a selection GetCurSel is -1, which stores 0; ShowEntry turns 0 back into -1, no
    // selection.
    m_entryScreens[row] = (DWORD)(m_screens.GetCurSel() + 1);
    SetRow(row, m_label);
    UpdateData(FALSE);
}

void CDlgExtScreens::OnLabelChange() {
    const int row = m_entries.GetCurSel();
    if (row < 0) return;
    UpdateData(TRUE);
    // Only the row shows "?", so that it does not look blank; m_label and the edit box stay empty.
    SetRow(row, m_label.IsEmpty() ? CString(u"?") : m_label);
}

// Appends a copy of what the controls show; the user then edits the new, selected row.
void CDlgExtScreens::OnAdd() {
    UpdateData(TRUE);
    CString skin;
    if (m_skins.GetCurSel() >= 0) m_skins.GetLBText(m_skins.GetCurSel(), skin);
    m_entrySkins.Add(skin);
    m_entryScreens.Add((DWORD)(m_screens.GetCurSel() + 1));
    m_entries.SetCurSel(m_entries.AddString(m_label));
    ShowEntry();
}

void CDlgExtScreens::OnRemove() {
    const int row = m_entries.GetCurSel();
    if (row < 0) return;
    m_entrySkins.RemoveAt(row);
    m_entryScreens.RemoveAt(row);
    m_entries.DeleteString(row);
    // Selects the entry that moved up, or the new last one: removing row 2 of 3 gives min(2, 1) =
    // 1. Removing the only row gives -1, and ShowEntry disables the controls.
    m_entries.SetCurSel(std::min(row, m_entries.GetCount() - 1));
    ShowEntry();
}

void CDlgExtScreens::MoveEntry(int step) {
    const int row = m_entries.GetCurSel(), other = row + step;
    // Moving the first row up or the last row down does nothing.
    if (row < 0 || other < 0 || other >= m_entries.GetCount()) return;
    CString text, otherText;
    m_entries.GetText(row, text);
    m_entries.GetText(other, otherText);
    std::swap(m_entrySkins[row], m_entrySkins[other]);
    std::swap(m_entryScreens[row], m_entryScreens[other]);
    SetRow(row, otherText);
    // This call comes last so that the selection follows the moved entry. The combo boxes and
    // label already show that entry and need no refresh.
    SetRow(other, text);
}

void CDlgExtScreens::OnOK() {
    UpdateData(TRUE);
    CConfigApp& app = ConfigApp();
    const int count = m_entries.GetCount();
    // Numbered values beyond the new count are not removed; loading reads no further than
    // Skin,Count.
    app.SetDWordValue(u"Skin,Count", (DWORD)count);
    for (int i = 0; i < count; ++i) {
        CString label;
        m_entries.GetText(i, label);
        // A row shown as "?" for an emptied label keeps the empty label.
        if (i == m_entries.GetCurSel() && m_label.IsEmpty()) label.Empty();
        app.SetStringValue(NumberedLocation(u"Skin,Label%d", i), label);
        app.SetStringValue(NumberedLocation(u"Skin,Skin%d", i), m_entrySkins[i]);
        app.SetDWordValue(NumberedLocation(u"Skin,Screen%d", i), m_entryScreens[i]);
    }
    if (count > 0) {
        // The first entry also becomes the current skin and screen. An empty list leaves both as
        // they were.
        app.SetStringValue(u"Skin,Skin", m_entrySkins[0]);
        app.SetDWordValue(u"Skin,Screen", m_entryScreens[0]);
    }
    EndDialog(IDOK);
}

void CDlgExtScreens::OnSize(UINT nType, int cx, int cy) {
    CConfigDialog::OnSize(nType, cx, cy);
    CWnd* labelText = GetDlgItem(IDC_SCREENS_LABELTEXT);
    CWnd* label = GetDlgItem(IDC_SCREENS_LABEL);
    CWnd* hint = GetDlgItem(IDC_SCREENS_HINT);
    // A size message can arrive before the controls exist or are bound.
    if (!labelText || !label || !hint || !m_entries.m_hWnd) return;
    const int m = DialogUnitsX(4), s = cx < 321 ? 1 : 2;
    const int b = UpDownButtonWidth(s);

    const CRect labelTextRect = PlaceOf(labelText), skinRect = PlaceOf(&m_skins), screenRect = PlaceOf(&m_screens);
    const CRect labelRect = PlaceOf(label), hintRect = PlaceOf(hint);
    // The two combo boxes share the space between the label text and the right margin. With cx
    // 240, m 8 and left 60, middle is 146: the skins take 60 to 146, the screens 147 to 232.
    const int left = labelTextRect.right + s, middle = (left + cx - m) / 2;
    m_skins.MoveWindow(left, skinRect.top, middle - left, skinRect.Height());
    m_screens.MoveWindow(middle + 1, screenRect.top, cx - m - middle - 1, screenRect.Height());
    label->MoveWindow(left, labelRect.top, cx - m - left, labelRect.Height());
    // A narrow client gets a taller hint: 240 wide (s = 1) gives 42, 320 wide gives 28.
    const int hintHeight = cx < 320 * s ? 42 : 28;
    const int hintTop = cy - m - hintHeight;
    hint->MoveWindow(hintRect.left, hintTop, cx - m - hintRect.left, hintHeight);
    const int listTop = labelRect.bottom + 3 * s;
    // The list leaves a column of width b for the buttons, 2 * s away from it, and ends just above
    // the hint.
    m_entries.MoveWindow(m, listTop, cx - m - 2 * s - b - m, hintTop - 1 - listTop);
    CWnd* down = GetDlgItem(IDC_LIST_DOWN);
    const int buttonHeight = PlaceOf(down).Height();
    int top = listTop;
    for (int id : {IDC_SCREENS_ADD, IDC_LIST_UP, IDC_LIST_DOWN, IDC_SCREENS_REMOVE}) {
        GetDlgItem(id)->MoveWindow(cx - m - b, top, b, buttonHeight);
        top += buttonHeight + 2 * s;
    }
}
