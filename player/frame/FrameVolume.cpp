// FrameVolume.cpp: the two level controls (the volume slider 0 to 255 and
// the preamp slider 0 to 63, the live effect's preamp), the effect presets
// and the effects sheet, the Effects button's text, and the two commands
// that add a bookmark at the current position.
//
// Settings\RelativePreamp 0: the volume slider drives the device's volume;
// 1: the player's own level (m_relativeVolume). Settings\SwapVolSliders
// turns the volume steps into preamp steps.
#include <algorithm>

#include "BookmarkList.h"
#include "skincontrols/DlgMessage.h"
#include "dialogs/DlgAddBookmark.h"
#include "dialogs/DlgSelectPreset.h"
#include "dialogs/SheetEffects.h"
#include "frame/DlgWait.h"
#include "frame/MainFrame.h"
#include "kernel/Files.h"
#include "mm/WaveOut.h"
#include "PlayerGlobals.h"
#include "PlayerMessages.h"
#include "resources/TextIds.h"
#include "text/Translate.h"
#include "VellPlayerApp.h"

namespace {

int Clamp(int value, int low, int high) { return value < low ? low : value > high ? high : value; }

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
    int position = VolumeSlider().GetPos();
    UpdateVolumeLabel();
    if (!theApp.m_relativePreamp) {
        waveOutSetVolume(nullptr, DWORD(Clamp(position, 0, 255)) * 0x01010101u);
        return;
    }
    m_relativeVolume = BYTE(Clamp(position, 0, 255));
    m_playback.SetVolume(m_relativeVolume);
}

void CMainFrame::OnPreampChanged() {
    BusySection busy(this);
    if (m_volumeRampTimer > 0) KillTimer(TimerVolumeRamp);
    m_volumeRampTimer = -1;
    m_effect.preamp = PreampSlider().GetPos();
    UpdatePreampLabel();
    ApplyEffectToEngine();
    if (!theApp.m_relativePreamp) SendPreampToToday();
}

void CMainFrame::SendPreampToToday() {
    if (!m_trackInfo.TodayTakesPositions()) return;
    CString text;
    text.Format(u"Preamp|%d", m_effect.preamp);
    m_trackInfo.SendTodayText(text);
}

void CMainFrame::StepLevel(int direction) {
    BusySection busy(this);
    if (!theApp.m_swapVolSliders) {
        int position = VolumeSlider().GetPos();
        if (direction > 0 ? position >= 255 : position <= 0) return;
        VolumeSlider().SetPos(Clamp(position + direction * 8, 0, 255));
        UpdateVolumeLabel();
        OnVolumeChanged();
    } else {
        int position = PreampSlider().GetPos();
        if (direction > 0 ? position >= 64 : position <= 0) return;
        PreampSlider().SetPos(Clamp(position + direction * 2, 0, 63));
        UpdatePreampLabel();
        OnPreampChanged();
    }
}

void CMainFrame::VolumeStepUp() { StepLevel(1); }
void CMainFrame::VolumeStepDown() { StepLevel(-1); }

void CMainFrame::StartHeldRepeat(UINT command) {
    SendMessage(WM_COMMAND, command);
    m_repeatCommand = command;
    m_repeatTimer = (int)SetTimer(TimerAutoRepeat, 150, nullptr);
}

void CMainFrame::OnVolumeUpRepeat() { StartHeldRepeat(ID_VOLUME_UP); }
void CMainFrame::OnVolumeDownRepeat() { StartHeldRepeat(ID_VOLUME_DOWN); }

void CMainFrame::OnHeldButtonReleased() {
    KillTimer(TimerAutoRepeat);
    m_repeatTimer = -1;
    m_repeatCommand = 0;
}

// ---- effects ---------------------------------------------------------------------------------

void CMainFrame::ApplyEffectToEngine() { m_playback.SetEffect(m_effect); }

void CMainFrame::ApplyLiveEffect() {
    if (m_effect.preamp > 63) m_effect.preamp = 63;
    if (m_effect.preamp < 0) m_effect.preamp = 0;
    ApplyEffectToEngine();
    PreampSlider().SetPos(m_effect.preamp);
    UpdatePreampLabel();
    UpdateEffectLabel();
}

void CMainFrame::OnEffectPreset() {
    if (!theApp.m_selFxDialog && m_screen && m_screen->m_hasEffects)
        NextPreset();
    else
        ChoosePreset();
    SendPreampToToday();
}

void CMainFrame::ChoosePreset() {
    BeginModal();
    CDlgSelectPreset dialog(&m_effectHost, this);
    int result = dialog.DoModal();
    EndModal();
    if (result != IDOK || !dialog.m_pPreset) return;
    BusySection busy(this);
    m_effect = *dialog.m_pPreset;
    m_presetIndex = dialog.m_selectedData;
    ApplyLiveEffect();
}

void CMainFrame::NextPreset() {
    if (theApp.GetPresetCount() == 0) {
        BeginModal();
        ShowMessageById(IDS_HELP_NO_PRESETS, IDS_WARNING_TITLE, MessageWarning, this);
        EndModal();
        return;
    }
    BusySection busy(this);
    int next = m_presetIndex + 1;
    if (next < 0 || next >= theApp.GetPresetCount()) {
        m_presetIndex = -1;
        m_effect.SetDefaults();
    } else {
        m_presetIndex = next;
        m_effect = *theApp.GetPreset(next);
    }
    ApplyLiveEffect();
}

void CMainFrame::EditEffects(int page) {
    BeginModal();
    CSheetEffects sheet(&m_effect, &m_effectHost, this, UINT(page));
    int result = sheet.DoModal();
    EndModal();
    if (result != IDOK) return;
    BusySection busy(this);
    m_presetIndex = -2;
    theApp.SaveRecentEffect(m_effect);
    ApplyLiveEffect();
    SendPreampToToday();
}

void CMainFrame::OnEffectsPage() { EditEffects(1); }
void CMainFrame::OnEqualizerPage() { EditEffects(0); }

void CMainFrame::UpdateEffectLabel() {
    BOOL shortLabel = m_screen && m_screen->m_presetsShortLabel;
    CString text;
    if (m_presetIndex >= 0 && m_presetIndex < theApp.m_presetNames.GetSize())
        text = theApp.m_presetNames[m_presetIndex];
    else if (m_presetIndex == -2)
        text = Translate(shortLabel ? IDS_USER_PRESET_SHORT : IDS_USER_PRESET);
    else
        text = Translate(shortLabel ? IDS_NO_PRESET_SHORT : IDS_NO_PRESET);
    m_trackInfo.SendTodayText(u"UpdEffect|" + text);
    // The mark that says a tap steps on; the blank before it keeps the two together.
    if ((!m_screen || !m_screen->m_shuffleShortLabel) && !theApp.m_selFxDialog) text += u"_\u00BB";
    m_buttons[SkinBtnEffects].SetText(text);
}

// ---- bookmarks ---------------------------------------------------------------------------------

BOOL CMainFrame::GetBookmarkPoint(CString& file, DWORD& positionMs) {
    if (m_playback.IsPlaying()) {
        file = m_playback.CurrentFile();
        positionMs = DWORD(m_playback.Position());
        return TRUE;
    }
    int row = m_playlist.SelectedRow();
    if (row < 0) return FALSE;
    file = m_playlist.EntryPathOfRow(row);
    positionMs = DWORD(m_playlist.StartPosition() ? m_playlist.StartPosition() : m_playlist.LastStoppedPosition());
    return TRUE;
}

void CMainFrame::AddBookmarkWithDialog() {
    CString file;
    DWORD position = 0;
    BeginModal();
    if (!GetBookmarkPoint(file, position)) {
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
    CString file;
    DWORD position = 0;
    if (!GetBookmarkPoint(file, position)) {
        if (m_displayState < 3) {
            BeginModal();
            ShowMessageById(IDS_NO_SELECTION_MESSAGE, IDS_NO_SELECTION_TITLE, MessageWarning, this);
            EndModal();
        }
        return;
    }
    CString name = file.Mid(std::max(file.ReverseFind(u'/'), file.ReverseFind(u'\\')) + 1);
    int dot = name.ReverseFind(u'.');
    if (dot > 0) name = name.Left(dot);
    CString when;
    when.Format(u" %d:%02d", int(position / 60000), int(position % 60000 / 1000));
    CBookmarkList bookmarks(m_playlist.DefaultPlaylistPath());
    bookmarks.Load();
    bookmarks.InsertAt(0, name + when, file, position, m_playlist.ListPath());
    bookmarks.Save();
    if (m_displayState < 3) {
        CDlgWait confirmation(this, this);
        confirmation.AddJob(WaitJobBookmarkAdded);
        confirmation.DoModal();
    }
}
