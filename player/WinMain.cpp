// WinMain.cpp: the player program's main: the class library runs the
// player's own WinMain with the program's command line.
#include "afx/WinApp.h"
#include "PlayerWinMain.h"

int main(int argc, char** argv) { return vell::AfxRunWinMain(argc, argv, PlayerWinMain); }
