// DlgSelectPreset.cpp: the preset chooser's rows and choices.
#include "dialogs/DlgSelectPreset.h"

#include "dialogs/DlgPresets.h"
#include "VellPlayerApp.h"
#include "resources/TextIds.h"

// Offers the fixed choices and the application's presets as rows and turns the chosen row into a
// record and an index. The row data and the resulting indexes are different codes, so OnInitDialog
// maps host index to row and OnOK maps row to result.
IMPLEMENT_DYNAMIC(CDlgSelectPreset, CDlgSelectList)

CDlgSelectPreset::CDlgSelectPreset(IEffectHost* host, CWnd* parent)
    : CDlgSelectList(IDS_PRESETS, parent), m_host(host) {}

void CDlgSelectPreset::FillRows() {
    m_itemTexts.RemoveAll();
    m_itemData.RemoveAll();
    AddItemById(IDS_MANAGE_PRESETS, (DWORD)RowManage);
    AddItemById(IDS_NO_PRESET, (DWORD)RowNoEffects);
    AddItemById(IDS_USER_PRESET, (DWORD)RowUserEffects);
    for (int i = 0; i < theApp.GetPresetCount(); ++i) AddItem(theApp.m_presetNames[i], (DWORD)i);
}

BOOL CDlgSelectPreset::OnInitDialog() {
    FillRows();
    m_pPreset = nullptr;
    const int index = m_host ? m_host->PresetIndex() : -1;
    // Index -2 means user effects here, while row code -2 is RowNoEffects. No host or an index out
    // of range selects No effects.
    if (index == -2)
        m_selectedData = RowUserEffects;
    else if (index >= 0 && index < theApp.GetPresetCount())
        m_selectedData = index;
    else
        m_selectedData = RowNoEffects;
    return CDlgSelectList::OnInitDialog();
}

void CDlgSelectPreset::OnOK() {
    const int row = m_list.GetCurSel();
    if (row < 0) return;
    const int data = (int)m_list.GetItemData(row);
    if (data == RowManage) {
        CDlgPresets presets(m_host, this);
        if (presets.DoModal() == IDOK) {
            // The manager may have renamed, moved or removed presets, so texts and indexes are
            // rebuilt; the chooser stays open.
            FillRows();
            m_list.ResetContent();
            for (int i = 0; i < m_itemTexts.GetSize(); ++i) m_list.AddString(m_itemTexts[i], m_itemData[i], FALSE);
            m_list.SetCurSel(0, TRUE, TRUE);
        }
        m_commandBar.Show(TRUE);
        ApplyScreenMode();
        return;
    }
    if (data == RowUserEffects) {
        m_ownPreset.SetDefaults();
        theApp.LoadRecentEffect(&m_ownPreset);
        // Points into this dialog, so the caller must use it while the dialog exists.
        m_pPreset = &m_ownPreset;
        m_selectedData = -2;
    } else if (data == RowNoEffects) {
        m_ownPreset.SetDefaults();
        m_pPreset = &m_ownPreset;
        m_selectedData = -1;
    } else {
        m_pPreset = theApp.GetPreset(data);
        m_selectedData = data;
    }
    EndDialog(IDOK);
}
