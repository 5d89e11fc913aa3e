// FrameHosts.h: the small host objects the frame hands its dialogs and the
// remote core instead of itself. Each lives as a member of the frame and does
// what its dialogs ask as the frame itself would (frame/FrameHosts.cpp).
#pragma once

#include "dialogs/IFavoritesHost.h"
#include "dialogs/IOpenHost.h"
#include "playback/IEffectHost.h"
#include "playback/IPlaylistReader.h"
#include "remote/IRemoteHost.h"

class CMainFrame;

// The live effect and its preset, for the effect dialogs.
class CFrameEffectHost final : public IEffectHost {
public:
    explicit CFrameEffectHost(CMainFrame& frame) : m_frame(frame) {}
    EffectPreset& LiveEffect() override;
    void ApplyEffectWhilePlaying() override;
    int PresetIndex() const override;
    void SetPresetIndex(int index) override;

private:
    CMainFrame& m_frame;
};

// The Open dialog's modes, marks and favorites sources.
class CFrameOpenHost final : public IOpenHost {
public:
    explicit CFrameOpenHost(CMainFrame& frame) : m_frame(frame) {}
    CString CurrentFile() const override;
    BOOL InChangerMode() const override;
    BOOL StartsListAtRandom() const override;
    int DrawRandom(int count) override;
    CString AudiobookLastFile(const CString& listKey) const override;
    CString RecentPlaylistPath() const override;
    void FlushPlaylistWrites() override;
    BOOL ChangeFavoritesSources(CWnd* parent) override;

private:
    CMainFrame& m_frame;
};

// The favorites group file.
class CFrameFavoritesHost final : public IFavoritesHost {
public:
    explicit CFrameFavoritesHost(CMainFrame& frame) : m_frame(frame) {}
    CString FavoritesFile() const override;
    void SetFavoritesFile(const CString& file) override;
    void SwitchFavoritesFile(const CString& file) override;

private:
    CMainFrame& m_frame;
};

// The folder and file choosers' reader of lists while the frame lives.
class CFrameChooserReader final : public IPlaylistReader {
public:
    explicit CFrameChooserReader(CMainFrame& frame);
    ~CFrameChooserReader();
    int ReadPlaylistInto(const CString& path, CStringArray* paths, CStringArray* labels) override;

private:
    CMainFrame& m_frame;
};

// The remote core's media-player objects' view of the player.
class CFrameRemoteHost final : public IRemoteHost {
public:
    explicit CFrameRemoteHost(CMainFrame& frame) : m_frame(frame) {}
    CPlayback& Playback() override;
    int ListCount() const override;
    int SelectedRow() const override;
    CString ListPath() const override;
    void SelectPlayingRow() override;
    CString TrackTitle() override;
    int VolumePosition() override;
    void SetVolumePosition(int position) override;
    BYTE RepeatMode() const override;
    BYTE ShuffleMode() const override;
    void RunCommand(UINT id) override;

private:
    CMainFrame& m_frame;
};
