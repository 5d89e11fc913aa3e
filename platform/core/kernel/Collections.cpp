// Collections.cpp: the non-template parts of the collections.
#include "kernel/Collections.h"

namespace vell {

UINT HashString16(const char16_t* s) {
    // FNV-1a over the UTF-16 units: cheap and well spread for short names.
    uint32_t h = 2166136261u;
    if (s) {
        for (; *s; ++s) {
            h ^= static_cast<uint32_t>(*s);
            h *= 16777619u;
        }
    }
    return h;
}

}  // namespace vell
