// FrameVolume.cpp: the two level controls (the volume slider 0 to 255 and
// the preamp slider 0 to 63, the live effect's preamp), the effect presets
// and the effects sheet, the Effects button's text, and the two commands
// that add a bookmark at the current position.
//
// Settings\RelativePreamp 0: the volume slider drives the device's volume;
// 1: the player's own level (m_volume's). Settings\SwapVolSliders
// turns the volume steps into preamp steps.
//
// The level, its ramp, its steps and the live effect are m_volume's
// (volume/VolumeControl.h); the frame shows them. Where a bookmark points,
// and the bookmark a button adds, are the playlist's (CPlaylist::BookmarkPoint).
#include "skincontrols/DlgMessage.h"
#include "dialogs/DlgAddBookmark.h"
#include "dialogs/DlgSelectPreset.h"
#include "dialogs/SheetEffects.h"
#include "frame/DlgWait.h"
#include "frame/MainFrame.h"
#include "PlayerGlobals.h"
#include "PlayerMessages.h"
#include "resources/TextIds.h"
#include "VellPlayerApp.h"

namespace {

// A busy section that ends with the screen-off timer restarted.
class BusySection {
public:
    explicit BusySection(CMainFrame* frame) : m_frame(frame) { m_frame->EnterBusy(); }
    ~BusySection() { m_frame->LeaveBusy(TRUE); }

private:
    CMainFrame* m_frame;
};

}  // namespace

// ---- volume and preamp -----------------------------------------------------------------------

void CMainFrame::OnVolumeChanged() {
    BusySection busy(this);
    UpdateVolumeLabel();
    m_volume.TakeVolumeSlider(VolumeSlider().GetPos(), theApp.m_relativePreamp);
}

void CMainFrame::OnPreampChanged() {
    BusySection busy(this);
    m_volume.SetPreamp(PreampSlider().GetPos());
    UpdatePreampLabel();
    if (!theApp.m_relativePreamp) SendPreampToToday();
}

void CMainFrame::SendPreampToToday() {
    if (!m_trackInfo.TodayTakesPositions()) return;
    CString text;
    text.Format(u"Preamp|%d", m_volume.Effect().preamp);
    m_trackInfo.SendTodayText(text);
}

void CMainFrame::StepLevel(int direction) {
    BusySection busy(this);
    const BOOL preamp = theApp.m_swapVolSliders;
    CColorSlider& slider = preamp ? PreampSlider() : VolumeSlider();
    const int position = CVolumeControl::SteppedLevel(slider.GetPos(), direction, preamp);
    if (position >= 0) ShowLevel(position);
}

void CMainFrame::ShowLevel(int position) {
    const BOOL preamp = theApp.m_swapVolSliders;
    (preamp ? PreampSlider() : VolumeSlider()).SetPos(position);
    if (preamp) {
        UpdatePreampLabel();
        OnPreampChanged();
    } else {
        UpdateVolumeLabel();
        OnVolumeChanged();
    }
}

void CMainFrame::StartHeldRepeat(UINT command) {
    SendMessage(WM_COMMAND, command);
    m_repeatCommand = command;
    m_repeatTimer = (int)SetTimer(TimerAutoRepeat, 150, nullptr);
}

void CMainFrame::OnHeldButtonReleased() {
    KillTimer(TimerAutoRepeat);
    m_repeatTimer = -1;
    m_repeatCommand = 0;
}

// ---- effects ---------------------------------------------------------------------------------

// What the volume control tells: the ramp moved the level, the live effect changed.
void FrameObjectHosts::Volume::OnRelativeVolumeChanged() {
    if (!theApp.m_relativePreamp) return;
    m_frame.VolumeSlider().SetPos(m_frame.m_volume.RelativeVolume());
    m_frame.UpdateVolumeLabel();
}

void FrameObjectHosts::Volume::OnLiveEffectChanged() {
    m_frame.PreampSlider().SetPos(m_frame.m_volume.Effect().preamp);
    m_frame.UpdatePreampLabel();
    m_frame.UpdateEffectLabel();
}

void FrameObjectHosts::Volume::StartRampTimer() { m_frame.SetTimer(TimerVolumeRamp, 300, nullptr); }
void FrameObjectHosts::Volume::StopRampTimer() { m_frame.KillTimer(TimerVolumeRamp); }

void CMainFrame::OnEffectPreset() {
    if (!theApp.m_selFxDialog && m_screen && m_screen->m_hasEffects)
        NextPreset();
    else
        ChoosePreset();
    SendPreampToToday();
}

void CMainFrame::ChoosePreset() {
    BeginModal();
    CDlgSelectPreset dialog(&m_dialogHosts.effect, this);
    int result = dialog.DoModal();
    EndModal();
    if (result != IDOK || !dialog.m_pPreset) return;
    BusySection busy(this);
    m_volume.TakeEffect(*dialog.m_pPreset, dialog.m_selectedData);
    m_volume.ApplyLiveEffect();
}

void CMainFrame::NextPreset() {
    if (theApp.GetPresetCount() == 0) {
        BeginModal();
        ShowMessageById(IDS_HELP_NO_PRESETS, IDS_WARNING_TITLE, MessageWarning, this);
        EndModal();
        return;
    }
    BusySection busy(this);
    m_volume.NextPreset(theApp.GetPresetCount(), [](int index) { return theApp.GetPreset(index); });
}

void CMainFrame::EditEffects(int page) {
    BeginModal();
    CSheetEffects sheet(&m_volume.Effect(), &m_dialogHosts.effect, this, UINT(page));
    int result = sheet.DoModal();
    EndModal();
    if (result != IDOK) return;
    BusySection busy(this);
    m_volume.SetPresetIndex(PresetUser);
    theApp.SaveRecentEffect(m_volume.Effect());
    m_volume.ApplyLiveEffect();
    SendPreampToToday();
}

void CMainFrame::UpdateEffectLabel() {
    CString text = m_volume.PresetLabel(theApp.m_presetNames, m_screen && m_screen->m_presetsShortLabel);
    m_trackInfo.SendTodayText(u"UpdEffect|" + text);
    // The mark that says a tap steps on; the blank before it keeps the two together.
    if ((!m_screen || !m_screen->m_shuffleShortLabel) && !theApp.m_selFxDialog) text += u"_\u00BB";
    m_buttons[SkinBtnEffects].SetText(text);
}

// ---- bookmarks ---------------------------------------------------------------------------------

void CMainFrame::AddBookmarkWithDialog() {
    CString file;
    DWORD position = 0;
    BeginModal();
    if (!m_playlist.BookmarkPoint(&file, &position)) {
        ShowMessageById(IDS_NO_SELECTION_MESSAGE, IDS_NO_SELECTION_TITLE, MessageWarning, this);
    } else {
        CDlgAddBookmark dialog(this);
        dialog.m_position = position;
        dialog.m_filePath = file;
        dialog.m_listPath = m_playlist.ListPath();
        dialog.m_recentPlaylist = m_playlist.DefaultPlaylistPath();
        dialog.DoModal();
    }
    EndModal();
}

void CMainFrame::CreateAutoBookmark() {
    const BOOL added = m_playlist.AddAutoBookmark();
    if (m_displayState >= 3) return;
    if (!added) {
        BeginModal();
        ShowMessageById(IDS_NO_SELECTION_MESSAGE, IDS_NO_SELECTION_TITLE, MessageWarning, this);
        EndModal();
        return;
    }
    CDlgWait confirmation(this, this);
    confirmation.AddJob(WaitJobBookmarkAdded);
    confirmation.DoModal();
}
