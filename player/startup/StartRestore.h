// StartRestore.h: CStartRestore, the player's start but for its windows: the
// relative and system volume and the play modes it starts with, the
// extensions the decoder plug-ins play, the start favorites, the serial port
// and the headset plug-ins, and the state of the last run restored into the
// playlist by the start mode (the last list or favorite, all favorites, the
// first start's wizard and migration). It asks its host (the frame) for
// questions, the wait window, the wizard, the play command and whether the
// alarm plays. It reads the settings from a copy of its own, handed over at
// each load, and the rest through the profile. UI thread only, at the start,
// before the monitor thread starts.
#pragma once

#include "kernel/Collections.h"
#include "kernel/WinTypes.h"
#include "PlayerSettings.h"
#include "StartItemKind.h"

class CPlaylist;
class CRegistryProfile;
class CVolumeControl;
class IStartHost;

class CStartRestore {
public:
    CStartRestore(const PlayerSettings& settings, CRegistryProfile& profile, CPlaylist& playlist,
                  CVolumeControl& volume, IStartHost& host);
    CStartRestore(const CStartRestore&) = delete;
    CStartRestore& operator=(const CStartRestore&) = delete;

    void SetSettings(const PlayerSettings& settings) { m_settings = settings; }

    // ---- InitFrame: the settings, before the window shows ----
    // The relative volume to start with: the alarm's, the last run's or the set one.
    void TakeStartVolume();
    // The extensions the decoder plug-ins of the plug-in folder play, without "*.".
    CStringArray CollectPlugInExtensions() const;
    // The play modes of the last run into the playlist; the system volume
    // found at start kept, and the one to start with set.
    void TakeStartModes();
    void SetStartSystemVolume();

    // ---- OnAutoStart: what the command line left (kind), then the state of the last run ----
    // How many application keys the device has.
    static int CountAppKeys();
    void LoadFavorites(StartItemKind kind);
    // The serial port, held open when the settings say so (or the user does);
    // INVALID_HANDLE_VALUE when it is not.
    HANDLE OpenComPort();
    // The media-player UI plug-ins that report headset buttons, made with window as their parent.
    void LoadHeadsetPlugIns(HWND window);
    // The command line's items listed, else the start mode's list; played or
    // shown. An audiobook list plays in order.
    void Restore(StartItemKind kind);

private:
    void RestoreByMode();
    void RestoreLastList(BOOL play);
    // The settings of an earlier version's first start taken over.
    void MigrateFirstStart();

    PlayerSettings m_settings;
    CRegistryProfile& m_profile;
    CPlaylist& m_playlist;
    CVolumeControl& m_volume;
    IStartHost& m_host;
};
