// Collections.h: the class library's collections (arrays and maps) in one include.
#pragma once

#include "kernel/Array.h"
#include "kernel/Map.h"
#include "kernel/Object.h"
#include "kernel/Position.h"
