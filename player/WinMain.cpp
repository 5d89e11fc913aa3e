// WinMain.cpp: the player's entry point.
//
// Until the player's windows exist this start-up only shows that the
// program folder and the platform core work, then ends.
#include <cstdio>

#include "VellCore.h"

int main(int argc, char** argv) {
    (void)argc;
    (void)argv;
    std::printf("VellPlayer: the player's windows are not built yet; nothing to play.\n");
    return 0;
}
