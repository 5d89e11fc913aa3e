// Controls.h: every standard and common control of the layer, popup menus,
// icons and image lists, for the system's code.
#pragma once

#include "ButtonControl.h"
#include "ComboBoxControl.h"
#include "CommCtrl.h"
#include "EditControl.h"
#include "Icons.h"
#include "ListBoxControl.h"
#include "PopupMenu.h"
#include "ScrollBarControl.h"
#include "StaticControl.h"
#include "WinDialog.h"
