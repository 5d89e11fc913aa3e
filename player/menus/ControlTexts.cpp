// ControlTexts.cpp: the buttons' texts for the player's state.
#include "menus/ControlTexts.h"

#include "resources/TextIds.h"
#include "text/Translate.h"

namespace {

// The label texts of the shuffle modes 0 to 4 (1 in changer mode apart) and
// of the repeat modes 0 to 5: long and short.
const UINT kShuffleTexts[5][2] = {{IDS_SHUFFLE_OFF, IDS_SHUFFLE_OFF_SHORT},
                                  {IDS_SHUFFLE_PLAYLIST, IDS_SHUFFLE_PLAYLIST_SHORT},
                                  {IDS_SHUFFLE_FILES, IDS_SHUFFLE_FILES_SHORT},
                                  {IDS_SHUFFLE_FILES_LISTS, IDS_SHUFFLE_FILES_LISTS_SHORT},
                                  {IDS_SHUFFLE_ALL, IDS_SHUFFLE_ALL_SHORT}};
// Shares the column order of kShuffleTexts, long text at 0 and short at 1, so Shuffle can use one
// form index for both.
const UINT kShuffleChangerTexts[2] = {IDS_SHUFFLE_LISTS, IDS_SHUFFLE_LISTS_SHORT};
const UINT kRepeatTexts[6][2] = {{IDS_REPEAT_OFF, IDS_REPEAT_OFF_SHORT},
                                 {IDS_REPEAT_LIST, IDS_REPEAT_LIST_SHORT},
                                 {IDS_REPEAT_ALL, IDS_REPEAT_ALL_SHORT},
                                 {IDS_REPEAT_TRACK, IDS_REPEAT_TRACK_SHORT},
                                 {IDS_REPEAT_STOP_LIST, IDS_REPEAT_STOP_LIST_SHORT},
                                 {IDS_REPEAT_STOP_TRACK, IDS_REPEAT_STOP_TRACK_SHORT}};

// The mark of a text that opens a choice.
const TCHAR kChoiceMark[] = u"_\u00BB";

// A mode's text; the long one marks the choice a tap opens (without the
// selection dialogs, Settings\SelDialogs 0).
CString ModeText(UINT textId, BOOL shortForm, int selectionDialogs) {
    // Id 0 stands for a mode without a text. Leaving here keeps the choice mark from being added
    // to an empty label.
    if (!textId) return CString();
    CString text = Translate(textId);
    if (!shortForm && selectionDialogs == 0) text += kChoiceMark;
    return text;
}

}  // namespace

// The changer case is asked first because the same mode also has a row of its own in
// kShuffleTexts. A mode beyond ShuffleAll would index past the table, so it keeps text id 0 and
// ModeText returns an empty string.
CString ControlTexts::Shuffle(ShuffleMode mode, BOOL changer, BOOL shortForm, int selectionDialogs) {
    const int form = shortForm ? 1 : 0;
    UINT textId = 0;
    if (ShufflesListsOnly(mode, changer))
        textId = kShuffleChangerTexts[form];
    else if (mode <= ShuffleAll)
        textId = kShuffleTexts[mode][form];
    return ModeText(textId, shortForm, selectionDialogs);
}

CString ControlTexts::Repeat(RepeatMode mode, BOOL shortForm, int selectionDialogs) {
    // The range test guards the table index as in Shuffle: a mode beyond RepeatStopAfterTrack
    // gives id 0 and so an empty label.
    return ModeText(mode <= RepeatStopAfterTrack ? kRepeatTexts[mode][shortForm ? 1 : 0] : 0, shortForm,
                    selectionDialogs);
}

CString ControlTexts::Changer(BOOL changer) {
    return Translate(changer ? IDS_CHANGER_MODE : IDS_PLAYLIST_MODE) + kChoiceMark;
}

CString ControlTexts::SkipSwitch(SkipMode mode) {
    return Translate(mode == SkipLists ? IDS_SKIP_LIST : IDS_SKIP_TRACK) + kChoiceMark;
}

// Builds one or two lines. With wake-up type 1 at 7:05 and a running sleep timer of 20 minutes,
// the first line is the wake-time text formatted with 7 and 5, the second the switch-off text
// formatted with 20.
CString ControlTexts::Sleep(const AlarmSettings& alarm, short sleepMinutes, BOOL switchOffAfterTrack,
                            BOOL sleepTimerRunning) {
    UINT alarmId = IDS_AL_BTN_OFF;
    // Hour 25 lies outside the day and counts as no alarm. With it, or with a type other than 1
    // and 2, the off text stays.
    if (alarm.m_wakeUpHour != 25 && (alarm.m_wakeUpType == 1 || alarm.m_wakeUpType == 2))
        alarmId = alarm.m_wakeUpType == 1 ? IDS_AL_BTN_WAKE_TIME_PLAYER : IDS_AL_BTN_WAKE_TIME_ALWAYS;
    CString text;
    // The translated text is itself the format string, so each translation has to take the hour
    // and then the minute as ints.
    text.Format(Translate(alarmId), (int)alarm.m_wakeUpHour, (int)alarm.m_wakeUpMinute);
    CString second;
    // The end of the track goes before the sleep timer: when both are set, only the first is
    // named.
    if (switchOffAfterTrack)
        second = Translate(IDS_AL_BTN_SWITCH_OFF_SONG);
    else if (sleepTimerRunning && sleepMinutes > 0)
        second.Format(Translate(IDS_AL_BTN_SWITCH_OFF), (int)sleepMinutes);
    if (!second.IsEmpty()) text += u"\n" + second;
    return text;
}
