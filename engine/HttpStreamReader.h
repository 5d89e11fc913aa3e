// HttpStreamReader.h: fetches an internet radio stream over HTTP/1.0 on a
// receive thread of its own, into a ring of 2048-byte blocks from which the
// player thread reads.
//
// The reader asks the server for ICY metadata, removes the metadata blocks
// from the audio bytes, keeps the station name, genre and URL of the response
// headers and tells the notify window about a new stream title
// (WM_ENGINE_STREAMTITLE with a sequence number; the title itself is read
// with GetStreamTitle, which copies it under a lock). A title is told once
// until it is read: the titles that come meanwhile replace it untold, so a
// station that sends a title in every metadata block costs the window one
// message per read, not thousands a second.
//
// Threads: the receive thread fills blocks; the player thread reads them
// (ReadStream) and starts and stops receiving; any thread may ask for the
// fill, the station texts and the title. Every wait of either thread also
// watches the stop flag (and the owner's, see SetOwnerStopFlag) and ends
// within 200 ms of it.
#pragma once

#include <atomic>
#include <deque>

#include "IcyMetadataParser.h"

class CHttpResponseHead;
#include "kernel/Sync.h"
#include "kernel/WinTypes.h"

class CHttpStreamReader {
public:
    static constexpr int kBlockBytes = 2048;
    static constexpr int kMaxBlocks = 32768;  // 64 MB
    static constexpr int kMaxRedirects = 5;
    static constexpr int kTextMax = 260;  // characters of every text field, terminator included

    CHttpStreamReader();   // starts the socket library (version 1.1)
    ~CHttpStreamReader();  // resets and ends the socket library

    CHttpStreamReader(const CHttpStreamReader&) = delete;
    CHttpStreamReader& operator=(const CHttpStreamReader&) = delete;

    void SetWindow(HWND hwnd) { m_window = hwnd; }
    // A flag of the owner (the engine's stop flag) that ends every wait of the
    // reader as its own stop flag does. It must outlive the reader.
    void SetOwnerStopFlag(const std::atomic<bool>* flag) { m_ownerStop = flag; }

    // Accepts a URL beginning with "http://" (case matters) of fewer than 260
    // characters without control characters or blanks, when the socket
    // library started. The URL is copied; nothing connects yet.
    BOOL SetUrl(LPCWSTR url);
    const WCHAR* GetUrl() const { return m_url; }

    // Connects (following at most 5 redirects to http:// URLs) and starts the
    // receive thread; TRUE once the response headers have arrived.
    BOOL StartReceiving();
    // Ends the receive thread and frees every block.
    void StopReceiving();
    // Stops receiving and forgets the URL, the station texts and the title.
    void Reset();
    // Asks the receive thread and every wait to end (from any thread); the
    // next StartReceiving clears the request.
    void RequestStop();

    // Copies length bytes from the filled blocks into data, waiting for them.
    // TRUE with *got == length; when the stream ends (or a stop arrives)
    // before that, TRUE with the bytes copied so far, FALSE when there were
    // none.
    BOOL ReadStream(BYTE* data, int length, DWORD* got);

    // Blocks with audio waiting.
    int GetFilledCount();
    // TRUE while blocks are allocated (a stream is open).
    BOOL HoldsBlocks();
    // Total and filled bytes of the block ring; 0 and 0 while not connected.
    void GetBufferInfo(int* totalBytes, int* filledBytes);

    // The connection is open (the receive thread runs and the server has not
    // closed). FALSE is what the player thread sees as a lost connection.
    BOOL IsConnected() const { return m_socket.load() != kNoSocket; }
    // The server closed the connection normally.
    BOOL EndOfStream() const { return m_endOfStream.load(); }
    // The server sent an icy- or ice- name, genre or url header.
    BOOL HasIcyHeaders() const { return m_icyHeaders.load(); }
    // The icy-metaint of the current connection (0: no metadata).
    int GetMetaInterval() const { return m_metaInterval.load(); }
    // The last connection's response declared the length of its body and
    // all of it arrived: a clip, not a live stream. Kept after receiving
    // stops, until the next start or Reset.
    BOOL DeliveredWhole() const;

    // Settings (refused while blocks are held is the engine's rule; these only
    // check their values).
    BOOL SetBlockCount(int count);  // 2 ... kMaxBlocks
    int GetBlockCount() const { return m_blockCount; }
    BOOL SetPrebufferCount(int count);  // 2 ... block count
    int GetPrebufferCount() const { return m_prebufferCount; }
    // host:port, optionally preceded by "http://"; no control characters.
    BOOL SetProxy(BOOL useProxy, LPCWSTR proxy);
    BOOL GetUseProxy() const { return m_useProxy; }
    const WCHAR* GetProxy() const { return m_proxy; }
    // No control characters; empty means "Unknown".
    BOOL SetUserAgent(LPCWSTR agent);
    const WCHAR* GetUserAgent() const { return m_userAgent; }

    // Would SetBlockCount, SetProxy and SetUserAgent accept these (proxy and
    // agent may be null)?
    static BOOL AcceptsSettings(int blockCount, LPCWSTR proxy, LPCWSTR agent);

    // The station texts of the response headers, each into a WCHAR[260] that
    // may be null. FALSE, outputs untouched, when all three are empty;
    // otherwise each non-null output gets its text or "", and TRUE when at
    // least one non-null output received a text.
    BOOL GetStationInfo(LPWSTR name, LPWSTR genre, LPWSTR url);
    // The title of the newest complete metadata block that had one, into out
    // of `chars` characters with the terminator (CopyTitle); FALSE (out
    // empty) when none arrived on this connection. The next title is told
    // again.
    BOOL GetStreamTitle(LPWSTR out, int chars = kTextMax);
    // A title into out of `chars` (at least 1) characters with the
    // terminator: whole when it fits, else its start and "…", never half
    // of a surrogate pair.
    static void CopyTitle(const WCHAR* title, LPWSTR out, int chars);

    // The wParam of the next WM_ENGINE_STREAMTITLE (one count for the process,
    // shared by every kind of stream title).
    static UINT NextTitleSequence();

private:
    struct Block {
        BYTE data[kBlockBytes];
        int fill;
        int read;
    };
    enum ConnectResult { ConnectOk, ConnectRedirect, ConnectFailed };
    // A socket of the platform's socket layer (kept out of this header so
    // that the engine's files do not see the socket declarations).
    typedef UINT_PTR Socket;
    static constexpr Socket kNoSocket = ~(Socket)0;

    static DWORD StreamReceiveThreadProc(LPVOID param);
    void StreamReceiveThread();
    ConnectResult ConnectStream(const WCHAR* url, WCHAR* redirect);
    // Waits for the socket in 200 ms slices until it is readable (or
    // writable); FALSE at the time-out (counted in *counter, microseconds)
    // or a stop.
    BOOL WaitSocket(Socket s, bool forWrite, int64_t* counter, int64_t limit);
    BOOL SendAll(Socket s, const char* data, int length);
    BOOL ResolveHost(const char* host, ULONG* addr);
    // The station texts and metadata interval of a complete response head.
    void TakeStationTexts(const CHttpResponseHead& head);
    void HandleTitles();
    void CloseSocket();
    void ForgetLength();
    BOOL Stopped() const {
        return m_stop.load() || (m_ownerStop && m_ownerStop->load());
    }
    void FreeBlocks();  // list lock held

    std::atomic<HWND> m_window{nullptr};
    const std::atomic<bool>* m_ownerStop = nullptr;

    CRITICAL_SECTION m_listLock;    // the block lists and their events
    CRITICAL_SECTION m_readerLock;  // start and stop
    CRITICAL_SECTION m_textLock;    // station texts and title

    HANDLE m_thread = nullptr;
    DWORD m_threadId = 0;
    std::atomic<Socket> m_socket{kNoSocket};
    std::atomic<int> m_metaInterval{0};
    CIcyMetadataParser m_icy;  // receive thread only
    unsigned m_titlesSeen = 0;  // receive thread only

    WCHAR m_url[kTextMax] = {};
    WCHAR m_proxy[kTextMax] = {};
    WCHAR m_userAgent[kTextMax] = {};
    BOOL m_useProxy = FALSE;
    WCHAR m_stationName[kTextMax] = {};
    WCHAR m_genre[kTextMax] = {};
    WCHAR m_stationUrl[kTextMax] = {};
    WCHAR m_title[CIcyMetadataParser::kTitleMax + 1] = {};
    bool m_hasTitle = false;
    bool m_titleUnread = false;  // a title was told and GetStreamTitle has not read it since
    std::atomic<bool> m_icyHeaders{false};

    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_endOfStream{false};
    // The body's declared length (-1 none) and the body bytes received, of
    // the last connection (written by the receive thread).
    std::atomic<int64_t> m_declaredLength{-1};
    std::atomic<int64_t> m_bodyReceived{0};
    int m_blockCount = 64;
    int m_prebufferCount = 32;

    HANDLE m_connectedEvent = nullptr;
    HANDLE m_dataEvent = nullptr;
    HANDLE m_freeEvent = nullptr;
    std::deque<Block*> m_filled;
    std::deque<Block*> m_free;
    bool m_holdsBlocks = false;

    // The body bytes that came with the response headers (receive thread).
    BYTE m_firstBytes[kBlockBytes];
    int m_firstCount = 0;

    bool m_socketsStarted = false;
};
