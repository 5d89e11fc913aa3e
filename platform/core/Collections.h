// Collections.h: the class library's collections (arrays and maps) in one include.
#pragma once

#include "Array.h"
#include "Map.h"
#include "Object.h"
#include "Position.h"
