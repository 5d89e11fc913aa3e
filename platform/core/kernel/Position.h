// Position.h: POSITION, the class library's opaque iteration cursor.
//
// A null POSITION means "no more entries". BEFORE_START_POSITION may be given
// to GetNextAssoc to start from the first entry.
#pragma once

#include <cstdint>

typedef struct __POSITION {
    int unused;
}* POSITION;

#define BEFORE_START_POSITION ((POSITION)(intptr_t)-1)
