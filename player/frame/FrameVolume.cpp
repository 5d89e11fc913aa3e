// FrameVolume.cpp: volume, preamp, effect presets and bookmark commands.
//
// For now the sliders keep what they show and the effect stays as loaded;
// a held button's release ends any repeating command.
#include "frame/MainFrame.h"

void CMainFrame::OnVolumeChanged() {}
void CMainFrame::OnPreampChanged() {}
void CMainFrame::VolumeStepUp() {}
void CMainFrame::VolumeStepDown() {}
void CMainFrame::OnVolumeUpRepeat() {}
void CMainFrame::OnVolumeDownRepeat() {}

void CMainFrame::OnHeldButtonReleased() {
    KillTimer(TimerAutoRepeat);
    m_repeatTimer = -1;
    m_repeatCommand = 0;
}

void CMainFrame::OnEffectPreset() {}
void CMainFrame::ChoosePreset() {}
void CMainFrame::NextPreset() {}
void CMainFrame::EditEffects(int) {}
void CMainFrame::OnEffectsPage() { EditEffects(1); }
void CMainFrame::OnEqualizerPage() { EditEffects(0); }
void CMainFrame::AddBookmarkWithDialog() {}
void CMainFrame::UpdateEffectLabel() {}
