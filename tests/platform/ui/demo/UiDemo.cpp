// UiDemo.cpp: the window-system demo. Without arguments it runs until the
// window is closed (Escape or the desktop window's close button);
// "--selftest [PNG]" taps, presses a key, checks and exits (0 = passed).
#include <cstdio>
#include <cstring>

#include "DemoApp.h"
#include "user/TestDisplay.h"

int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "--selftest") == 0) {
        int rc = demo::SelfTest(argc >= 3 ? argv[2] : "");
        if (rc) std::fprintf(stderr, "demo self-test failed at step %d\n", rc);
        return rc;
    }
    if (!demo::Create()) return 1;
    MSG m;
    while (GetMessage(&m, nullptr, 0, 0) > 0) {
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
    return 0;
}
