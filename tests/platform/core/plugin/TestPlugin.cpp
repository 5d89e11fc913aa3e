// TestPlugin.cpp: the plug-in of the module tests. It exports a few C entry
// points and finds its own module while it loads, as a class-library plug-in does.
#include "kernel/Module.h"

namespace {

int Answer() { return 42; }
int g_anchor;  // any object of the module tells the module

// Runs inside dlopen, before LoadLibrary has returned the handle.
struct SelfFinder {
    HMODULE self = vell::ModuleFromAddress(&g_anchor);
} g_selfFinder;

}  // namespace

extern "C" VELL_API int PluginAnswer() { return Answer(); }

extern "C" VELL_API HMODULE PluginSelfHandle() { return g_selfFinder.self; }
