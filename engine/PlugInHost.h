// PlugInHost.h: an engine's decoder plug-ins: loading them from the plug-in
// folder, asking them in order, and every call into them with its results
// checked.
//
// The libraries themselves are held by one process-wide registry under a
// lock, with a reference count per library: Startup runs when a library is
// first loaded and Shutdown before the last holder lets it go, whatever the
// order in which engines come and go on which threads. Which engines get
// plug-ins at all is the engine's rule (only one made while no other exists).
//
// Wherever several plug-ins could answer, they are asked in list order (the
// folder's *.so files sorted by name) and the first that answers TRUE wins.
#pragma once

#include <string>
#include <vector>

#include "DecoderPlugIn.h"

struct PlugInModule;

struct DecoderPlugInEntry {
    PlugInModule* module;
    const DecoderPlugInTable* table;
    DWORD capabilities;  // QueryCapabilities at load
};

class CPlugInHost {
public:
    CPlugInHost() = default;
    ~CPlugInHost();
    CPlugInHost(const CPlugInHost&) = delete;
    CPlugInHost& operator=(const CPlugInHost&) = delete;

    // Loads every acceptable plug-in of folder (after freeing the current list).
    void Load(LPCWSTR folder);
    // Closes what is open and lets go of every plug-in.
    void Free();

    int Count() const { return (int)m_entries.size(); }
    // Null when index is not below the count.
    const DecoderPlugInTable* Table(int index) const;
    DWORD Capabilities(int index) const;

    // ---- files ----
    // TRUE when a File-capable plug-in's ProbeFile accepts the path.
    BOOL Probe(LPCWSTR path) const;
    // The first File-capable plug-in whose OpenMedia accepts the path, and
    // reports a format the output can play, holds the file. FALSE when none.
    BOOL OpenFile(LPCWSTR path, PlugInMediaInfo* info);
    // CloseMedia of the plug-in holding the file; the file index returns to -1.
    void CloseFile();
    int FileIndex() const { return m_fileIndex; }
    // Bits per sample that the opening plug-in reported (0 none).
    int Bits() const { return m_bits; }
    // Only with the Seek capability: the position in ms reached, or -1.
    int Seek(int ms);
    BOOL BeginDecoding();
    // DecodeMedia into buffer (length bytes of room): 0 more follows, 1 end,
    // -1 error. dwBytesRecorded is set to what the plug-in produced, within
    // the room and in whole frames.
    int Decode(WAVEHDR* buffer, DWORD length);
    void EndDecoding();
    // The plug-in holding the file or stream applies the equalizer itself.
    BOOL FileHasEqualizer() const { return HasCapability(m_fileIndex, PlugInCapEqualizer); }
    BOOL StreamHasEqualizer() const { return HasCapability(m_streamIndex, PlugInCapEqualizer); }

    // ---- tags ----
    // Of the file held (Tag capability): the plug-in's answer; the record is
    // filled even when it answers FALSE. FALSE without such a plug-in.
    BOOL ReadOpenTag(TagRecord* tag);
    // The first Tag-capable plug-in that answers TRUE fills the record.
    BOOL ReadPathTag(LPCWSTR path, TagRecord* tag);

    // ---- equalizer ----
    void ApplyEqualizer(const EqualizerSettings& settings);

    // ---- streams ----
    // The first Stream-capable plug-in that recognises the first stream
    // bytes (and reports a playable format) holds the stream.
    BOOL OpenStream(const BYTE* data, int length, PlugInMediaInfo* info);
    // DecodeStreamData: *used is at most length; dwBytesRecorded as Decode.
    int DecodeStream(const BYTE* data, int length, DWORD* used, WAVEHDR* buffer, DWORD bufferLength);
    void CloseStream();
    int StreamIndex() const { return m_streamIndex; }
    // Bits per sample that the stream's plug-in reported (0 none).
    int StreamBits() const { return m_streamBits; }

private:
    BOOL HasCapability(int index, DWORD capability) const;
    // Refuses impossible formats and notes the frame size.
    BOOL AcceptFormat(const PlugInMediaInfo& info, int* frameBytes) const;
    // The PCM a plug-in says it wrote, within the room and in whole frames.
    static void ClampRecorded(WAVEHDR* buffer, DWORD length, int frameBytes);

    std::vector<DecoderPlugInEntry> m_entries;
    int m_fileIndex = -1;
    int m_streamIndex = -1;
    int m_bits = 0;
    int m_fileFrame = 0;
    int m_streamFrame = 0;
    int m_streamBits = 0;
};

// Copies the texts and numbers of a plug-in's TagRecord, each text cut at
// its field's end and terminated.
void CopyPlugInTag(const TagRecord& from, TagRecord* to);
