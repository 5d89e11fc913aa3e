// DlgAbout.h: the about box (the program's version and credits).
#pragma once

#include "dialogs/StandInDialogs.h"

class CDlgAbout {
public:
    CDlgAbout() = default;
    int DoModal() { return CStandInDialogs::Run(*this); }
};
