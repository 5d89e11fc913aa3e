// SetupWizard.cpp: the install wizard (ID_SETUP_WIZARD, and the first start):
// its pages one after another, each answer written to Settings and set in
// the running player at once. Cancel on any page ends the wizard; what the
// pages before it wrote stays.
#include "dialogs/WizardPages.h"
#include "frame/MainFrame.h"
#include "mm/WaveOut.h"
#include "VellPlayerApp.h"

namespace {

// Writes under the same "Settings" section for each page, so a page confirmed with OK is stored
// before the next one opens.
void WriteSetting(LPCTSTR name, int value) { theApp.WriteProfileInt(u"Settings", name, value); }

}  // namespace

// Runs the pages inside a lambda, so a Cancel's return leaves only the lambda; HandOutSettings and
// EndModal still follow and BeginModal stays paired.
void CMainFrame::RunSetupWizard() {
    BeginModal();
    // Taken before the mode page, which may replace m_startMode; the old choice between playing
    // and not playing is carried over to the list page's answer.
    const BOOL playback = StartsPlaying(theApp.m_startMode);
    const int oldChanger = theApp.m_useChanger;
    CDlgWizVolSlider volume(this);
    CDlgWizFavMode mode(this);
    CDlgWizStartList list(this);
    CDlgWizStartPlay play(this);
    CDlgWizAfterFav afterFav(this);
    CDlgWizFavUpdate update(this);
    [&] {
        volume.m_swapVolSliders = theApp.m_swapVolSliders;
        volume.m_relativePreamp = theApp.m_relativePreamp;
        if (volume.DoModal() != IDOK) return;
        theApp.m_swapVolSliders = volume.m_swapVolSliders;
        theApp.m_relativePreamp = volume.m_relativePreamp;
        WriteSetting(u"SwapVolSliders", theApp.m_swapVolSliders);
        WriteSetting(u"RelativePreamp", theApp.m_relativePreamp);
        ApplyScreen(BYTE(m_currentScreen));
        EnterFullScreen(TRUE);
        // The slider is set after the screen is applied, and its source depends on the answer just
        // given. The system level holds the left channel in its low word, and the high byte of
        // that word is used: 0x8000 gives 128, 0xFFFF gives 255.
        DWORD level = 0;
        if (theApp.m_relativePreamp)
            VolumeSlider().SetPos(m_volume.RelativeVolume());
        else if (waveOutGetVolume(nullptr, &level) == MMSYSERR_NOERROR)
            VolumeSlider().SetPos(int((level >> 8) & 0xFF));

        mode.m_useChanger = theApp.m_useChanger;
        mode.m_noFavorites = theApp.m_noFavorites;
        if (mode.DoModal() != IDOK) return;
        theApp.m_dirDefault = 5;
        if (mode.m_useChanger) {
            theApp.m_useChanger = 1;
            // The start defaults change only when the mode really changes, so running the wizard
            // again with the same answer keeps the user's start mode.
            if (oldChanger != 1) {
                theApp.m_startMode = StartLastFavorite;
                theApp.m_subdirDefault = 1;  // until the player ends: not written
            }
        } else {
            theApp.m_useChanger = 0;
            if (oldChanger != 0) {
                theApp.m_startMode = StartLastList;
                theApp.m_subdirDefault = 3;
            }
        }
        theApp.m_noFavorites = mode.m_noFavorites;
        WriteSetting(u"UseChanger", theApp.m_useChanger);
        WriteSetting(u"DirDefault", theApp.m_dirDefault);
        WriteSetting(u"NoFavorites", theApp.m_noFavorites);

        if (list.DoModal() != IDOK) return;
        theApp.m_startMode = playback ? WithPlayback(list.m_result) : list.m_result;
        WriteSetting(u"StartMode", theApp.m_startMode);

        if (theApp.m_startMode != StartNothing) {
            play.m_continueTrack = theApp.m_continueTrack;
            play.m_continuePos = theApp.m_continuePos;
            play.m_startPlayback = StartsPlaying(theApp.m_startMode);
            if (play.DoModal() != IDOK) return;
            // Built again from list.m_result, not from m_startMode, which may already be the
            // playing variant; so clearing the playback choice gives the plain mode. This second
            // StartMode replaces the one written after the list page.
            theApp.m_startMode = play.m_startPlayback ? WithPlayback(list.m_result) : list.m_result;
            theApp.m_continueTrack = play.m_continueTrack;
            theApp.m_continuePos = play.m_continuePos;
            WriteSetting(u"StartMode", theApp.m_startMode);
            WriteSetting(u"ContinueTrack", theApp.m_continueTrack);
            WriteSetting(u"ContinuePos", theApp.m_continuePos);
        }

        // Without favorites the last two pages have nothing to ask, so FavUpd gets a fixed value
        // and the run ends as after a last page.
        if (theApp.m_noFavorites) {
            theApp.m_favUpd = 1;
            WriteSetting(u"FavUpd", 1);
            return;
        }
        afterFav.m_startfileSelect = theApp.m_startfileSelect;
        afterFav.m_autoPlay = theApp.m_autoPlay;
        if (afterFav.DoModal() != IDOK) return;
        theApp.m_startfileSelect = afterFav.m_startfileSelect;
        theApp.m_autoPlay = afterFav.m_autoPlay;
        WriteSetting(u"StartfileSelect", theApp.m_startfileSelect);
        WriteSetting(u"AutoPlay", theApp.m_autoPlay);

        update.m_result = theApp.m_favUpd;
        if (update.DoModal() != IDOK) return;
        theApp.m_favUpd = BYTE(update.m_result);
        WriteSetting(u"FavUpd", theApp.m_favUpd);
    }();
    // What the pages set, the player's objects take at once.
    HandOutSettings();
    EndModal();
}
