// SheetEffects.cpp: the sheet, its backup of the live record and its ending.
#include "dialogs/SheetEffects.h"

#include "dialogs/PageEffects.h"
#include "dialogs/PageEqualizer.h"
#include "resources/TextIds.h"
#include "text/Translate.h"
#include "VellPlayerApp.h"

// Lends the caller's preset to the host for one modal run: the live record is saved, overwritten
// and applied before the sheet opens, then either copied out to the caller or restored and applied
// again. The constructor builds both pages and the destructor frees them.
IMPLEMENT_DYNAMIC(CSheetEffects, CPropertySheet)

CSheetEffects::CSheetEffects(EffectPreset* preset, IEffectHost* host, CWnd* parent, UINT startPage)
    : CPropertySheet(Translate(IDS_EQUALIZER_EFFECTS), parent, startPage),
      m_pageEffects(new CPageEffects(host)),
      m_pageEqualizer(new CPageEqualizer(host)),
      m_preset(preset),
      m_host(host),
      m_startPage(startPage) {
    // This order fixes the page numbers used by startPage and the SetPageTitle calls: 0 equalizer,
    // 1 effects.
    AddPage(m_pageEqualizer);
    AddPage(m_pageEffects);
}

CSheetEffects::~CSheetEffects() {
    delete m_pageEffects;
    delete m_pageEqualizer;
}

INT_PTR CSheetEffects::DoModal() {
    if (!m_host) return IDCANCEL;
    // A reference, not a copy: what goes back to the caller is whatever the live record holds when
    // the run ends.
    EffectPreset& live = m_host->LiveEffect();
    m_backup = live;
    live = *m_preset;
    m_host->ApplyEffectWhilePlaying();
    const INT_PTR result = CPropertySheet::DoModal();
    if (result == IDOK) {
        *m_preset = live;
    } else {
        live = m_backup;
        m_host->ApplyEffectWhilePlaying();
    }
    return result;
}

BOOL CSheetEffects::OnInitDialog() {
    CPropertySheet::OnInitDialog();
    theApp.CreateDialogCommandBar(m_commandBar, this, IDS_OK);
    m_commandBar.Show(TRUE);
    SetTitle(Translate(IDS_EQUALIZER_EFFECTS));
    SetWindowText(Translate(IDS_EQUALIZER_EFFECTS));
    SetPageTitle(0, Translate(IDS_EFFECTS_EQ));
    SetPageTitle(1, Translate(IDS_EFFECTS_FX));
    return TRUE;
}
