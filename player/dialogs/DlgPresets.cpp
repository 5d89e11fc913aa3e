// DlgPresets.cpp: the presets manager's rows, indexes and saving.
#include "dialogs/DlgPresets.h"

#include <algorithm>

#include "skincontrols/DlgMessage.h"
#include "skindialogs/DialogConventions.h"
#include "skindialogs/DialogHelpers.h"
#include "skincontrols/SkinHostWnd.h"
#include "dialogs/SheetEffects.h"
#include "resources/ManagerTemplates.h"
#include "resources/TextIds.h"
#include "text/TextFile.h"
#include "text/Translate.h"
#include "VellPlayerApp.h"

// Edits working copies of the application's effect presets. m_names, m_presets and the list rows
// run in parallel by index, so each operation that adds, removes or swaps an entry does it in all
// three, and m_startIndex and m_currentIndex are adjusted to follow their presets. The
// application's table stays as it was until OnOK, which checks the names, hands over both arrays
// and stores the start index. The live sound is different: the effects sheet is given the host as
// well, so OnCancel has to restore it from m_liveAtOpen.
IMPLEMENT_DYNAMIC(CDlgPresets, CListEditorDialog)

BEGIN_MESSAGE_MAP(CDlgPresets, CListEditorDialog)
    ON_WM_SIZE()
    ON_LBN_SELCHANGE(IDC_MANAGER_LIST, OnSelChange)
    ON_EN_CHANGE(IDC_MANAGER_NAME, OnNameChange)
    ON_COMMAND(IDC_MANAGER_ADD, OnAdd)
    ON_COMMAND(IDC_MANAGER_REMOVE, OnRemove)
    ON_COMMAND(IDC_MANAGER_UP, OnUp)
    ON_COMMAND(IDC_MANAGER_DOWN, OnDown)
    ON_BN_CLICKED(IDC_PRESETS_STARTUP, OnStartupClicked)
    ON_BN_CLICKED(IDC_PRESETS_EQUALIZER, OnEqualizer)
    ON_BN_CLICKED(IDC_PRESETS_EFFECTS, OnEffects)
    ON_COMMAND(ID_MANAGER_HELP, OnHelp)
END_MESSAGE_MAP()

namespace {

EffectPreset* At(const CPtrArray& presets, int i) { return static_cast<EffectPreset*>(presets[i]); }

}  // namespace

CDlgPresets::CDlgPresets(IEffectHost* host, CWnd* parent) : CListEditorDialog(IDD_PRESETS, parent), m_host(host) {}

CDlgPresets::~CDlgPresets() {
    // CPtrArray does not free what its pointers refer to, so the remaining records are deleted one
    // by one.
    for (int i = 0; i < m_presets.GetSize(); ++i) delete At(m_presets, i);
}

void CDlgPresets::DoDataExchange(CDataExchange* pDX) {
    CListEditorDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_MANAGER_NAME, m_name);
    DDX_Control(pDX, IDC_MANAGER_ADD, m_add);
    DDX_Control(pDX, IDC_MANAGER_REMOVE, m_remove);
}

// The tab is there with or without the start mark, so the names line up: preset "Rock" gives
// ">\tRock" as the start preset and "\tRock" otherwise.
CString CDlgPresets::RowText(int index) const {
    return (index == m_startIndex ? u">\t" : u"\t") + m_names[index];
}

BOOL CDlgPresets::OnInitDialog() {
    CListEditorDialog::OnInitDialog();
    InitListEditor(IDS_DLG_PRESETS);
    m_add.SetText(u"+");
    m_remove.SetText(u"-");
    m_startIndex = theApp.m_startupEffect;
    for (int i = 0; i < theApp.GetPresetCount(); ++i) {
        m_names.Add(theApp.m_presetNames[i]);
        // A copy, so edits do not touch the application's record before OK.
        m_presets.Add(new EffectPreset(*theApp.GetPreset(i)));
        m_listBox.AddString(RowText(i));
    }
    const CSkinHostWnd* screen = CSkinHostWnd::GetMain();
    m_listBox.SetTabStops(8 * (screen ? screen->m_hiRes : 1));
    m_listBox.SetCurSel(0);
    SetListHorizontalExtent(&m_listBox);
    UpdateControls();
    // Without a host m_currentIndex keeps its -1 and there is no sound to restore.
    if (m_host) {
        m_currentIndex = (short)m_host->PresetIndex();
        m_liveAtOpen = m_host->LiveEffect();
    }
    return TRUE;
}

void CDlgPresets::UpdateControls() {
    CWnd* controls[] = {&m_up, &m_down, &m_remove, &m_name, GetDlgItem(IDC_PRESETS_EQUALIZER),
                        GetDlgItem(IDC_PRESETS_EFFECTS), GetDlgItem(IDC_PRESETS_STARTUP)};
    EnableForSelection(m_listBox, controls, 7);
    const int row = m_listBox.GetCurSel();
    if (row < 0) return;
    // Filling the edit is not a change of the name.
    if (CString shown; m_name.GetWindowText(shown), shown != m_names[row]) m_name.SetWindowText(m_names[row]);
    CheckDlgButton(IDC_PRESETS_STARTUP, row == m_startIndex ? BST_CHECKED : BST_UNCHECKED);
}

// Takes over each keystroke at once. An empty name is accepted here, so the user can clear the
// field and retype; OnOK refuses it.
void CDlgPresets::OnNameChange() {
    const int row = m_listBox.GetCurSel();
    if (row < 0) return;
    CString text;
    m_name.GetWindowText(text);
    m_names[row] = OneLine(text);
    ReplaceRow(row, RowText(row));
}

void CDlgPresets::OnAdd() {
    m_names.Add(Translate(IDS_NEW_PRESET_NAME));
    // A new preset starts from the sound heard now, or from a default record without a host. Being
    // appended, it leaves the start and current indexes valid.
    m_presets.Add(m_host ? new EffectPreset(m_host->LiveEffect()) : new EffectPreset);
    const int row = AddListEditorRow(m_listBox, RowText(m_names.GetSize() - 1));
    m_listBox.SetCurSel(row);
    UpdateControls();
}

void CDlgPresets::OnRemove() {
    const int row = m_listBox.GetCurSel();
    if (row < 0) return;
    // The record goes first, while the array still holds its pointer.
    delete At(m_presets, row);
    m_presets.RemoveAt(row);
    m_names.RemoveAt(row);
    m_listBox.DeleteString(row);
    // Removing row 1 turns a start index of 3 into 2; removing row 3 itself leaves -1, no start
    // preset.
    if (m_startIndex == row)
        m_startIndex = -1;
    else if (m_startIndex > row)
        --m_startIndex;
    // The current index becomes -2 instead, the value the preset chooser shows as the user's own
    // effects: the sound plays on but belongs to no preset in the list.
    if (m_currentIndex == row)
        m_currentIndex = -2;
    else if (m_currentIndex > row)
        --m_currentIndex;
    SelectAfterRemoval(row);
    UpdateControls();
}

void CDlgPresets::OnUp() { MoveSelected(-1); }
void CDlgPresets::OnDown() { MoveSelected(1); }

void CDlgPresets::MoveSelected(int by) {
    const int row = m_listBox.GetCurSel(), other = row + by;
    if (row < 0 || other < 0 || other >= m_listBox.GetCount()) return;
    std::swap(m_names[row], m_names[other]);
    void* preset = m_presets[row];
    m_presets[row] = m_presets[other];
    m_presets[other] = preset;
    // The start and current indexes stay on their presets.
    for (short* index : {&m_startIndex, &m_currentIndex}) {
        // The else is needed: with row 2 moving to 1, an index of 2 becomes 1, and a separate
        // second test would turn it back into 2.
        if (*index == row)
            *index = (short)other;
        else if (*index == other)
            *index = (short)row;
    }
    ReplaceRow(row, RowText(row));
    ReplaceRow(other, RowText(other));
    UpdateControls();
}

void CDlgPresets::OnStartupClicked() {
    const int row = m_listBox.GetCurSel();
    if (row < 0) return;
    const int previous = m_startIndex;
    // Set before the rows are replaced, since RowText reads it to place the mark. Clearing the
    // check leaves no start preset.
    m_startIndex = IsDlgButtonChecked(IDC_PRESETS_STARTUP) ? (short)row : (short)-1;
    // The row that held the mark before must lose it; if it is the selected row, the next line
    // does that.
    if (previous >= 0 && previous != row && previous < m_listBox.GetCount()) ReplaceRow(previous, RowText(previous));
    ReplaceRow(row, RowText(row));
}

void CDlgPresets::EditSelected(UINT page) {
    const int row = m_listBox.GetCurSel();
    if (row < 0) return;
    // The sheet gets the working record itself, not a copy. After its OK this preset counts as the
    // current one.
    CSheetEffects sheet(At(m_presets, row), m_host, this, page);
    if (sheet.DoModal() == IDOK) m_currentIndex = (short)row;
    m_commandBar.Show(TRUE);
}

void CDlgPresets::OnHelp() { ShowHelpPage(HELP_MANUAL_PAGE, u"management"); }

CString CDlgPresets::FormatEffectsFile(const CStringArray& names, const CPtrArray& presets) {
    CString text, field;
    // One line per preset, up to the end of the shorter array. Names pass through OneLine because
    // a line break inside one would split the record.
    for (int i = 0; i < names.GetSize() && i < presets.GetSize(); ++i) {
        const EffectPreset& p = *At(presets, i);
        text += OneLine(names[i]);
        field.Format(u"\t%d\t%d\t", p.equalizerOn, p.preamp);
        text += field;
        for (int32_t band : p.bands) {
            // Each band brings its own trailing tab, so the format after the loop starts without
            // one.
            field.Format(u"%d\t", band);
            text += field;
        }
        field.Format(u"%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\n", p.reverbOn, p.reverbLevel, p.echoOn, p.echoLevel,
                     p.surroundOn, p.surroundValue, p.chorusOn, p.chorusValue, p.bassBoostOn, p.bassBoostLevel);
        text += field;
    }
    return text;
}

void CDlgPresets::OnOK() {
    // All names are checked before anything is stored, so a refusal changes nothing and leaves the
    // dialog open on the first empty name.
    for (int i = 0; i < m_names.GetSize(); ++i) {
        if (!m_names[i].IsEmpty()) continue;
        ShowMessageById(IDS_EMPTY_PRESET_NAME_ERROR, IDS_ERROR_TITLE, MessageError, this);
        m_listBox.SetCurSel(i);
        UpdateControls();
        return;
    }
    theApp.ReplacePresets(m_names, m_presets);
    const CString path = CVellPlayerApp::GetProgramFilePath(u"effects.data");
    // A failed write only warns: the new presets stay in the application and the dialog still
    // closes with IDOK.
    if (!WriteTextFile(path, FormatEffectsFile(m_names, m_presets), FALSE, 65001)) {
        CString message;
        message.Format(Translate(IDS_FILE_ERROR), (LPCTSTR)path);
        ShowMessageByCaptionId(message, IDS_ERROR_TITLE, MessageWarning, this);
    }
    theApp.m_startupEffect = m_startIndex;
    theApp.WriteProfileInt(u"Settings", u"StartupEffect", m_startIndex);
    // Comes after ReplacePresets, because the index counts in the new table.
    if (m_host) m_host->SetPresetIndex(m_currentIndex);
    EndDialog(IDOK);
}

void CDlgPresets::OnCancel() {
    // The live record may hold a working preset edited in the sheet, whatever
    // the current index is: the sound of the opening comes back.
    if (m_host) {
        // Changes the host's live record; the call after it brings the restored values into the
        // playback.
        m_host->LiveEffect() = m_liveAtOpen;
        m_host->ApplyEffectWhilePlaying();
    }
    EndDialog(IDCANCEL);
}

void CDlgPresets::OnSize(UINT nType, int cx, int cy) {
    CListEditorDialog::OnSize(nType, cx, cy);
    if (!m_listBox.m_hWnd) return;
    cy = DialogLayoutHeight(cy);
    const int g = DialogLayoutSize(cx, 1), m = DialogLayoutSize(cx, 3);
    // The start check sits as far above the bottom as it lies right of the left edge.
    const CRect check = PlaceOf(IDC_PRESETS_STARTUP);
    // With cy 200, left 6 and height 12 the check runs from 182 to 194; the list below ends m
    // above its top.
    Place(IDC_PRESETS_STARTUP, check.left, cy - check.left - check.Height(), check.right, cy - check.left);
    static const int kColumn[] = {IDC_MANAGER_ADD, IDC_MANAGER_UP, IDC_MANAGER_DOWN, IDC_MANAGER_REMOVE};
    static const int kStretched[] = {IDC_MANAGER_NAME};
    const int right = LayoutListAndColumn(cx, cy, m, cy - check.left - check.Height() - m, kColumn, 4, kStretched, 1,
                                          IDC_MANAGER_GROUP);
    const CRect equalizer = PlaceOf(IDC_PRESETS_EQUALIZER), effects = PlaceOf(IDC_PRESETS_EFFECTS);
    // The two buttons meet around the middle of the dialog, each g away from it; the right one
    // ends at the edge the column layout returned.
    Place(IDC_PRESETS_EQUALIZER, equalizer.left, equalizer.top, cx / 2 - g, equalizer.bottom);
    Place(IDC_PRESETS_EFFECTS, cx / 2 + g, effects.top, right, effects.bottom);
    SetDlgItemText(IDC_MANAGER_GROUP, Translate(IDS_DLG_PRESETS));
    SetDlgItemText(IDC_MANAGER_NAME_LABEL, Translate(IDS_DLG_PRESET_NAME));
    SetDlgItemText(IDC_PRESETS_EQUALIZER, Translate(IDS_EFFECTS_EQ));
    SetDlgItemText(IDC_PRESETS_EFFECTS, Translate(IDS_EFFECTS_FX));
    SetDlgItemText(IDC_PRESETS_STARTUP, Translate(IDS_DLG_STARTUP_PRESET));
}
