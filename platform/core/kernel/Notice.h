// Notice.h: the layer's own notices to whoever runs the program.
//
// A fault that a program cannot show (a refused folder, a damaged store
// that was set aside) goes to stderr as "vell: <text>", once per process
// for each distinct text, so a loop that meets it again does not flood.
#pragma once

#include <string>

#include "kernel/WinTypes.h"

namespace vell {

// Prints "vell: text" on stderr unless this process printed the same text before.
VELL_API void NoticeOnce(const std::string& text);

}  // namespace vell
