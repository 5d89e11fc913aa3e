// UrlReader.cpp: ReadUrl over libcurl (the only file of the system that sees
// curl), which is loaded when the first URL is read.
#include "net/UrlReader.h"

// The calls go through a table: no type-checking macros over the names.
#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>

#include <cctype>

#include "kernel/LazyLibrary.h"

namespace {

struct CurlCalls {
    decltype(&::curl_global_init) curl_global_init;
    decltype(&::curl_easy_init) curl_easy_init;
    decltype(&::curl_easy_setopt) curl_easy_setopt;
    decltype(&::curl_easy_perform) curl_easy_perform;
    decltype(&::curl_easy_getinfo) curl_easy_getinfo;
    decltype(&::curl_easy_cleanup) curl_easy_cleanup;
    decltype(&::curl_slist_append) curl_slist_append;
    decltype(&::curl_slist_free_all) curl_slist_free_all;
};

// Loads curl and runs its global set-up once per process (curl_global_init
// is not safe to race with itself); null when either fails.
const CurlCalls* Curl() {
    static vell::LazyLibrary lib({"libcurl.so.4", "libcurl-gnutls.so.4", "libcurl.so"}, "the HTTP library (libcurl)");
    return vell::ResolveOnce<CurlCalls>(lib, [](vell::LazyLibrary& l, CurlCalls& c) {
        return VELL_RESOLVE(l, c, curl_global_init) && VELL_RESOLVE(l, c, curl_easy_init) &&
               VELL_RESOLVE(l, c, curl_easy_setopt) && VELL_RESOLVE(l, c, curl_easy_perform) &&
               VELL_RESOLVE(l, c, curl_easy_getinfo) && VELL_RESOLVE(l, c, curl_easy_cleanup) &&
               VELL_RESOLVE(l, c, curl_slist_append) && VELL_RESOLVE(l, c, curl_slist_free_all) &&
               c.curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    });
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
    const CurlCalls* api = Curl();
    if (!api) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return FALSE;
    }
    CURL* curl = api->curl_easy_init();
    if (!curl) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }

    Sink sink{&body, maxBytes};
    // Nothing comes from a cache: ask caches on the way for a fresh copy too.
    struct curl_slist* headers = nullptr;
    headers = api->curl_slist_append(headers, "Cache-Control: no-cache");
    headers = api->curl_slist_append(headers, "Pragma: no-cache");

    api->curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    api->curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https,ftp");
    api->curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https,ftp");
    api->curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    api->curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
    api->curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);  // time-outs must not use signals in a threaded program
    api->curl_easy_setopt(curl, CURLOPT_USERAGENT, userAgent.c_str());
    // An empty proxy switches every proxy off, the environment's included.
    api->curl_easy_setopt(curl, CURLOPT_PROXY, proxy.c_str());
    api->curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(connectTimeoutMs));
    api->curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(totalTimeoutMs));
    api->curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    api->curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnData);
    api->curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    // A declared length above the cap is refused before any byte is read.
    api->curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxBytes));

    CURLcode rc = api->curl_easy_perform(curl);
    long code = 0;
    api->curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &code);
    api->curl_easy_cleanup(curl);
    api->curl_slist_free_all(headers);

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
