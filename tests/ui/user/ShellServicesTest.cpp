// The shell's services a program calls: icons in the task bar whose tap
// posts a message, the image loader, the notifications kept in the
// registry, and telephony on a device without a phone.
#include <gtest/gtest.h>

#include <vector>

#include "TestSupport.h"
#include "gdi/Icons.h"
#include "UiTestSupport.h"
#include "kernel/Utf.h"
#include "registry/Registry.h"

using namespace uitest;
namespace vt = vell::test;

namespace {

// Calls the shell's services as a program would and checks what comes back: messages recorded at a
// window, bitmaps, notification handles and return codes. The tray test drives real taps through
// the message loop and reads the Recorder, which is cleared before each part so that earlier
// messages do not count. The notification tests compare the complete list of handles, so leftovers
// would break them. TearDown therefore deletes the registry key that holds them before the base
// class cleans up.
class ShellServicesTest : public UiTest {
protected:
    void TearDown() override {
        RegDeleteKey(HKEY_LOCAL_MACHINE, u"System\\Notifications");
        UiTest::TearDown();
    }
};

// An offset from WM_USER keeps the number clear of the system's own messages.
constexpr UINT kTrayMessage = WM_USER + 100;

TEST_F(ShellServicesTest, TrayIconTapPostsTheCallbackMessage) {
    HWND owner = MakeTop(u"owner", RECT{0, 60, 480, 580});
    HICON icon = LoadIcon(nullptr, IDI_APPLICATION);
    NOTIFYICONDATA data{};
    data.cbSize = sizeof data;
    data.hWnd = owner;
    data.uID = 1;
    data.uFlags = NIF_MESSAGE | NIF_ICON;
    data.uCallbackMessage = kTrayMessage;
    data.hIcon = icon;
    ASSERT_TRUE(Shell_NotifyIcon(NIM_ADD, &data));
    EXPECT_FALSE(Shell_NotifyIcon(NIM_ADD, &data));  // one icon per window and id
    vt::RunUntilIdle();

    // The icon sits at the right end of the task bar.
    int bar = vell::ScreenInfo().taskBarHeight;
    int width = vell::ScreenInfo().width;
    // Drops what creating the window and adding the icon produced, so only the tap is counted.
    Recorder::Get().Clear();
    // Half a bar height from the right edge is the middle of a square icon. With a bar 26 high on
    // a screen 480 wide that is x = 467, and the later tap beside it, at one and a half heights,
    // is x = 441.
    vt::Tap(width - bar / 2, bar / 2);
    vt::RunUntilIdle();
    auto tray = Recorder::Get().Of(owner, kTrayMessage);
    // One tap gives two callbacks, press and release. wParam carries the icon's uID and lParam the
    // mouse message.
    ASSERT_EQ(tray.size(), 2u);
    EXPECT_EQ(tray[0].wParam, 1u);
    EXPECT_EQ(tray[0].lParam, WM_LBUTTONDOWN);
    EXPECT_EQ(tray[1].lParam, WM_LBUTTONUP);
    // The press arrives only wrapped in the callback message, not as a mouse message of the owner.
    EXPECT_TRUE(Recorder::Get().Of(owner, WM_LBUTTONDOWN).empty());

    // Beside the icon the task bar is no icon; once deleted, the icon is gone.
    Recorder::Get().Clear();
    vt::Tap(width - bar * 3 / 2, bar / 2);
    ASSERT_TRUE(Shell_NotifyIcon(NIM_DELETE, &data));
    EXPECT_FALSE(Shell_NotifyIcon(NIM_DELETE, &data));
    vt::Tap(width - bar / 2, bar / 2);
    vt::RunUntilIdle();
    // Covers two taps at once: the one beside the icon and the one on its place after the
    // deletion.
    EXPECT_TRUE(Recorder::Get().Of(owner, kTrayMessage).empty());
    DestroyIcon(icon);
}

TEST_F(ShellServicesTest, ImageLoaderReadsGifAndRefusesOtherBytes) {
    std::string dir = vtest::MakeTempSubdir("images");
    std::string gif = dir + "/strip.gif", junk = dir + "/junk.gif";
    ASSERT_EQ(vtest::RunTool({"convert", "-size", "64x15", "xc:#FF0000", gif}), 0);
    // Begins with a real GIF signature, so a loader that looked at the first six bytes alone would
    // accept it.
    ASSERT_TRUE(vtest::WriteWholeFile(junk, "GIF89a, or so it says"));
    HBITMAP bitmap = SHLoadImageFile(vell::FromUtf8(gif).c_str());
    ASSERT_NE(bitmap, nullptr);
    BITMAP info{};
    GetObject(bitmap, sizeof info, &info);
    EXPECT_EQ(info.bmWidth, 64);
    EXPECT_EQ(info.bmHeight, 15);
    DeleteObject(bitmap);
    EXPECT_EQ(SHLoadImageFile(vell::FromUtf8(junk).c_str()), nullptr);
    EXPECT_EQ(SHLoadImageFile(u"/no/such/file.gif"), nullptr);
}

// Asks twice: without a buffer for the number of handles, then with a buffer of that size. With
// none stored the second call is left out.
std::vector<HANDLE> AllNotifications() {
    DWORD count = 0;
    CeGetUserNotificationHandles(nullptr, 0, &count);
    std::vector<HANDLE> handles(count);
    if (count) {
        EXPECT_TRUE(CeGetUserNotificationHandles(handles.data(), count, &count));
    }
    return handles;
}

TEST_F(ShellServicesTest, NotificationsAreKeptFoundAndRemoved) {
    CE_NOTIFICATION_TRIGGER trigger{};
    trigger.dwSize = sizeof trigger;
    trigger.dwType = CNT_EVENT;
    trigger.dwEvent = NOTIFICATION_EVENT_WAKEUP;
    // The trigger takes writable pointers and does not own the text, so these strings are
    // variables that outlive the calls that use them.
    std::u16string app = u"/programs/VPNotify", args = u"NotifyWakeUp";
    trigger.lpszApplication = app.data();
    trigger.lpszArguments = args.data();
    HANDLE wake = CeSetUserNotificationEx(nullptr, &trigger, nullptr);
    ASSERT_NE(wake, nullptr);

    // The same trigger is used again. Only the type, time and arguments change, so the application
    // carries over.
    trigger.dwType = CNT_TIME;
    trigger.stStartTime.wYear = 2030;
    trigger.stStartTime.wHour = 6;
    std::u16string alarm = u"NotifyAlert", title = u"Alarm";
    trigger.lpszArguments = alarm.data();
    CE_USER_NOTIFICATION user{};
    user.ActionFlags = PUN_SOUND;
    user.pwszDialogTitle = title.data();
    HANDLE timed = CeSetUserNotificationEx(nullptr, &trigger, &user);
    ASSERT_NE(timed, nullptr);
    EXPECT_NE(timed, wake);
    EXPECT_EQ(AllNotifications(), (std::vector<HANDLE>{wake, timed}));

    // A buffer that is too small: the size needed.
    DWORD need = 0;
    EXPECT_FALSE(CeGetUserNotification(timed, 8, &need, nullptr));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INSUFFICIENT_BUFFER);
    std::vector<BYTE> buffer(need);
    ASSERT_TRUE(CeGetUserNotification(timed, need, &need, buffer.data()));
    // The header is read in place, so info and what is read through it must not be used once the
    // buffer is gone or resized.
    auto* info = reinterpret_cast<CE_NOTIFICATION_INFO_HEADER*>(buffer.data());
    EXPECT_EQ(info->hNotification, timed);
    ASSERT_NE(info->pcent, nullptr);
    EXPECT_EQ(info->pcent->dwType, (DWORD)CNT_TIME);
    EXPECT_EQ(info->pcent->stStartTime.wHour, 6);
    EXPECT_EQ(std::u16string(info->pcent->lpszApplication), app);
    EXPECT_EQ(std::u16string(info->pcent->lpszArguments), alarm);
    ASSERT_NE(info->pceun, nullptr);
    EXPECT_EQ(info->pceun->ActionFlags, (DWORD)PUN_SOUND);
    EXPECT_EQ(std::u16string(info->pceun->pwszDialogTitle), title);

    // Replacing keeps the handle; no application, no notification.
    trigger.lpszArguments = args.data();
    // Passing an existing handle replaces that entry, so the list checked below still holds timed
    // only once.
    EXPECT_EQ(CeSetUserNotificationEx(timed, &trigger, nullptr), timed);
    trigger.lpszApplication = nullptr;
    EXPECT_EQ(CeSetUserNotificationEx(nullptr, &trigger, nullptr), nullptr);

    EXPECT_TRUE(CeClearUserNotification(wake));
    EXPECT_FALSE(CeClearUserNotification(wake));
    EXPECT_EQ(AllNotifications(), std::vector<HANDLE>{timed});
    EXPECT_FALSE(CeGetUserNotification(wake, sizeof buffer, &need, buffer.data()));
}

// Another program of the user sees the same notifications.
VELL_TEST_CHILD(add_notification) {
    CE_NOTIFICATION_TRIGGER trigger{};
    trigger.dwSize = sizeof trigger;
    trigger.dwType = CNT_EVENT;
    std::u16string app = vell::FromUtf8(args.at(0));
    trigger.lpszApplication = app.data();
    // Becomes the child's exit code: 0 when a handle came back. The parent compares against that.
    return CeSetUserNotificationEx(nullptr, &trigger, nullptr) ? 0 : 1;
}

TEST_F(ShellServicesTest, NotificationsAreSharedBetweenPrograms) {
    // Each child has ended before the handles are counted, so an entry must outlive the program
    // that made it, and two programs must not be given the same handle.
    EXPECT_EQ(vtest::RunChild("add_notification", {"/a"}), 0);
    EXPECT_EQ(vtest::RunChild("add_notification", {"/b"}), 0);
    auto handles = AllNotifications();
    ASSERT_EQ(handles.size(), 2u);
    EXPECT_NE(handles[0], handles[1]);
}

TEST_F(ShellServicesTest, TelephonyHasNoLines) {
    HLINEAPP app = 0;
    // Starts at 99 so that the 0 checked below must have been written by the call.
    DWORD devices = 99;
    ASSERT_EQ(lineInitialize(&app, nullptr, nullptr, u"test", &devices), 0);
    EXPECT_EQ(devices, 0u);
    DWORD version = 0;
    LINEEXTENSIONID extension{};
    EXPECT_NE(lineNegotiateAPIVersion(app, 0, 0x10000, 0x20000, &version, &extension), 0);
    EXPECT_EQ(lineShutdown(app), 0);
}

}  // namespace
