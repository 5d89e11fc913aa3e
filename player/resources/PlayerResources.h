// PlayerResources.h: the player program's own resources (the program icon, the tool bar pictures,
// the dialog templates).
#pragma once

// Registers the tables for the program (once; later calls do nothing). The
// program calls it at start: a static registration in a static library
// would not be linked in.
void RegisterPlayerResources();

// The dialog templates, one table per group of dialogs (RegisterPlayerResources calls them).
void RegisterAlarmTemplates();
void RegisterInfoTemplates();
void RegisterFavoritesTemplates();
void RegisterWizardTemplates();
