// HttpStreamReader.cpp: connection, request, response headers, redirects,
// the receive thread and the block ring of a network stream.
#include "HttpStreamReader.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "EngineApi.h"
#include "HttpResponseHead.h"
#include "kernel/CodePages.h"
#include "kernel/KernelObject.h"
#include "kernel/MessageHook.h"
#include "kernel/Thread.h"
#include "kernel/Utf.h"
#include "kernel/WideString.h"
#include "net/Winsock.h"

namespace {

// Receives an HTTP audio stream on a thread of its own and hands it to the consumer in blocks.
// StartReceiving allocates the blocks and waits until ConnectStream has a usable answer; the
// thread then moves blocks from m_free to m_filled, and ReadStream empties them and returns them.
// m_listLock guards both lists, m_textLock the title and station texts, m_readerLock starting and
// stopping. The receive thread must not take m_readerLock, because its holder waits for that
// thread. Network waits run in short slices so that a stop is noticed soon.
constexpr DWORD kSliceMs = 200;
// The same slice in microseconds, the unit of the time-out counters. Both constants must change
// together, since ResolveHost waits by one and counts by the other.
constexpr int64_t kSliceUs = 200000;

std::atomic<UINT> g_titleSequence{0};

// These texts go into the request as they are: a CR or LF would end a header line early, and a
// blank would split the request line. The user agent may hold blanks, so its callers pass false
// for blanksToo.
bool HasControlChars(const WCHAR* s, bool blanksToo) {
    for (; *s; ++s)
        if (*s < 0x20 || *s == 0x7f || (blanksToo && *s == ' ')) return true;
    return false;
}

// UTF-16 -> the ANSI code page, at most cap - 1 bytes; "" when it does not fit.
std::string ToAnsi(const WCHAR* s, size_t cap) {
    char buf[CHttpStreamReader::kTextMax * 2] = {};
    // The length -1 includes the terminator. When the buffer is too small the call returns 0, so
    // the caller gets an empty string and not a cut URL.
    int n = WideCharToMultiByte(CP_ACP, 0, s, -1, buf, (int)std::min(cap, sizeof buf), nullptr, nullptr);
    return n > 0 ? std::string(buf) : std::string();
}

// A header value -> UTF-16: servers send UTF-8 or Windows-1252 (vell::AnsiTextCodePage).
void FromAnsi(const char* s, size_t len, WCHAR* out, size_t cap) {
    // In UTF-8 and Windows-1252 a text never has more UTF-16 units than bytes, so cutting the
    // input to cap - 1 bytes also makes the result fit with its terminator.
    len = std::min(len, cap - 1);
    const UINT codePage = vell::AnsiTextCodePage(std::string_view(s, len));
    int n = len > 0 ? MultiByteToWideChar(codePage, 0, s, (int)len, out, (int)cap - 1) : 0;
    out[n > 0 ? n : 0] = 0;
}

// "host[:port][/...]" (the scheme already removed). FALSE for an empty host,
// a host longer than 255 bytes or a port outside 1 ... 65535.
bool SplitHostPort(const char* s, std::string* host, int* port) {
    size_t n = std::strcspn(s, ":/");
    if (n == 0 || n > 255) return false;
    host->assign(s, n);
    *port = 80;
    if (s[n] == ':') {
        const char* p = s + n + 1;
        long v = 0;
        int digits = 0;
        // Six digits at most keep v from overflowing while still showing a port that is too large.
        // "host:8000/live" gives 8000; "host:655360" reaches the range check and fails; a seventh
        // digit is left at p and fails as a character that is neither the end nor "/".
        for (; *p >= '0' && *p <= '9' && digits < 6; ++p, ++digits) v = v * 10 + (*p - '0');
        if (digits == 0 || (*p != 0 && *p != '/') || v < 1 || v > 65535) return false;
        *port = (int)v;
    }
    return true;
}

// Parsed "http://host[:port]/path" (the scheme compared without case).
struct HttpUrl {
    std::string host;
    int port = 80;
    std::string target;  // from the first "/" after the host, or "/"
};

bool ParseHttpUrl(const char* url, HttpUrl* out) {
    if (!StartsWithNoCaseA(url, "http://")) return false;
    const char* rest = url + 7;
    if (!SplitHostPort(rest, &out->host, &out->port)) return false;
    const char* slash = std::strchr(rest, '/');
    out->target = slash ? slash : "/";
    return true;
}

// A look-up on a thread of its own, so that the receive thread can give up
// on it (a stop or the connect time-out) without waiting for the resolver.
struct LookupJob {
    // One reference belongs to the look-up thread and one to ResolveHost. Either may finish first,
    // and whichever releases last deletes the record.
    std::atomic<int> refs{2};
    char host[256];
    std::atomic<ULONG> addr{INADDR_NONE};
    void Release() {
        // fetch_sub returns the count before the subtraction, so 1 marks the last holder.
        if (refs.fetch_sub(1) == 1) delete this;
    }
};

DWORD LookupThreadProc(LPVOID param) {
    auto* job = static_cast<LookupJob*>(param);
    ADDRINFOA hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    PADDRINFOA res = nullptr;
    if (getaddrinfo(job->host, nullptr, &hints, &res) == 0 && res) {
        // The hints ask for AF_INET only, which makes this cast valid. The first address found is
        // the one used, and it must be stored before Release, after which the record may be gone.
        job->addr = reinterpret_cast<sockaddr_in*>(res->ai_addr)->sin_addr.s_addr;
        freeaddrinfo(res);
    }
    job->Release();
    return 0;
}

}  // namespace

UINT CHttpStreamReader::NextTitleSequence() { return ++g_titleSequence; }

CHttpStreamReader::CHttpStreamReader() {
    InitializeCriticalSection(&m_listLock);
    InitializeCriticalSection(&m_readerLock);
    InitializeCriticalSection(&m_textLock);
    // All three events are manual reset: they stay set until code here resets them. The data and
    // free events therefore have to be kept in step with their lists by hand.
    m_connectedEvent = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    m_dataEvent = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    m_freeEvent = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    wcsncpy_s(m_userAgent, u"Unknown", _TRUNCATE);
    WSADATA data;
    m_socketsStarted = WSAStartup(MAKEWORD(1, 1), &data) == 0;
}

CHttpStreamReader::~CHttpStreamReader() {
    // Reset waits for the receive thread to end, so it has to come before the events and locks
    // which that thread uses are destroyed.
    Reset();
    if (m_socketsStarted) WSACleanup();
    CloseHandle(m_connectedEvent);
    CloseHandle(m_dataEvent);
    CloseHandle(m_freeEvent);
    DeleteCriticalSection(&m_textLock);
    DeleteCriticalSection(&m_readerLock);
    DeleteCriticalSection(&m_listLock);
}

// ---- settings ----------------------------------------------------------------------

BOOL CHttpStreamReader::SetUrl(LPCWSTR url) {
    if (!m_socketsStarted || !url) return FALSE;
    static const WCHAR kScheme[] = u"http://";
    // The length test comes first so that the comparison never reads behind a short text.
    if (wcslen(url) < 7 || std::memcmp(url, kScheme, 7 * sizeof(WCHAR)) != 0) return FALSE;
    if (wcslen(url) >= kTextMax || HasControlChars(url, true)) return FALSE;
    wcsncpy_s(m_url, url, _TRUNCATE);
    return TRUE;
}

BOOL CHttpStreamReader::SetBlockCount(int count) {
    if (count < 2 || count > kMaxBlocks) return FALSE;
    m_blockCount = count;
    // Keeps the prebuffer count within the block count; more filled blocks than exist could never
    // be reached.
    if (m_prebufferCount > count) m_prebufferCount = count;
    return TRUE;
}

BOOL CHttpStreamReader::SetPrebufferCount(int count) {
    if (count < 2) return FALSE;
    // A count that is too large is lowered and not refused: with 64 blocks, 100 becomes 64. Set
    // the block count first when both are to grow.
    m_prebufferCount = std::min(count, m_blockCount);
    return TRUE;
}

BOOL CHttpStreamReader::SetProxy(BOOL useProxy, LPCWSTR proxy) {
    if (!proxy) proxy = u"";
    // The check precedes both assignments, so a refused proxy leaves the earlier setting whole.
    if (wcslen(proxy) >= kTextMax || HasControlChars(proxy, true)) return FALSE;
    m_useProxy = useProxy ? TRUE : FALSE;
    wcsncpy_s(m_proxy, proxy, _TRUNCATE);
    return TRUE;
}

BOOL CHttpStreamReader::SetUserAgent(LPCWSTR agent) {
    if (!agent || !*agent) agent = u"Unknown";
    if (wcslen(agent) >= kTextMax || HasControlChars(agent, false)) return FALSE;
    wcsncpy_s(m_userAgent, agent, _TRUNCATE);
    return TRUE;
}

// Applies the limits of the setters without changing anything, so a caller can test a whole record
// before any part of it is taken.
BOOL CHttpStreamReader::AcceptsSettings(int blockCount, LPCWSTR proxy, LPCWSTR agent) {
    if (blockCount < 2 || blockCount > kMaxBlocks) return FALSE;
    // The texts are fixed arrays of the caller's record: only their first
    // kTextMax - 1 characters are ever used, and only those are looked at.
    auto bad = [](LPCWSTR s, bool blanksToo) {
        for (int i = 0; s && i < kTextMax - 1 && s[i]; ++i)
            if (s[i] < 0x20 || s[i] == 0x7f || (blanksToo && s[i] == ' ')) return true;
        return false;
    };
    return !bad(proxy, true) && !bad(agent, false);
}

// ---- texts -------------------------------------------------------------------------

BOOL CHttpStreamReader::GetStationInfo(LPWSTR name, LPWSTR genre, LPWSTR url) {
    EnterCriticalSection(&m_textLock);
    const WCHAR* texts[3] = {m_stationName, m_genre, m_stationUrl};
    LPWSTR outs[3] = {name, genre, url};
    BOOL any = texts[0][0] || texts[1][0] || texts[2][0];
    BOOL given = FALSE;
    // With no station text at all, the caller's buffers are left untouched. Otherwise each buffer
    // given must hold kTextMax characters, a null one is skipped, and the result is TRUE only if a
    // requested text is not empty.
    if (any) {
        for (int i = 0; i < 3; ++i) {
            if (!outs[i]) continue;
            wcsncpy_s(outs[i], kTextMax, texts[i], _TRUNCATE);
            given = given || texts[i][0] != 0;
        }
    }
    LeaveCriticalSection(&m_textLock);
    return given;
}

BOOL CHttpStreamReader::GetStreamTitle(LPWSTR out, int chars) {
    EnterCriticalSection(&m_textLock);
    BOOL has = m_hasTitle;
    CopyTitle(has ? m_title : u"", out, chars);
    // Reading the title lets HandleTitles post its next message; until then newer titles replace
    // the text silently.
    m_titleUnread = false;
    LeaveCriticalSection(&m_textLock);
    return has;
}

void CHttpStreamReader::CopyTitle(const WCHAR* title, LPWSTR out, int chars) {
    static_assert(kEngineStreamTitleChars == CIcyMetadataParser::kTitleMax + 1, "a block's title fits whole");
    // chars counts the terminator and must be at least 1. A title of 10 characters with chars 8
    // keeps 6, then the mark and the terminator fill the last two places.
    const int length = (int)wcslen(title);
    int keep = length;
    if (length >= chars) {
        // The start shows, and the mark says that more followed.
        keep = chars - 2;
        // Cutting between the halves of a surrogate pair would leave half a character, so the
        // first half is dropped too.
        if (keep > 0 && vell::IsHighSurrogate(title[keep - 1])) --keep;
        keep = std::max(keep, 0);
    }
    std::memcpy(out, title, (size_t)keep * sizeof(WCHAR));
    // With chars 1 there is room for the terminator only, and the mark is left out.
    if (keep < length && keep + 1 < chars) out[keep++] = u'\u2026';
    out[keep] = 0;
}

// ---- start and stop ------------------------------------------------------------------

BOOL CHttpStreamReader::StartReceiving() {
    // Held until the connection succeeds or fails, so another start, stop or reset waits that
    // long. RequestStop takes no lock and can cut the wait short.
    EnterCriticalSection(&m_readerLock);
    BOOL ok = FALSE;
    if (m_socketsStarted && m_url[0]) {
        // Ends an earlier run and empties both lists before new blocks are added. The nested
        // locking works because a critical section may be entered again by its owner.
        StopReceiving();
        EnterCriticalSection(&m_listLock);
        bool allocated = true;
        for (int i = 0; i < m_blockCount; ++i) {
            Block* b = new (std::nothrow) Block;
            if (!b) {
                allocated = false;
                break;
            }
            b->fill = b->read = 0;
            m_free.push_back(b);
        }
        // Blocks are needed in full number: if one allocation fails, those already made are freed
        // and no thread is started.
        if (!allocated) FreeBlocks();
        m_holdsBlocks = allocated;
        SetEvent(m_freeEvent);
        ResetEvent(m_dataEvent);
        LeaveCriticalSection(&m_listLock);
        if (allocated) {
            m_icyHeaders = false;
            m_stop = false;
            m_endOfStream = false;
            ForgetLength();
            ResetEvent(m_connectedEvent);
            m_thread = CreateThread(nullptr, 0, StreamReceiveThreadProc, this, 0, &m_threadId);
            if (m_thread) {
                // A failed connection ends the thread without setting the event, so waiting for
                // the thread as well keeps this from hanging. If both are signalled the lower
                // index is reported, and a very short stream that has already ended still counts
                // as connected.
                HANDLE waits[2] = {m_connectedEvent, m_thread};
                DWORD rc = WaitForMultipleObjects(2, waits, FALSE, INFINITE);
                ok = rc == WAIT_OBJECT_0;
            }
            if (!ok) StopReceiving();
        }
    }
    LeaveCriticalSection(&m_readerLock);
    return ok;
}

void CHttpStreamReader::StopReceiving() {
    EnterCriticalSection(&m_readerLock);
    if (m_thread) {
        // The flag goes up before the events, so that a thread they wake finds the stop. This
        // method must not run on the receive thread, which would then wait for itself.
        m_stop = true;
        SetEvent(m_freeEvent);
        SetEvent(m_dataEvent);
        WaitForSingleObject(m_thread, INFINITE);
        CloseHandle(m_thread);
        m_thread = nullptr;
        m_threadId = 0;
    }
    EnterCriticalSection(&m_listLock);
    // Only after the thread has ended are all blocks back in the two lists; before that it may
    // hold one that FreeBlocks would miss.
    FreeBlocks();
    m_holdsBlocks = false;
    SetEvent(m_freeEvent);
    SetEvent(m_dataEvent);
    LeaveCriticalSection(&m_listLock);
    m_icyHeaders = false;
    m_metaInterval = 0;
    // The title goes with the connection. The station texts and the length counters stay until
    // Reset or a new start, so DeliveredWhole can still be asked after a stop.
    EnterCriticalSection(&m_textLock);
    m_hasTitle = false;
    m_title[0] = 0;
    m_titleUnread = false;
    LeaveCriticalSection(&m_textLock);
    m_stop = false;
    m_endOfStream = false;
    LeaveCriticalSection(&m_readerLock);
}

void CHttpStreamReader::Reset() {
    EnterCriticalSection(&m_readerLock);
    StopReceiving();
    ForgetLength();
    m_url[0] = 0;
    EnterCriticalSection(&m_textLock);
    m_stationName[0] = m_genre[0] = m_stationUrl[0] = 0;
    LeaveCriticalSection(&m_textLock);
    LeaveCriticalSection(&m_readerLock);
}

void CHttpStreamReader::ForgetLength() {
    m_declaredLength = -1;
    m_bodyReceived = 0;
}

BOOL CHttpStreamReader::DeliveredWhole() const {
    // Without a declared length the answer is FALSE, since a finished stream and a lost one cannot
    // be told apart by count.
    const int64_t declared = m_declaredLength.load();
    return declared >= 0 && m_bodyReceived.load() >= declared;
}

void CHttpStreamReader::RequestStop() {
    // Only signals, and neither waits nor frees; StopReceiving must still follow to join the
    // thread and release the blocks.
    m_stop = true;
    SetEvent(m_freeEvent);
    SetEvent(m_dataEvent);
}

void CHttpStreamReader::FreeBlocks() {
    // The caller holds m_listLock.
    for (Block* b : m_filled) delete b;
    for (Block* b : m_free) delete b;
    m_filled.clear();
    m_free.clear();
}

// ---- the consumer side ----------------------------------------------------------------

BOOL CHttpStreamReader::ReadStream(BYTE* data, int length, DWORD* got) {
    *got = 0;
    if (length <= 0) return TRUE;
    DWORD done = 0;
    // Waits until the full length is there or the stream is over, so a short count marks the end.
    // A request of 3000 bytes against full 2048-byte blocks takes 2048 from the first and 952 from
    // the second, whose read offset then stays at 952.
    while ((int)done < length) {
        EnterCriticalSection(&m_listLock);
        if (!m_filled.empty()) {
            Block* b = m_filled.front();
            int n = std::min(b->fill - b->read, length - (int)done);
            std::memcpy(data + done, b->data + b->read, (size_t)n);
            b->read += n;
            done += (DWORD)n;
            if (b->read >= b->fill) {
                m_filled.pop_front();
                b->fill = b->read = 0;
                m_free.push_back(b);
                SetEvent(m_freeEvent);
                // Reset under the same lock that guards the list; otherwise a block appended in
                // between could have its signal wiped out.
                if (m_filled.empty()) ResetEvent(m_dataEvent);
            }
            LeaveCriticalSection(&m_listLock);
            continue;
        }
        // Nothing buffered: the end when the connection is gone (the receive
        // thread appends its last block before it closes the socket) or a
        // stop was asked for.
        bool over = !IsConnected() || Stopped();
        LeaveCriticalSection(&m_listLock);
        if (over) break;
        // The time limit makes the loop look at the connection again even if no event comes.
        WaitForSingleObject(m_dataEvent, 100);
    }
    *got = done;
    return done > 0;
}

int CHttpStreamReader::GetFilledCount() {
    EnterCriticalSection(&m_listLock);
    int n = (int)m_filled.size();
    LeaveCriticalSection(&m_listLock);
    return n;
}

BOOL CHttpStreamReader::HoldsBlocks() {
    EnterCriticalSection(&m_listLock);
    BOOL held = m_holdsBlocks;
    LeaveCriticalSection(&m_listLock);
    return held;
}

void CHttpStreamReader::GetBufferInfo(int* totalBytes, int* filledBytes) {
    EnterCriticalSection(&m_listLock);
    bool open = IsConnected();
    // Both figures count whole blocks, so a block partly read or partly filled counts in full.
    // Without a connection both are 0.
    int total = open ? m_blockCount * kBlockBytes : 0;
    int filled = open ? (int)m_filled.size() * kBlockBytes : 0;
    LeaveCriticalSection(&m_listLock);
    if (totalBytes) *totalBytes = total;
    if (filledBytes) *filledBytes = filled;
}

// ---- the receive thread ------------------------------------------------------------------

DWORD CHttpStreamReader::StreamReceiveThreadProc(LPVOID param) {
    static_cast<CHttpStreamReader*>(param)->StreamReceiveThread();
    return 0;
}

void CHttpStreamReader::CloseSocket() {
    // The exchange hands the socket to one caller only, so it is closed once however often this
    // runs.
    Socket s = m_socket.exchange(kNoSocket);
    if (s != kNoSocket) closesocket((SOCKET)s);
}

void CHttpStreamReader::StreamReceiveThread() {
    WCHAR url[kTextMax];
    // Redirects change this copy and leave m_url alone, so a later start begins again at the
    // address that was set.
    wcsncpy_s(url, m_url, _TRUNCATE);
    int redirects = 0;
    for (;;) {
        WCHAR redirect[kTextMax] = {};
        ConnectResult r = ConnectStream(url, redirect);
        if (r == ConnectOk) break;
        // At most a few redirects, to plain http:// URLs only: a server that
        // sends the reader round in circles or elsewhere is given up.
        if (r != ConnectRedirect || redirect[0] == 0 || ++redirects > kMaxRedirects || Stopped()) return;
        wcsncpy_s(url, redirect, _TRUNCATE);
    }

    // The first block holds the body bytes that came with the headers.
    Block* current = nullptr;
    EnterCriticalSection(&m_listLock);
    if (!m_free.empty()) {
        current = m_free.front();
        m_free.pop_front();
        // The free event is reset whenever the last free block is taken, so that the wait below
        // sleeps until ReadStream returns one.
        if (m_free.empty()) ResetEvent(m_freeEvent);
        current->read = 0;
        current->fill = m_firstCount;
        std::memcpy(current->data, m_firstBytes, (size_t)m_firstCount);
    }
    LeaveCriticalSection(&m_listLock);
    SetEvent(m_connectedEvent);

    const int64_t receiveLimit = g_streamReceiveTimeout.load();
    bool lost = false;
    while (!m_endOfStream && !lost && !Stopped()) {
        if (!current) {
            while (!Stopped() && WaitForSingleObject(m_freeEvent, kSliceMs) != WAIT_OBJECT_0) {
            }
            if (Stopped()) break;
            EnterCriticalSection(&m_listLock);
            if (!m_free.empty()) {
                current = m_free.front();
                m_free.pop_front();
                current->fill = current->read = 0;
            }
            if (m_free.empty()) ResetEvent(m_freeEvent);
            LeaveCriticalSection(&m_listLock);
            if (!current) continue;
        }
        while (current->fill < kBlockBytes) {
            // A new count for each wait: the limit applies to silence between two arrivals and not
            // to the length of the stream.
            int64_t counter = 0;
            SOCKET s = (SOCKET)m_socket.load();
            if (!WaitSocket(s, false, &counter, receiveLimit)) {
                lost = true;
                break;
            }
            int n = recv(s, (char*)current->data + current->fill, kBlockBytes - current->fill, 0);
            // Zero means that the server closed the connection in order, while a time-out or an
            // error counts as lost. Both end the loop after the bytes in hand are passed on.
            if (n == 0) {
                m_endOfStream = true;
                break;
            }
            if (n < 0) {
                // Readiness reported by select may be gone by the time of the call, so this case
                // waits again.
                if (WSAGetLastError() == WSAEWOULDBLOCK) continue;
                lost = true;
                break;
            }
            // Counts the bytes as sent, metadata included, because Content-Length covers those
            // too. Counting after Strip would leave DeliveredWhole short.
            m_bodyReceived += n;
            // Only the bytes that remain after the metadata is taken out advance the fill, so the
            // next recv writes directly behind the audio.
            current->fill += m_icy.Strip(current->data + current->fill, n);
            HandleTitles();
        }
        if (Stopped()) break;
        // Whatever arrived goes to the player, also the last bytes before the
        // connection ended.
        if (current->fill > 0) {
            EnterCriticalSection(&m_listLock);
            m_filled.push_back(current);
            SetEvent(m_dataEvent);
            LeaveCriticalSection(&m_listLock);
            current = nullptr;
        }
    }
    // A block still in hand is empty or was interrupted by a stop. It must return to a list, or
    // FreeBlocks would never delete it.
    if (current) {
        EnterCriticalSection(&m_listLock);
        current->fill = current->read = 0;
        m_free.push_front(current);
        SetEvent(m_freeEvent);
        LeaveCriticalSection(&m_listLock);
    }
    CloseSocket();
    // Wake a reader that waits for data so that it sees the closed socket.
    SetEvent(m_dataEvent);
    EnterCriticalSection(&m_listLock);
    if (m_filled.empty()) ResetEvent(m_dataEvent);
    LeaveCriticalSection(&m_listLock);
}

void CHttpStreamReader::HandleTitles() {
    if (m_icy.TitleCount() == m_titlesSeen) return;
    // One read may hold several title blocks: the newest is kept, and told
    // unless a title told before is still unread.
    m_titlesSeen = m_icy.TitleCount();
    HWND window = m_window.load();
    EnterCriticalSection(&m_textLock);
    wcsncpy_s(m_title, m_icy.LastTitle(), _TRUNCATE);
    m_hasTitle = true;
    // One message at a time: if three titles arrive before the window reads, it gets one message
    // and finds the third title. The flag is set before posting, so a quick reader cannot clear it
    // too early.
    const bool tell = window && !m_titleUnread;
    if (tell) m_titleUnread = true;
    LeaveCriticalSection(&m_textLock);
    if (tell) PostMessage(window, WM_ENGINE_STREAMTITLE, (WPARAM)NextTitleSequence(), 0);
}

BOOL CHttpStreamReader::WaitSocket(Socket s, bool forWrite, int64_t* counter, int64_t limit) {
    for (;;) {
        if (Stopped() || s == kNoSocket) return FALSE;
        // select overwrites its sets, so they are built anew for each slice.
        fd_set set, except;
        FD_ZERO(&set);
        FD_ZERO(&except);
        FD_SET((SOCKET)s, &set);
        FD_SET((SOCKET)s, &except);
        timeval tv{0, (long)kSliceUs};
        int n = select(0, forWrite ? nullptr : &set, forWrite ? &set : nullptr, &except, &tv);
        // Winsock reports a failed non-blocking connect through the except set, so without it a
        // refused connection would look like a time-out.
        if (n == SOCKET_ERROR || FD_ISSET((SOCKET)s, &except)) return FALSE;
        if (n > 0) return TRUE;
        *counter += kSliceUs;
        // Only slices without an event are counted. With a limit of 1000000, five slices reach it
        // but do not exceed it, and the sixth gives up after about 1.2 seconds.
        if (*counter > limit) return FALSE;
    }
}

BOOL CHttpStreamReader::SendAll(Socket s, const char* data, int length) {
    // One count for the whole text, so a server that takes it in small pieces cannot renew the
    // limit with each piece.
    int64_t counter = 0;
    const int64_t limit = g_streamReceiveTimeout.load();
    int done = 0;
    while (done < length) {
        if (!WaitSocket(s, true, &counter, limit)) return FALSE;
        int n = send((SOCKET)s, data + done, length - done, 0);
        if (n < 0) {
            if (WSAGetLastError() == WSAEWOULDBLOCK) continue;
            return FALSE;
        }
        done += n;
    }
    return TRUE;
}

BOOL CHttpStreamReader::ResolveHost(const char* host, ULONG* addr) {
    *addr = inet_addr(host);
    // A numeric address needs no resolver and no thread.
    if (*addr != INADDR_NONE) return TRUE;
    auto* job = new (std::nothrow) LookupJob;
    if (!job) return FALSE;
    // SplitHostPort allows at most 255 bytes, so the name fits with its terminator.
    std::snprintf(job->host, sizeof job->host, "%s", host);
    HANDLE thread = CreateThread(nullptr, 0, LookupThreadProc, job, 0, nullptr);
    if (!thread) {
        // No thread exists to drop the second reference, so the record is deleted directly.
        delete job;
        return FALSE;
    }
    int64_t counter = 0;
    const int64_t limit = g_streamConnectTimeout.load();
    BOOL done = FALSE;
    while (!Stopped()) {
        if (WaitForSingleObject(thread, kSliceMs) == WAIT_OBJECT_0) {
            done = TRUE;
            break;
        }
        counter += kSliceUs;
        if (counter > limit) break;
    }
    // A look-up still under way finishes on its own and frees its record.
    CloseHandle(thread);
    *addr = done ? job->addr.load() : INADDR_NONE;
    // Comes after the address has been read, since this call may delete the record.
    job->Release();
    return *addr != INADDR_NONE;
}

CHttpStreamReader::ConnectResult CHttpStreamReader::ConnectStream(const WCHAR* url, WCHAR* redirect) {
    redirect[0] = 0;
    // Redirect targets arrive here without passing SetUrl, so the check is made again.
    if (!url[0] || HasControlChars(url, true)) return ConnectFailed;
    const std::string urlA = ToAnsi(url, kTextMax);
    HttpUrl target;
    if (urlA.empty() || !ParseHttpUrl(urlA.c_str(), &target)) return ConnectFailed;

    // Where to connect: the proxy (asked for the whole URL) or the server.
    std::string connectHost = target.host;
    int connectPort = target.port;
    std::string requestTarget = target.target;
    if (m_useProxy && m_proxy[0]) {
        if (HasControlChars(m_proxy, true)) return ConnectFailed;
        std::string proxyA = ToAnsi(m_proxy, kTextMax);
        const char* p = proxyA.c_str();
        if (StartsWithNoCaseA(p, "http://")) p += 7;
        if (!SplitHostPort(p, &connectHost, &connectPort)) return ConnectFailed;
        // A proxy needs the whole URL in the request line to know the server. The Host header
        // below still names that server and not the proxy.
        requestTarget = urlA;
    }
    if (HasControlChars(m_userAgent, false)) return ConnectFailed;
    const std::string agent = ToAnsi(m_userAgent, kTextMax);

    ULONG addr = INADDR_NONE;
    if (!ResolveHost(connectHost.c_str(), &addr)) return ConnectFailed;

    SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
    if (s == INVALID_SOCKET) return ConnectFailed;
    m_socket = (Socket)s;
    // Non-blocking mode makes connect return at once, so WaitSocket can apply the time limit and
    // notice a stop.
    ULONG one = 1;
    if (ioctlsocket(s, FIONBIO, &one) != 0) {
        CloseSocket();
        return ConnectFailed;
    }
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons((USHORT)connectPort);
    sa.sin_addr.s_addr = addr;
    if (connect(s, (sockaddr*)&sa, sizeof sa) != 0 && WSAGetLastError() != WSAEWOULDBLOCK) {
        CloseSocket();
        return ConnectFailed;
    }
    int64_t counter = 0;
    if (!WaitSocket((Socket)s, true, &counter, g_streamConnectTimeout.load())) {
        CloseSocket();
        return ConnectFailed;
    }

    // The request. Host names the server with its port unless that is 80.
    std::string host = target.host;
    if (target.port != 80) host.append(":").append(std::to_string(target.port));
    // HTTP/1.0 keeps servers from sending a chunked body, which the receive loop does not decode.
    // Icy-MetaData asks for titles within the stream.
    std::string request = "GET " + requestTarget + " HTTP/1.0\r\nHost: " + host +
                          "\r\nAccept: */*\r\nIcy-MetaData:1\r\nUser-Agent: " + agent + "\r\n\r\n";
    if (!SendAll((Socket)s, request.data(), (int)request.size())) {
        CloseSocket();
        return ConnectFailed;
    }

    // The response headers, up to the empty line.
    CHttpResponseHead head;
    const int64_t receiveLimit = g_streamReceiveTimeout.load();
    CHttpResponseHead::Progress progress = CHttpResponseHead::kMore;
    while (progress == CHttpResponseHead::kMore) {
        counter = 0;
        if (!WaitSocket((Socket)s, false, &counter, receiveLimit)) {
            CloseSocket();
            return ConnectFailed;
        }
        char chunk[CHttpResponseHead::kMaxBytes];
        // Add refuses a head that fills the buffer, so Room is at least 1 here and a result of 0
        // can only mean that the connection was closed.
        int n = recv(s, chunk, head.Room(), 0);
        if (n < 0 && WSAGetLastError() == WSAEWOULDBLOCK) continue;
        if (n <= 0) {
            CloseSocket();
            return ConnectFailed;
        }
        progress = head.Add(chunk, n);
    }
    // Status line: "HTTP/1.x 200 OK" or "ICY 200 OK".
    if (progress != CHttpResponseHead::kComplete || (head.Status() != 200 && head.Status() != 302)) {
        CloseSocket();
        return ConnectFailed;
    }
    if (head.Status() == 302) {
        CloseSocket();
        HttpUrl check;
        // A relative location or another scheme does not parse, redirect stays empty and the
        // connection fails.
        if (!head.Location().empty() && ParseHttpUrl(head.Location().c_str(), &check))
            FromAnsi(head.Location().c_str(), head.Location().size(), redirect, kTextMax);
        return redirect[0] ? ConnectRedirect : ConnectFailed;
    }

    TakeStationTexts(head);
    if (m_metaInterval.load() < 0) {
        CloseSocket();  // a metadata interval we cannot follow
        return ConnectFailed;
    }
    m_icy.Reset(m_metaInterval.load());
    // The counter's present value becomes the baseline, so HandleTitles reacts only to titles of
    // this connection.
    m_titlesSeen = m_icy.TitleCount();

    // Body bytes that came with the headers.
    static_assert(CHttpResponseHead::kMaxBytes <= kBlockBytes, "the first block holds them");
    m_firstCount = head.BodyLength();
    m_declaredLength = head.ContentLength();
    // Taken before Strip, as in the receive loop: of 1500 bytes with a head of 300, 1200 count as
    // body even if some are metadata.
    m_bodyReceived = m_firstCount;
    std::memcpy(m_firstBytes, head.Body(), (size_t)m_firstCount);
    m_firstCount = m_icy.Strip(m_firstBytes, m_firstCount);
    HandleTitles();
    return ConnectOk;
}

void CHttpStreamReader::TakeStationTexts(const CHttpResponseHead& head) {
    WCHAR name[kTextMax], genre[kTextMax], url[kTextMax];
    // The conversion runs on local copies before the lock is taken, so GetStationInfo waits only
    // for the copying.
    FromAnsi(head.StationName().c_str(), head.StationName().size(), name, kTextMax);
    FromAnsi(head.Genre().c_str(), head.Genre().size(), genre, kTextMax);
    FromAnsi(head.StationUrl().c_str(), head.StationUrl().size(), url, kTextMax);
    EnterCriticalSection(&m_textLock);
    wcsncpy_s(m_stationName, name, _TRUNCATE);
    wcsncpy_s(m_genre, genre, _TRUNCATE);
    wcsncpy_s(m_stationUrl, url, _TRUNCATE);
    LeaveCriticalSection(&m_textLock);
    m_icyHeaders = head.IcyHeaders();
    m_metaInterval = head.MetaInterval();
}
