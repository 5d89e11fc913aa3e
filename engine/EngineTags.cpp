// EngineTags.cpp: the engine's tag reading: the tag of the open source and
// of any file, with the cover picture held for EngineTakePicture.
#include <cstring>

#include "Id3Reader.h"
#include "MpegInfo.h"
#include "SoundEngine.h"

BOOL CSoundEngine::GetTag(TagRecord* tag) {
    FreePicture();
    if (!tag) return FALSE;
    BOOL ok = FALSE;
    if (m_sourceType == EngineSourceOggFile) ok = GetOggTag(tag);
    if (m_sourceType == EngineSourcePlugInFile) ok = m_plugIns.ReadOpenTag(tag);
    // MPEG files, and any source whose own reader gave nothing: the ID3 tags
    // of the open path.
    if (!ok && m_openPath[0]) ok = ReadId3Tags(m_openPath, tag, &m_picture, &m_pictureSize, &m_pictureFormat);
    if (!ok) std::memset(tag, 0, sizeof *tag);
    return ok;
}

BOOL CSoundEngine::GetFileTag(LPCWSTR path, TagRecord* tag) {
    FreePicture();
    if (!tag || !path) return FALSE;
    if (m_plugIns.ReadPathTag(path, tag)) return TRUE;
    if (GetOggFileTag(path, tag)) return TRUE;
    if (IsMpegAudioFile(path)) return ReadId3Tags(path, tag, &m_picture, &m_pictureSize, &m_pictureFormat);
    return FALSE;
}
