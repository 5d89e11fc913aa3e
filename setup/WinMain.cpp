// WinMain.cpp: the editor program's main and its application object.
#include "SetupApp.h"

CSetupApp theApp;

int main(int argc, char** argv) { return vell::AfxRun(argc, argv); }
