// SetupTestApp.cpp: the editor's application object in the test program, as
// the program has it; the plug-in tests load fakeconfig.so from the test
// program's folder through it.
#include "SetupApp.h"

CSetupApp theApp;
