// SanitizerSync.cpp: the thread sanitizer's annotations behind SanitizerSync;
// empty in other builds.
#include "kernel/SanitizerSync.h"

#ifdef VELL_TSAN

extern "C" {
void __tsan_acquire(void* addr);
void __tsan_release(void* addr);
void __tsan_ignore_thread_begin();
void __tsan_ignore_thread_end();
void AnnotateIgnoreSyncBegin(const char* file, int line);
void AnnotateIgnoreSyncEnd(const char* file, int line);
}

namespace vell {
namespace {

thread_local int t_hiddenDepth = 0;

// The sanitizer drops a release or an acquire made while it ignores
// synchronisation: inside a hidden hold it is let through for that one call.
class SyncShown {
public:
    SyncShown() {
        for (int i = 0; i < t_hiddenDepth; ++i) AnnotateIgnoreSyncEnd(__FILE__, __LINE__);
    }
    ~SyncShown() {
        for (int i = 0; i < t_hiddenDepth; ++i) AnnotateIgnoreSyncBegin(__FILE__, __LINE__);
    }
};

}  // namespace

void SanitizerSync::Release(const void* addr) {
    SyncShown shown;
    __tsan_release(const_cast<void*>(addr));
}

void SanitizerSync::Acquire(const void* addr) {
    SyncShown shown;
    __tsan_acquire(const_cast<void*>(addr));
}

void SanitizerSync::BeginHidden() {
    AnnotateIgnoreSyncBegin(__FILE__, __LINE__);
    __tsan_ignore_thread_begin();
    ++t_hiddenDepth;
}

void SanitizerSync::EndHidden() {
    --t_hiddenDepth;
    __tsan_ignore_thread_end();
    AnnotateIgnoreSyncEnd(__FILE__, __LINE__);
}

}  // namespace vell

#endif
