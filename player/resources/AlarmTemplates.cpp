// AlarmTemplates.cpp: the sleep timer and alarm clock dialog, portrait (151)
// with the sleep group over the alarm group, and landscape (152) with the
// sleep group left and the alarm group right. The texts come from the
// string table at run time.
#include "dialogs/DlgAlarm.h"
#include "resources/PlayerResources.h"
#include "resources/TemplateStyles.h"

namespace {

using namespace templates;

// Lays out one dialog for two screen shapes and registers both. The two item tables carry the same
// control ids in the same order, so code that finds controls by id works with either; a control
// added to one table belongs in the other too. kDialogs ties each table to its dialog id and size,
// kResources wraps kDialogs, and RegisterAlarmTemplates hands that over. Each spin control starts
// where its edit ends, as with the minutes: 68 + 24 = 92.
const vell::DialogItemTemplate kPortrait[] = {
    {u"BUTTON", IDC_SLEEP_GROUP, u"", kGroup, 0, 4, 2, 132, 36},
    {u"BUTTON", IDC_SLEEP_ON, u"", kCheck, 0, 8, 11, 58, 10},
    {u"EDIT", IDC_SLEEP_MINUTES, u"", kNumber, 0, 68, 10, 24, 12},
    {UPDOWN_CLASS, IDC_SLEEP_MINUTES_SPIN, u"", kSpin, 0, 92, 10, 10, 12},
    {u"STATIC", IDC_SLEEP_MIN_LABEL, u"", kText, 0, 104, 12, 28, 8},
    {u"BUTTON", IDC_SLEEP_LAST_SONG, u"", kCheck, 0, 8, 24, 124, 10},
    {u"BUTTON", IDC_ALARM_GROUP, u"", kGroup, 0, 4, 40, 132, 105},
    {u"STATIC", IDC_ALARM_INDICATOR, u"", kSkin, 0, 8, 50, 12, 12},
    {u"COMBOBOX", IDC_ALARM_WAKE_TYPE, u"", kDropList, 0, 22, 50, 92, 60},
    {u"BUTTON", IDC_ALARM_TYPE_HELP, u"?", kButton, 0, 118, 49, 14, 14},
    {u"STATIC", IDC_ALARM_DAYS_LABEL, u"", kText, 0, 8, 70, 100, 8},
    {u"LISTBOX", IDC_ALARM_DAYS, u"", kList | LBS_USETABSTOPS, 0, 8, 80, 106, 28},
    {u"BUTTON", IDC_ALARM_DAYS_HELP, u"?", kButton, 0, 118, 80, 14, 14},
    {u"BUTTON", IDC_ALARM_ACTIVE, u"", kCheck, 0, 8, 112, 38, 10},
    {u"EDIT", IDC_ALARM_HOUR, u"", kNumber, 0, 48, 111, 20, 12},
    {UPDOWN_CLASS, IDC_ALARM_HOUR_SPIN, u"", kSpin, 0, 68, 111, 10, 12},
    {u"STATIC", IDC_ALARM_COLON, u":", kText, 0, 80, 113, 4, 8},
    {u"EDIT", IDC_ALARM_MINUTE, u"", kNumber, 0, 86, 111, 20, 12},
    {UPDOWN_CLASS, IDC_ALARM_MINUTE_SPIN, u"", kSpin, 0, 106, 111, 10, 12},
    {u"BUTTON", IDC_ALARM_SETTINGS, u"", kButton, 0, 8, 127, 124, 14},
};

// The settings button leaves the alarm group here. It sits under the sleep group, which ends at 2
// + 66 = 68, starts at 72 and shares the group's left edge and width of 64. The combo box height
// of 60 includes its dropped list, so it may overlap the days list below without covering it when
// closed.
const vell::DialogItemTemplate kLandscape[] = {
    {u"BUTTON", IDC_SLEEP_GROUP, u"", kGroup, 0, 4, 2, 64, 66},
    {u"BUTTON", IDC_SLEEP_ON, u"", kCheck, 0, 8, 11, 56, 10},
    {u"EDIT", IDC_SLEEP_MINUTES, u"", kNumber, 0, 8, 24, 24, 12},
    {UPDOWN_CLASS, IDC_SLEEP_MINUTES_SPIN, u"", kSpin, 0, 32, 24, 10, 12},
    {u"STATIC", IDC_SLEEP_MIN_LABEL, u"", kText, 0, 44, 26, 20, 8},
    {u"BUTTON", IDC_SLEEP_LAST_SONG, u"", kCheck, 0, 8, 40, 56, 26},
    {u"BUTTON", IDC_ALARM_GROUP, u"", kGroup, 0, 72, 2, 104, 102},
    {u"STATIC", IDC_ALARM_INDICATOR, u"", kSkin, 0, 76, 12, 12, 12},
    {u"COMBOBOX", IDC_ALARM_WAKE_TYPE, u"", kDropList, 0, 90, 12, 64, 60},
    {u"BUTTON", IDC_ALARM_TYPE_HELP, u"?", kButton, 0, 158, 11, 14, 14},
    {u"STATIC", IDC_ALARM_DAYS_LABEL, u"", kText, 0, 76, 32, 76, 8},
    {u"LISTBOX", IDC_ALARM_DAYS, u"", kList | LBS_USETABSTOPS, 0, 76, 42, 78, 42},
    {u"BUTTON", IDC_ALARM_DAYS_HELP, u"?", kButton, 0, 158, 42, 14, 14},
    {u"BUTTON", IDC_ALARM_ACTIVE, u"", kCheck, 0, 76, 89, 34, 10},
    {u"EDIT", IDC_ALARM_HOUR, u"", kNumber, 0, 112, 88, 18, 12},
    {UPDOWN_CLASS, IDC_ALARM_HOUR_SPIN, u"", kSpin, 0, 130, 88, 8, 12},
    {u"STATIC", IDC_ALARM_COLON, u":", kText, 0, 139, 90, 4, 8},
    {u"EDIT", IDC_ALARM_MINUTE, u"", kNumber, 0, 144, 88, 18, 12},
    {UPDOWN_CLASS, IDC_ALARM_MINUTE_SPIN, u"", kSpin, 0, 162, 88, 8, 12},
    {u"BUTTON", IDC_ALARM_SETTINGS, u"", kButton, 0, 4, 72, 64, 14},
};

// Sizes must enclose the items: the landscape alarm group ends at 72 + 104 = 176 of 180 across and
// 2 + 102 = 104 of 106 down. Count takes the length from the array itself, so adding an item needs
// no change here.
const vell::DialogTemplate kDialogs[] = {
    {IDD_ALARM, u"", kDialog, 0, 0, 0, 140, 160, 8, u"Tahoma", kPortrait, Count(kPortrait)},
    {IDD_ALARM_LANDSCAPE, u"", kDialog, 0, 0, 0, 180, 106, 8, u"Tahoma", kLandscape, Count(kLandscape)},
};

// The 2 is written by hand and must follow the number of rows in kDialogs.
const vell::ModuleResources kResources = {kDialogs, 2, nullptr, 0, nullptr, 0, nullptr, 0};

}  // namespace

// Passes the address of a table with static lifetime, so it stays valid after the return. Call it
// before the dialog is first opened.
void RegisterAlarmTemplates() { vell::RegisterModuleResources(nullptr, &kResources); }
