// IcyMetadataParser.h: removes the ICY metadata blocks that a stream server
// puts into the audio bytes, and reads the stream title from them.
//
// ICY framing: after every `interval` audio bytes the server inserts one
// length byte L and then 16 * L bytes of text such as
// "StreamTitle='Artist - Song';StreamUrl='';" padded with zeros (L may be 0).
// The bytes arrive in chunks of any size, so a block may be split across any
// number of chunks; the parser keeps its place between calls.
#pragma once

#include "kernel/WinTypes.h"

class CIcyMetadataParser {
public:
    static constexpr int kMaxInterval = 65536;
    // Bytes of the longest block (length byte included): every block is kept
    // whole, so a long title is read to its end.
    static constexpr int kStoredMax = 1 + 16 * 255;
    // Characters of a title, without the terminating zero: a block's text.
    static constexpr int kTitleMax = kStoredMax - 1;

    CIcyMetadataParser() { Reset(0); }

    // Starts a new stream with that metadata interval (0: the stream has no
    // metadata). Forgets a block under way and the last title.
    void Reset(int interval);
    int Interval() const { return m_interval; }

    // Removes the metadata from data[0, length) in place; returns the number
    // of audio bytes left at the start of data.
    int Strip(BYTE* data, int length);

    // Counts the complete non-empty blocks that held a stream title; the
    // newest title is LastTitle().
    unsigned TitleCount() const { return m_titleCount; }
    const WCHAR* LastTitle() const { return m_title; }

    // Reads `StreamTitle='...';` (or `StreamTitle=...;`) from a block's text,
    // never beyond length. A quoted title ends at the first "';" (so quotes
    // and semicolons inside a title stay); an unquoted one at the first ";".
    // The title's bytes (at most kTitleMax) are converted into out
    // (kTitleMax + 1 characters): as UTF-8 when they are valid UTF-8 with a
    // non-ASCII byte, else from Windows-1252 (vell::AnsiTextCodePage).
    // FALSE, with out empty, when there is no StreamTitle or it has no end
    // within the text.
    static BOOL ParseStreamTitle(const BYTE* text, int length, WCHAR* out);

private:
    void BlockComplete();

    int m_interval = 0;
    int m_countdown = 0;        // audio bytes before the next length byte
    int m_blockLeft = 0;        // text bytes of the current block still to come
    bool m_inBlock = false;
    BYTE m_block[kStoredMax];   // length byte and text of the current block
    int m_stored = 0;
    unsigned m_titleCount = 0;
    WCHAR m_title[kTitleMax + 1];
};
