// DlgPresets.h: the effect presets manager: rename, reorder, add from the
// current sound, delete, edit a preset in the effects sheet and mark the
// preset applied at start. OK writes effects.data, the application's table
// and Settings\StartupEffect; Cancel gives the host back the sound it had
// when the manager opened.
#pragma once

#include "skincontrols/MenuEdit.h"
#include "dialogs/ListEditorDialog.h"
#include "playback/EffectPreset.h"
#include "playback/IEffectHost.h"

class CDlgPresets : public CListEditorDialog {
    DECLARE_DYNAMIC(CDlgPresets)
public:
    CDlgPresets(IEffectHost* host, CWnd* parent);
    ~CDlgPresets() override;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    // The text of effects.data: per preset its name, the switch, the preamp,
    // the ten bands and the ten effect values, TAB between, "\n" after.
    static CString FormatEffectsFile(const CStringArray& names, const CPtrArray& presets);

    CMenuEdit m_name;
    CColorButton m_add;
    CColorButton m_remove;
    CStringArray m_names;  // the working names
    CPtrArray m_presets;   // the working presets (EffectPreset*, owned)
    short m_startIndex = -1;
    short m_currentIndex = -1;
    EffectPreset m_liveAtOpen;  // what Cancel gives back to the host

protected:
    IEffectHost* m_host;  // null: no live sound to follow

    void DoDataExchange(CDataExchange* pDX) override;
    CString RowText(int index) const;
    void UpdateControls();
    void OnSelChange() { UpdateControls(); }
    void OnNameChange();
    void OnAdd();
    void OnRemove();
    void OnUp();
    void OnDown();
    void MoveSelected(int by);
    void OnStartupClicked();
    void OnEqualizer() { EditSelected(0); }
    void OnEffects() { EditSelected(1); }
    void EditSelected(UINT page);
    void OnHelp();
    void OnSize(UINT nType, int cx, int cy);

    DECLARE_MESSAGE_MAP()
};
