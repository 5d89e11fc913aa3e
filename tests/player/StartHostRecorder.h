// StartHostRecorder.h: for the tests of the start (CStartRestore) and the
// item opener (CItemOpener) without a frame: a host that records what they
// ask of the window, in order, and a playlist and a playback composed as the
// frame composes them, reading the settings and the restore state from
// theApp as the frame's do.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "PlayerGlobals.h"
#include "PlayerTestSupport.h"
#include "StandalonePlaylist.h"
#include "VellPlayerApp.h"
#include "resources/TextIds.h"
#include "startup/IStartHost.h"

namespace playertest {

using Told = std::vector<std::string>;

class StartHostRecorder : public IStartHost {
public:
    Told Take() { return std::exchange(m_told, {}); }
    BOOL m_answer = FALSE;        // to every question
    BOOL m_endInWizard = FALSE;   // the session ends inside the wizard
    BOOL m_alarmPlays = FALSE;    // the player started for the alarm

    void PlayList() override { m_told.push_back("play"); }
    void ShowSelectedEntry() override { m_told.push_back("show"); }
    void SetPositionDisplay(int) override {}
    void ShowOpenProblem(const CString&, BOOL error) override { m_told.push_back(error ? "error" : "warning"); }
    BOOL AskYesNo(UINT text, UINT) override {
        m_told.push_back(text == IDS_SKIN_CACHE_QUERY ? "skin cache?" : "question");
        return m_answer;
    }
    void ReadFavoritesInWindow(BOOL) override { m_told.push_back("favorites read"); }
    void RunStartWizard() override {
        m_told.push_back("wizard");
        if (m_endInWizard) g_exiting = 1;
    }
    BOOL ChooseFavoritesSource() override { return FALSE; }
    void RebuildFavorites() override {}
    void PlayFavoritesSorted(BOOL restore) override {
        m_told.push_back(restore ? "all favorites at the last entry" : "all favorites");
    }
    void GoToNextList() override {}
    void EmptyList() override {}
    void ShowSkin(const CString& name) override { m_told.push_back("skin " + Narrow(name)); }
    BOOL ChooseFiles(const CString&, CStringArray&) override { return FALSE; }
    void ShowControlStates() override {}
    void ShowWaitCursor(BOOL) override {}
    BOOL AlarmPlays() const override { return m_alarmPlays; }

private:
    Told m_told;
};

// The frame's playlist and playback, without a frame.
struct AppPlaylist {
    QuietListener quiet;
    CPreCopier preCopier{&quiet};
    CPlaylist list{playback, preCopier, quiet, theApp, theApp};
    CPlayback playback{&quiet, &list.ListLock()};
};

}  // namespace playertest
