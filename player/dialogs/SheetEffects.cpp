// SheetEffects.cpp: the sheet, its backup of the live record and its ending.
#include "dialogs/SheetEffects.h"

#include "dialogs/PageEffects.h"
#include "dialogs/PageEqualizer.h"
#include "frame/MainFrame.h"
#include "resources/TextIds.h"
#include "text/Translate.h"
#include "VellPlayerApp.h"

IMPLEMENT_DYNAMIC(CSheetEffects, CPropertySheet)

CMainFrame* EffectsFrame() { return theApp.m_pFrame; }

void ApplyLiveEffectWhilePlaying() {
    CMainFrame* frame = EffectsFrame();
    if (!frame) return;
    if (frame->m_playback.IsPlaying()) frame->ApplyEffectToEngine();
}

CSheetEffects::CSheetEffects(EffectPreset* preset, CWnd* parent, UINT startPage)
    : CPropertySheet(Translate(IDS_EQUALIZER_EFFECTS), parent, startPage),
      m_pageEffects(new CPageEffects),
      m_pageEqualizer(new CPageEqualizer),
      m_preset(preset),
      m_startPage(startPage) {
    AddPage(m_pageEqualizer);
    AddPage(m_pageEffects);
}

CSheetEffects::~CSheetEffects() {
    delete m_pageEffects;
    delete m_pageEqualizer;
}

INT_PTR CSheetEffects::DoModal() {
    CMainFrame* frame = EffectsFrame();
    if (!frame) return IDCANCEL;
    m_backup = frame->m_effect;
    frame->m_effect = *m_preset;
    ApplyLiveEffectWhilePlaying();
    const INT_PTR result = CPropertySheet::DoModal();
    if (result == IDOK) {
        *m_preset = frame->m_effect;
    } else {
        frame->m_effect = m_backup;
        ApplyLiveEffectWhilePlaying();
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
