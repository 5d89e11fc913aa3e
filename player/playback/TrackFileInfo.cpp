// TrackFileInfo.cpp: reading a file's tag, format and cover from the engine
// that has it open, and handing the cover on.
#include "playback/TrackFileInfo.h"

#include <cstdlib>

#include "EngineApi.h"

void TrackFileInfo::Cover::Release() {
    free(data);
    data = nullptr;
    size = 0;
    format = 0;
}

void TrackFileInfo::Cover::TakeFrom(Cover& other) {
    Release();
    data = other.data;
    size = other.size;
    format = other.format;
    other.data = nullptr;
    other.size = other.format = 0;
}

void TrackFileInfo::ReadFrom(CSoundEngine* engine) {
    tagged = EngineGetTag(engine, &tag);
    EngineGetFormatInfo(engine, &format);
    if (tagged) EngineTakePicture(engine, &cover.data, &cover.size, &cover.format);
}

void TrackFileInfo::TakeFrom(TrackFileInfo& other) {
    tag = other.tag;
    format = other.format;
    tagged = other.tagged;
    cover.TakeFrom(other.cover);
}
