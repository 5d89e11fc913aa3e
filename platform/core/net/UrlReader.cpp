// UrlReader.cpp: ReadUrl over libcurl (the only file of the system that sees curl).
#include "net/UrlReader.h"

#include <curl/curl.h>

#include <cctype>
#include <mutex>

namespace {

// curl_global_init is not safe to race with itself; run it once per process.
bool GlobalInit() {
    static std::once_flag once;
    static bool ok = false;
    std::call_once(once, [] { ok = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; });
    return ok;
}

bool HasPrefixNoCase(const std::string& s, const char* prefix) {
    size_t i = 0;
    for (; prefix[i]; ++i) {
        if (i >= s.size()) return false;
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    }
    return true;
}

struct Sink {
    std::string* body;
    size_t maxBytes;
    bool tooLarge = false;
};

// Takes the bytes as they arrive; refusing more than the cap makes curl stop
// the transfer at once, so a hostile server cannot make the body grow.
size_t OnData(char* data, size_t size, size_t count, void* user) {
    Sink* sink = static_cast<Sink*>(user);
    size_t n = size * count;
    if (n > sink->maxBytes - sink->body->size()) {
        sink->tooLarge = true;
        return 0;  // anything short of n aborts the transfer
    }
    sink->body->append(data, n);
    return n;
}

DWORD ErrorFromCurl(CURLcode rc) {
    switch (rc) {
        case CURLE_UNSUPPORTED_PROTOCOL: return ERROR_INTERNET_UNRECOGNIZED_SCHEME;
        case CURLE_URL_MALFORMAT: return ERROR_INTERNET_INVALID_URL;
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY: return ERROR_INTERNET_NAME_NOT_RESOLVED;
        case CURLE_COULDNT_CONNECT: return ERROR_INTERNET_CANNOT_CONNECT;
        case CURLE_OPERATION_TIMEDOUT: return ERROR_INTERNET_TIMEOUT;
        case CURLE_FILESIZE_EXCEEDED: return ERROR_INSUFFICIENT_BUFFER;
        case CURLE_OUT_OF_MEMORY: return ERROR_NOT_ENOUGH_MEMORY;
        default: return ERROR_INTERNET_CONNECTION_ABORTED;
    }
}

}  // namespace

namespace vell {

BOOL ReadUrl(const std::string& url, const std::string& proxy, const std::string& userAgent, size_t maxBytes,
             std::string& body, long& status, DWORD connectTimeoutMs, DWORD totalTimeoutMs) {
    body.clear();
    status = 0;
    if (!HasPrefixNoCase(url, "http://") && !HasPrefixNoCase(url, "https://") && !HasPrefixNoCase(url, "ftp://")) {
        SetLastError(ERROR_INTERNET_UNRECOGNIZED_SCHEME);
        return FALSE;
    }
    // curl would cut the URL at a NUL; a URL with one is not the one we were given.
    if (url.find('\0') != std::string::npos) {
        SetLastError(ERROR_INTERNET_INVALID_URL);
        return FALSE;
    }
    if (!GlobalInit()) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    CURL* curl = curl_easy_init();
    if (!curl) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }

    Sink sink{&body, maxBytes};
    // Nothing comes from a cache: ask caches on the way for a fresh copy too.
    struct curl_slist* headers = nullptr;
    headers = curl_slist_append(headers, "Cache-Control: no-cache");
    headers = curl_slist_append(headers, "Pragma: no-cache");

    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https,ftp");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https,ftp");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);  // time-outs must not use signals in a threaded program
    curl_easy_setopt(curl, CURLOPT_USERAGENT, userAgent.c_str());
    // An empty proxy switches every proxy off, the environment's included.
    curl_easy_setopt(curl, CURLOPT_PROXY, proxy.c_str());
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(connectTimeoutMs));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(totalTimeoutMs));
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnData);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    // A declared length above the cap is refused before any byte is read.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxBytes));

    CURLcode rc = curl_easy_perform(curl);
    long code = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &code);
    curl_easy_cleanup(curl);
    curl_slist_free_all(headers);

    if (rc != CURLE_OK) {
        DWORD err = sink.tooLarge ? ERROR_INSUFFICIENT_BUFFER : ErrorFromCurl(rc);
        body.clear();
        body.shrink_to_fit();
        SetLastError(err);
        return FALSE;
    }
    status = code;
    return TRUE;
}

}  // namespace vell
