// WinNotify.h: the device's user notifications: a program registers "start
// this program with these arguments at this time, or on this event", finds
// the notifications it registered and removes them.
//
// Notifications are kept in the registry database below
// HKEY_LOCAL_MACHINE\System\Notifications, one key per handle (a small
// number, unique among the user's notifications and never 0), so every
// program of the user sees the same set and a notification outlives the
// program that made it.
//
// Firing starts the notification's application with its arguments. Time
// notifications (CNT_TIME, CNT_CLASSICTIME) fire once at their start time
// (local time), or at once when it has passed, and are removed as they
// fire; the scheduler that fires them runs in every program of the system
// (the class library's message loop starts it), and with none running
// nothing fires. Of several programs exactly one fires each notification.
// Event notifications stay registered and fire at their event: the layer
// fires NOTIFICATION_EVENT_WAKEUP when the simulated device wakes from the
// power key (the first key or pen down after keybd_event(VK_OFF)).
#pragma once

#include "kernel/Time.h"
#include "kernel/WinTypes.h"

// Trigger types.
#define CNT_EVENT 1        // on a system event (dwEvent)
#define CNT_TIME 2         // at stStartTime, showing the user notification
#define CNT_PERIOD 3       // from stStartTime to stEndTime
#define CNT_CLASSICTIME 4  // at stStartTime, starting the application

// Events of CNT_EVENT.
#define NOTIFICATION_EVENT_NONE 0
#define NOTIFICATION_EVENT_TIME_CHANGE 1
#define NOTIFICATION_EVENT_SYNC_END 2
#define NOTIFICATION_EVENT_DEVICE_CHANGE 7
#define NOTIFICATION_EVENT_RS232_DETECTED 9
#define NOTIFICATION_EVENT_RESTORE_END 10
#define NOTIFICATION_EVENT_WAKEUP 11
#define NOTIFICATION_EVENT_TZ_CHANGE 12

// CE_USER_NOTIFICATION::ActionFlags.
#define PUN_LED 1
#define PUN_VIBRATE 2
#define PUN_DIALOG 4
#define PUN_SOUND 8
#define PUN_REPEAT 16

// CE_NOTIFICATION_INFO_HEADER::dwStatus.
#define CNS_SIGNALLED 1

typedef struct UserNotificationTrigger {
    DWORD dwSize;  // sizeof(CE_NOTIFICATION_TRIGGER)
    DWORD dwType;  // CNT_*
    DWORD dwEvent;  // NOTIFICATION_EVENT_* for CNT_EVENT
    WCHAR* lpszApplication;
    WCHAR* lpszArguments;
    SYSTEMTIME stStartTime;
    SYSTEMTIME stEndTime;
} CE_NOTIFICATION_TRIGGER, *PCE_NOTIFICATION_TRIGGER;

typedef struct UserNotificationType {
    DWORD ActionFlags;
    WCHAR* pwszDialogTitle;
    WCHAR* pwszDialogText;
    WCHAR* pwszSound;
    DWORD nMaxSound;
    DWORD dwReserved;
} CE_USER_NOTIFICATION, *PCE_USER_NOTIFICATION;

// What CeGetUserNotification writes at the start of its buffer; the records
// and texts the pointers name follow it in the same buffer.
typedef struct UserNotificationInfoHeader {
    HANDLE hNotification;
    DWORD dwStatus;
    CE_NOTIFICATION_TRIGGER* pcent;
    CE_USER_NOTIFICATION* pceun;  // null when the notification has none
} CE_NOTIFICATION_INFO_HEADER, *PCE_NOTIFICATION_INFO_HEADER;

// Registers a notification (hNotification 0) or replaces an existing one;
// returns its handle, 0 on failure (no trigger, a wrong dwSize, no
// application, or an unknown handle to replace). pceun may be null.
VELL_API HANDLE CeSetUserNotificationEx(HANDLE hNotification, CE_NOTIFICATION_TRIGGER* pcnt,
                                        CE_USER_NOTIFICATION* pceun);
// Removes a notification; FALSE when there is no such notification.
VELL_API BOOL CeClearUserNotification(HANDLE hNotification);
// The handles of all notifications, in registration order. *pcHandlesNeeded
// gets their number; with fewer than that in cHandles nothing is copied and
// the call fails with ERROR_INSUFFICIENT_BUFFER (ask with 0 first).
VELL_API BOOL CeGetUserNotificationHandles(HANDLE* rghNotifications, DWORD cHandles, LPDWORD pcHandlesNeeded);
// One notification into pBuffer (CE_NOTIFICATION_INFO_HEADER first).
// *pcBytesNeeded gets the size it takes; a smaller cBufferSize fails with
// ERROR_INSUFFICIENT_BUFFER. An unknown handle fails with ERROR_INVALID_PARAMETER.
VELL_API BOOL CeGetUserNotification(HANDLE hNotification, DWORD cBufferSize, LPDWORD pcBytesNeeded, LPBYTE pBuffer);

namespace vell {

// The scheduler of this program: a thread that fires each time notification
// when it is due. It sleeps until the next one is due, and wakes early when
// any program changes the notifications or the system clock is set (it
// reads them again only when they changed). Start and stop may be called
// repeatedly.
VELL_API void StartNotificationScheduler();
VELL_API void StopNotificationScheduler();
// One look of the scheduler: fires the time notifications that are due now
// and returns how many it fired.
VELL_API int FireDueNotifications();
// Fires every event notification of the event; returns how many.
VELL_API int FireEventNotifications(DWORD event);

}  // namespace vell
