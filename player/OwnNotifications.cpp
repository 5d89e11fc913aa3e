// OwnNotifications.cpp: finding and removing the player's notifications.
#include "OwnNotifications.h"

#include <vector>

#include "kernel/SystemInfo.h"
#include "user/WinNotify.h"
#include "VellPlayerApp.h"

// Tells the player's notifications from others by the application they start, and clears them.
// DeleteOwnNotification asks for the size of the data, reads it, and matches the program name in
// lower case anywhere in the path. ClearOwnNotifications collects the handles and passes each one
// through that test, so other programs' notifications stay. The kept profile states spare it a
// repeated pass.
BOOL DeleteOwnNotification(HANDLE notification, BOOL alarmsToo) {
    if (!notification) return FALSE;
    DWORD need = 0;
    CeGetUserNotification(notification, 0, &need, nullptr);
    if (!need) return FALSE;
    std::vector<BYTE> buffer(need);
    if (!CeGetUserNotification(notification, need, &need, buffer.data())) return FALSE;
    const auto* info = reinterpret_cast<const CE_NOTIFICATION_INFO_HEADER*>(buffer.data());
    if (!info->pcent || !info->pcent->lpszApplication) return FALSE;
    // Programs here have no ".exe"; the names match either way.
    CString application = info->pcent->lpszApplication;
    application.MakeLower();
    if (application.Find(u"vpnotify") < 0 && application.Find(u"vellplayer") < 0) return FALSE;
    BYTE wakeUpType = BYTE(theApp.GetProfileInt(u"Sleep", u"WakeUpType", 0));
    if (wakeUpType == 2 && !alarmsToo && info->pcent->lpszArguments && CString(info->pcent->lpszArguments) == u"NotifyAlert")
        return FALSE;
    return CeClearUserNotification(notification);
}

void ClearOwnNotifications() {
    UINT firstStart = theApp.GetProfileInt(u"Settings", u"FirstStart", 1);
    UINT wakeUpState = theApp.GetProfileInt(u"Notifications", u"WakeUpState", 0);
    UINT alarmState = theApp.GetProfileInt(u"Notifications", u"AlarmClockState", 0);
    // FirstStart counts as 1 when it was never stored. One state alone at 2 is not enough to skip
    // the pass.
    if (firstStart != 1 && !(wakeUpState == 2 && alarmState == 2)) {
        DWORD count = 0;
        CeGetUserNotificationHandles(nullptr, 0, &count);
        std::vector<HANDLE> handles(count);
        // The handles are copied out before the first removal, so removing does not disturb the
        // enumeration. Alarms stay under WakeUpType 2, as alarmsToo is left FALSE.
        if (count && CeGetUserNotificationHandles(handles.data(), count, &count))
            for (HANDLE h : handles) DeleteOwnNotification(h);
    }
    theApp.WriteProfileInt(u"Notifications", u"WakeUpState", 2);
    theApp.WriteProfileInt(u"Notifications", u"AlarmClockState", 2);
}

CString GetWindowsFolder() { return CString(vell::WindowsDir().c_str()); }
