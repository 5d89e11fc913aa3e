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

EffectPreset& CFrameEffectHost::LiveEffect() { return m_frame.Volume().Effect(); }

// LiveEffect hands out a reference, so the dialogs edit the live preset directly; this passes the
// edits to the engine, and only while something plays.
void CFrameEffectHost::ApplyEffectWhilePlaying() {
    if (m_frame.Playback().IsPlaying()) m_frame.Volume().ApplyEffectToEngine();
}

int CFrameEffectHost::PresetIndex() const { return m_frame.Volume().PresetIndex(); }

void CFrameEffectHost::SetPresetIndex(int index) {
    m_frame.Volume().SetPresetIndex(index);
    m_frame.UpdateEffectLabel();
}

// ---- the Open dialog -------------------------------------------------------------------------

CString CFrameOpenHost::CurrentFile() const { return m_frame.Playback().CurrentFile(); }

BOOL CFrameOpenHost::InChangerMode() const { return m_frame.Playlist().InChangerMode(); }

// The answer depends on the changer mode too: a shuffle mode that mixes only the order of lists
// does not make a list start at random.
BOOL CFrameOpenHost::StartsListAtRandom() const {
    return m_frame.Playlist().GetShuffleMode() != ShuffleOff && !ShufflesListsOnly(m_frame.Playlist().GetShuffleMode(), m_frame.Playlist().InChangerMode());
}

int CFrameOpenHost::DrawRandom(int count) {
    return m_frame.Playlist().DrawRandom(count);
}

CString CFrameOpenHost::AudiobookLastFile(const CString& listKey) const {
    CString lastFile;
    // A key without a mark leaves lastFile as it was, so the caller gets an empty string.
    m_frame.Playlist().Favorites().LastFiles().Lookup(listKey, lastFile);
    return lastFile;
}

CString CFrameOpenHost::RecentPlaylistPath() const { return m_frame.Playlist().DefaultPlaylistPath(); }

void CFrameOpenHost::FlushPlaylistWrites() { m_frame.Playlist().Saver().Flush(); }

// Returns TRUE only after the chooser was confirmed and the wait dialog with the build job has
// closed, so the caller can read the new favorites at once.
BOOL CFrameOpenHost::ChangeFavoritesSources(CWnd* parent) {
    // Written before the chooser opens, so the marks go out under the present sources, even if the
    // user then cancels.
    m_frame.Playlist().Favorites().WriteMarks();
    if (!m_frame.ChooseFavoritesSource()) return FALSE;
    CDlgWait wait(&m_frame, parent);
    wait.AddJob(WaitJobBuildFavorites);
    wait.DoModal();
    // The rebuild may have moved the favorites, so the current one is selected anew; without an
    // open list there is nothing to look for.
    if (!m_frame.Playlist().ListPath().IsEmpty()) m_frame.Playlist().SelectCurrentFavorite(FALSE);
    return TRUE;
}

FavoriteLists CFrameOpenHost::Favorites() const { return m_frame.Playlist().FavoriteListsNow(); }

// ---- the favorites group ---------------------------------------------------------------------

CString CFrameFavoritesHost::FavoritesFile() const { return m_frame.Playlist().Favorites().File(); }

// Only sets the file: unlike SwitchFavoritesFile it neither stops the player nor writes or reads
// marks.
void CFrameFavoritesHost::SetFavoritesFile(const CString& file) { m_frame.Playlist().Favorites().SetFile(file); }

// The order matters: the old marks must be written while the old file is still set, and the new
// ones can be read only after SetFile.
void CFrameFavoritesHost::SwitchFavoritesFile(const CString& file) {
    m_frame.Playlist().Stop(TRUE);
    m_frame.Playlist().Favorites().WriteMarks();
    m_frame.Playlist().Favorites().SetFile(file);
    m_frame.Playlist().Favorites().ReadMarks();
}

FavoriteLists CFrameFavoritesHost::Favorites() const { return m_frame.Playlist().FavoriteListsNow(); }

void CFrameFavoritesHost::SetFavoriteSources(const CStringArray& sources, const CDWordArray& flags) {
    m_frame.Playlist().SetFavoriteSources(sources, flags);
}

// ---- the choosers' reader of lists -----------------------------------------------------------

CFrameChooserReader::CFrameChooserReader(CMainFrame& frame) : m_frame(frame) {
    // The choosers reach the reader through this static registration, which holds the object's
    // address; the destructor takes it back so that no chooser calls into a frame that is gone.
    CPlayerChooserHost::SetPlaylistReader(this);
}

CFrameChooserReader::~CFrameChooserReader() { CPlayerChooserHost::RemovePlaylistReader(this); }

int CFrameChooserReader::ReadPlaylistInto(const CString& path, CStringArray* paths, CStringArray* labels) {
    return m_frame.Playlist().ReadPlaylist(path, FALSE, FALSE, paths, labels);
}

// ---- the remote core -------------------------------------------------------------------------

CPlayback& CFrameRemoteHost::Playback() { return m_frame.Playback(); }
int CFrameRemoteHost::ListCount() const { return m_frame.Playlist().RowCount(); }
int CFrameRemoteHost::SelectedRow() const { return m_frame.Playlist().SelectedRow(); }
CString CFrameRemoteHost::ListPath() const { return m_frame.Playlist().ListPath(); }
void CFrameRemoteHost::SelectPlayingRow() { m_frame.Playlist().SelectRow(m_frame.Playlist().CurrentEntry()); }
CString CFrameRemoteHost::TrackTitle() { return m_frame.Label(LabelTrackTitle).GetText(); }
// The raw slider position, not a percentage: the frame's volume label scales it by 100 / 255, so
// 128 shows as 50%.
int CFrameRemoteHost::VolumePosition() { return m_frame.VolumeSlider().GetPos(); }
void CFrameRemoteHost::SetVolumePosition(int position) { m_frame.VolumeSlider().SetPos(position); }
BYTE CFrameRemoteHost::RepeatMode() const { return m_frame.Playlist().GetRepeatMode(); }
BYTE CFrameRemoteHost::ShuffleMode() const { return m_frame.Playlist().GetShuffleMode(); }
// SendMessage returns only after the frame has handled the command, so the remote core sees its
// effect in the next query; a call from another thread waits for the window's thread.
void CFrameRemoteHost::RunCommand(UINT id) { m_frame.SendMessage(WM_COMMAND, id); }

namespace wmp {

// Null before the frame has its window and again once the window is gone, so callers must test it
// on each use. The host belongs to the frame and must not be deleted or kept beyond it.
IRemoteHost* Host() {
    CMainFrame* frame = theApp.m_pFrame;
    return frame && frame->m_hWnd ? &frame->RemoteHost() : nullptr;
}

}  // namespace wmp
