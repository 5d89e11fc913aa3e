// Controls.h: every standard and common control of the layer, popup menus,
// icons and image lists, for the system's code.
#pragma once

#include "controls/ButtonControl.h"
#include "controls/ComboBoxControl.h"
#include "controls/CommCtrl.h"
#include "controls/EditControl.h"
#include "gdi/Icons.h"
#include "controls/ListBoxControl.h"
#include "controls/PopupMenu.h"
#include "controls/ScrollBarControl.h"
#include "controls/StaticControl.h"
#include "controls/WinDialog.h"
