// EntrySortOrder.h: the fifteen sort orders of list entries (by path,
// label, modification time or tag fields, each ascending or descending), as
// the playlist, the list read ahead and the file chooser sort.
#pragma once

#include "kernel/Collections.h"

// The indices first to last-1 of paths (last -1: to the end) in the order
// of sort kind 0 to 14 into order; labels may be null for the kinds that do
// not sort by label.
void ComputeSortOrder(int kind, int first, int last, CStringArray* paths, CStringArray* labels, CDWordArray* order);
