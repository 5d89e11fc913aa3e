// OwnNotifications.h: the device notifications that belong to the player
// (those that start VPNotify or the player itself), and the folder where the
// player keeps the copy of VPNotify they start.
#pragma once

#include "kernel/CString.h"
#include "kernel/WinTypes.h"

// Removes every notification of the player, unless the player never ran
// (Settings\FirstStart 1) or both kept states say they were cleared; then
// marks Notifications\WakeUpState and AlarmClockState cleared (2).
void ClearOwnNotifications();
// Removes the notification when it is the player's; with Sleep\WakeUpType 2
// the alarm notifications ("NotifyAlert") stay, so that the alarm fires
// while the player is closed, unless alarmsToo (the scheduler replacing its
// own alarm). TRUE when it was removed.
BOOL DeleteOwnNotification(HANDLE notification, BOOL alarmsToo = FALSE);
// The device's Windows folder.
CString GetWindowsFolder();
