// LazyLibrary.h: a system library that only some runs need, loaded when it
// is first needed (internal to the platform layer).
//
// Linking the HTTP library or the SDL stacks into every process makes each
// start pay for loading dozens of libraries that most runs never call (an
// engine that only reads a file's information, a headless test). The layer's
// functions that need them load them on first use instead and keep them
// loaded; a missing library is reported once on stderr and the function
// fails as it does when the service is unavailable (no network, no sound
// device, no desktop display).
#pragma once

#include <cstring>
#include <initializer_list>
#include <mutex>
#include <string>
#include <vector>

#include "kernel/WinTypes.h"

namespace vell {

class VELL_API LazyLibrary {
public:
    // sonames: the file names tried in order; what: how the error names the
    // library ("the HTTP library").
    LazyLibrary(std::initializer_list<const char*> sonames, const char* what);
    LazyLibrary(const LazyLibrary&) = delete;
    LazyLibrary& operator=(const LazyLibrary&) = delete;

    // Loads the library once for the process (later calls give the first
    // answer); false when no name loads, with Error() saying why.
    bool Load();
    const std::string& Error() const { return error_; }

    // Sets fn to the library's export of that name; false, with Error()
    // naming it, when there is none. Load() first.
    template <class F>
    bool Resolve(F& fn, const char* name) {
        void* p = Symbol(name);
        if (!p) return false;
        static_assert(sizeof fn == sizeof p);
        std::memcpy(&fn, &p, sizeof fn);  // an object pointer from the loader into a function pointer
        return true;
    }

    // For tests: loading a library whose file name starts with `prefix`
    // ("libcurl") fails from now on in this process, as if it were not
    // installed. Libraries loaded already stay.
    static void RefuseForTests(const char* prefix);

private:
    void* Symbol(const char* name);

    std::vector<std::string> sonames_;
    std::string what_;
    std::once_flag once_;
    void* handle_ = nullptr;
    std::string error_;
};

// The SDL2 library, shared by the audio output, the desktop display and the
// picture files.
VELL_API LazyLibrary& Sdl2Library();
// SDL2's image library, for pictures that are neither PNG nor GIF (the layer
// reads those itself): it brings a dozen libraries of its own along.
VELL_API LazyLibrary& SdlImageLibrary();

// A table of a library's functions, filled once for the process by
// resolve(lib, calls) (VELL_RESOLVE for each); null when the library or one
// of the functions is missing, or resolve failed.
template <class Calls, class Resolve>
const Calls* ResolveOnce(LazyLibrary& lib, Resolve resolve) {
    static Calls calls;
    static const bool ok = lib.Load() && resolve(lib, calls);
    return ok ? &calls : nullptr;
}

}  // namespace vell

// Resolves the member of `calls` named after the export (calls.SDL_Init from
// "SDL_Init"); for the function tables filled from a LazyLibrary.
#define VELL_RESOLVE(lib, calls, fn) (lib).Resolve((calls).fn, #fn)
