// LazyLibrary.cpp: loading a system library on first use, over dlopen.
#include "kernel/LazyLibrary.h"

#include <dlfcn.h>

#include <cstdio>

namespace vell {

namespace {

// Opens a library under the first of its file names that loads, then looks up functions in it by
// name. The outcome of the first Load() is kept as a handle or an error text, and Symbol() needs
// that handle, so Load() comes first. The refused prefixes are shared by all libraries under one
// lock.
std::mutex g_refusedLock;
std::vector<std::string> g_refused;

bool Refused(const std::string& soname) {
    std::lock_guard<std::mutex> g(g_refusedLock);
    for (const std::string& prefix : g_refused)
        if (soname.compare(0, prefix.size(), prefix) == 0) return true;
    return false;
}

}  // namespace

LazyLibrary::LazyLibrary(std::initializer_list<const char*> sonames, const char* what) : what_(what) {
    for (const char* s : sonames) sonames_.emplace_back(s);
}

bool LazyLibrary::Load() {
    std::call_once(once_, [this] {
        std::string why;
        for (const std::string& name : sonames_) {
            if (Refused(name)) {
                why = name + ": refused by a test";
                continue;
            }
            // Local, as plug-ins are: its symbols reach no other library. Never unloaded.
            handle_ = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
            // Leaves only the lambda, with error_ still empty even if an earlier name failed.
            if (handle_) return;
            // Only the first failure is kept: when both SDL2 names fail, the text gives the reason
            // for libSDL2-2.0.so.0.
            if (why.empty()) {
                const char* e = dlerror();
                why = e ? e : name + ": cannot be loaded";
            }
        }
        error_ = "cannot load " + what_ + " (" + why + ")";
        std::fprintf(stderr, "vell: %s\n", error_.c_str());
    });
    return handle_ != nullptr;
}

void* LazyLibrary::Symbol(const char* name) {
    if (!handle_) return nullptr;
    void* p = dlsym(handle_, name);
    if (!p) {
        static std::mutex lock;
        std::lock_guard<std::mutex> g(lock);
        // The first missing export stays in the text; later ones just return null.
        if (error_.empty()) {
            error_ = what_ + " has no " + name;
            std::fprintf(stderr, "vell: %s\n", error_.c_str());
        }
    }
    return p;
}

LazyLibrary& Sdl2Library() {
    static LazyLibrary* lib = new LazyLibrary({"libSDL2-2.0.so.0", "libSDL2.so"}, "the SDL2 library");  // lives until exit
    return *lib;
}

LazyLibrary& SdlImageLibrary() {
    static LazyLibrary* lib =
        new LazyLibrary({"libSDL2_image-2.0.so.0", "libSDL2_image.so"}, "the SDL2 image library");  // lives until exit
    return *lib;
}

// A library whose Load() has already run, even without success, is unaffected, because call_once
// never reads the list again.
void LazyLibrary::RefuseForTests(const char* prefix) {
    std::lock_guard<std::mutex> g(g_refusedLock);
    g_refused.emplace_back(prefix);
}

}  // namespace vell
