// FrameHosts.cpp: what the frame does for its dialogs through the small host
// interfaces it hands them: the live effect, the Open dialog's modes, marks
// and favorites sources, the favorites group file, the choosers' reader of
// lists, and the remote core's view of the player.
#include <cstdlib>

#include "dialogs/PlayerChooserHost.h"
#include "frame/DlgWait.h"
#include "frame/MainFrame.h"
#include "PlayerGlobals.h"
#include "VellPlayerApp.h"

// ---- the live effect -------------------------------------------------------------------------

EffectPreset& CMainFrame::EffectHost::LiveEffect() { return m_frame.m_volume.Effect(); }

void CMainFrame::EffectHost::ApplyEffectWhilePlaying() {
    if (m_frame.m_playback.IsPlaying()) m_frame.m_volume.ApplyEffectToEngine();
}

int CMainFrame::EffectHost::PresetIndex() const { return m_frame.m_volume.PresetIndex(); }

void CMainFrame::EffectHost::SetPresetIndex(int index) {
    m_frame.m_volume.SetPresetIndex(index);
    m_frame.UpdateEffectLabel();
}

// ---- the Open dialog -------------------------------------------------------------------------

CString CMainFrame::OpenHost::CurrentFile() const { return m_frame.m_playback.CurrentFile(); }

BOOL CMainFrame::OpenHost::InChangerMode() const { return m_frame.m_playlist.InChangerMode(); }

BOOL CMainFrame::OpenHost::StartsListAtRandom() const {
    return m_frame.m_playlist.GetShuffleMode() != ShuffleOff && !ShufflesListsOnly(m_frame.m_playlist.GetShuffleMode(), m_frame.m_playlist.InChangerMode());
}

int CMainFrame::OpenHost::DrawRandom(int count) {
    return m_frame.m_playlist.DrawRandom(count);
}

CString CMainFrame::OpenHost::AudiobookLastFile(const CString& listKey) const {
    CString lastFile;
    m_frame.m_playlist.Favorites().LastFiles().Lookup(listKey, lastFile);
    return lastFile;
}

CString CMainFrame::OpenHost::RecentPlaylistPath() const { return m_frame.m_playlist.DefaultPlaylistPath(); }

void CMainFrame::OpenHost::FlushPlaylistWrites() { m_frame.m_playlist.Saver().Flush(); }

BOOL CMainFrame::OpenHost::ChangeFavoritesSources(CWnd* parent) {
    m_frame.m_playlist.Favorites().WriteMarks();
    if (!theApp.ChooseFavoritesSource(&m_frame)) return FALSE;
    CDlgWait wait(&m_frame, parent);
    wait.AddJob(WaitJobBuildFavorites);
    wait.DoModal();
    if (!m_frame.m_playlist.ListPath().IsEmpty()) m_frame.m_playlist.SelectCurrentFavorite(FALSE);
    return TRUE;
}

// ---- the favorites group ---------------------------------------------------------------------

CString CMainFrame::FavoritesHost::FavoritesFile() const { return m_frame.m_playlist.Favorites().File(); }

void CMainFrame::FavoritesHost::SetFavoritesFile(const CString& file) { m_frame.m_playlist.Favorites().SetFile(file); }

void CMainFrame::FavoritesHost::SwitchFavoritesFile(const CString& file) {
    m_frame.m_playlist.Stop(TRUE);
    m_frame.m_playlist.Favorites().WriteMarks();
    m_frame.m_playlist.Favorites().SetFile(file);
    m_frame.m_playlist.Favorites().ReadMarks();
}

// ---- the choosers' reader of lists -----------------------------------------------------------

CMainFrame::ChooserReader::ChooserReader(CMainFrame& frame) : m_frame(frame) {
    CPlayerChooserHost::SetPlaylistReader(this);
}

CMainFrame::ChooserReader::~ChooserReader() { CPlayerChooserHost::RemovePlaylistReader(this); }

int CMainFrame::ChooserReader::ReadPlaylistInto(const CString& path, CStringArray* paths, CStringArray* labels) {
    return m_frame.m_playlist.ReadPlaylist(path, FALSE, FALSE, paths, labels);
}

// ---- the remote core -------------------------------------------------------------------------

CPlayback& CMainFrame::RemoteHost::Playback() { return m_frame.m_playback; }
int CMainFrame::RemoteHost::ListCount() const { return m_frame.m_playlist.RowCount(); }
int CMainFrame::RemoteHost::SelectedRow() const { return m_frame.m_playlist.SelectedRow(); }
CString CMainFrame::RemoteHost::ListPath() const { return m_frame.m_playlist.ListPath(); }
void CMainFrame::RemoteHost::SelectPlayingRow() { m_frame.m_playlist.SelectRow(m_frame.m_playlist.CurrentEntry()); }
CString CMainFrame::RemoteHost::TrackTitle() { return m_frame.Label(LabelTrackTitle).GetText(); }
int CMainFrame::RemoteHost::VolumePosition() { return m_frame.VolumeSlider().GetPos(); }
void CMainFrame::RemoteHost::SetVolumePosition(int position) { m_frame.VolumeSlider().SetPos(position); }
BYTE CMainFrame::RemoteHost::RepeatMode() const { return m_frame.m_playlist.GetRepeatMode(); }
BYTE CMainFrame::RemoteHost::ShuffleMode() const { return m_frame.m_playlist.GetShuffleMode(); }
void CMainFrame::RemoteHost::RunCommand(UINT id) { m_frame.SendMessage(WM_COMMAND, id); }

namespace wmp {

IRemoteHost* Host() {
    CMainFrame* frame = theApp.m_pFrame;
    return frame && frame->m_hWnd ? &frame->m_remoteHost : nullptr;
}

}  // namespace wmp
