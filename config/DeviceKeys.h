// DeviceKeys.h: the device's application keys as the shell registers them
// (HKLM\SOFTWARE\Microsoft\Shell\Keys\40C1 for key 1, code 0xC1, ...).
#pragma once

#include "VellCore.h"

// Does the shell's key of application key k exist?
BOOL DeviceKeyExists(int k);
// Its "Name" value; empty when missing or too long to read.
CString DeviceKeyName(int k);
