// DecoderPlugIns.h: the player's decoder plug-ins as the configuration
// plug-in sees them: loaded from the plug-in folder (with the engine's own
// acceptance rules) for their names, their file extensions and their
// settings dialogs; nothing is decoded here.
#pragma once

#include <vector>

#include "DecoderPlugIn.h"
#include "VellCore.h"

// Paths,DecoderPlugIns, else the module folder's PlugIns.
CString PlugInFolder();
// Drops the loaded plug-ins and loads those of the plug-in folder.
void LoadPlugins();
// The loaded plug-ins' tables, in load order.
std::vector<const DecoderPlugInTable*> LoadedPlugIns();
// Shuts every loaded plug-in down and releases it.
void FreePlugins();

CString PlugInName(const DecoderPlugInTable& table);
struct PlugInExtension {
    CString extension, description;
};
// What the plug-in describes, each text cut at 259 characters and the
// extension without a leading dot.
std::vector<PlugInExtension> DescribePlugIn(const DecoderPlugInTable& table);
// An extension that can stand in a registry location: 1 to 16 letters and digits.
BOOL IsUsableExtension(const CString& extension);
