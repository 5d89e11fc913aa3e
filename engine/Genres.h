// Genres.h: the ID3v1 genre names (the list of 148 as extended by the
// players of the time), used by the ID3v1 reader and EngineGetGenreName.
#pragma once

#include "kernel/WinTypes.h"

constexpr int kId3GenreCount = 148;
// The name of index 0-147; null outside that range.
const WCHAR* GetId3GenreName(int index);
