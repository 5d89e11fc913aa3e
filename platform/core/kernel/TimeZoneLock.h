// TimeZoneLock.h: the lock around the C library's time-zone calls. Internal
// to platform/core.
//
// tzset, localtime_r and mktime share the C library's time-zone record under
// a lock of its own, which the thread sanitizer does not see (it reports the
// record's strings, freed and made again by a tzset, as races): the layer
// makes those calls under this lock too.
#pragma once

#include <mutex>

namespace vell {

std::mutex& TimeZoneLock();

}  // namespace vell
