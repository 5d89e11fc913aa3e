// AlarmDayKey.h: the prefix of the Sleep\ values of an alarm day, shared by
// the alarm scheduler, the settings loader and the alarm dialog.
#pragma once

#include "kernel/CString.h"

// The index is the alarm dialog's day row: 0 one time, 1 every day, 2
// workdays, 3 weekend, 4 to 10 Monday to Sunday. A group row answers the day
// whose values it shows (Monday, or Saturday for the weekend); any other
// index gives an empty string.
CString GetAlarmDayKey(int index);
