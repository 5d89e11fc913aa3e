// StartRestore.h: CStartRestore, the player's start but for its windows: the
// settings it starts with (skin, effect, relative and system volume, the
// play modes), the extensions the decoder plug-ins play, the start
// favorites, the serial port and the headset plug-ins, and the state of the
// last run restored into the playlist by the start mode (the last list or
// favorite, all favorites, the first start's wizard and migration). It asks
// its host (the frame) for questions, the wait window, the wizard and the
// play command. The UI thread at the start, before the monitor thread
// starts; LoadSettings also on the wait window's worker (its settings job,
// when the settings editor has changed them).
#pragma once

#include "kernel/WinTypes.h"
#include "StartItemKind.h"

class CPlaylist;
class CVellPlayerApp;
class CVolumeControl;
class IStartHost;

class CStartRestore {
public:
    CStartRestore(CVellPlayerApp& app, CPlaylist& playlist, CVolumeControl& volume, IStartHost& host);
    CStartRestore(const CStartRestore&) = delete;
    CStartRestore& operator=(const CStartRestore&) = delete;

    // ---- InitFrame: the settings, before the window shows ----
    // The skin to show (the command line's, else the configured one) and
    // the skin settings, in one read of the store.
    void ReadSkinSettings();
    // The start-up settings, the extended skins and the relative volume to
    // start with, in one read of the store.
    void ReadStartSettings();
    // The settings, the position display and the start effect.
    void LoadSettings();
    void CollectPlugInExtensions();
    // The play modes of the last run into the playlist; the system volume
    // found at start kept, and the one to start with set.
    void TakeStartModes();
    void SetStartSystemVolume();

    // ---- OnAutoStart: what the command line left (kind), then the state of the last run ----
    // How many application keys the device has.
    static int CountAppKeys();
    void LoadFavorites(StartItemKind kind);
    // The serial port, held open when the settings say so (or the user does).
    void OpenComPort();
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

    CVellPlayerApp& m_app;
    CPlaylist& m_playlist;
    CVolumeControl& m_volume;
    IStartHost& m_host;
};
