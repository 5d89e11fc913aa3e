// UrlReader.h: reading a whole resource from an http, https or ftp address.
//
// The system fetches small texts from the web (playlists, skin descriptions)
// and keeps them in memory, so this is a blocking read of the whole body with
// hard limits: a connect time-out, a total time-out and a cap on the body,
// enforced while the bytes arrive (a server that sends more is cut off, it
// never makes us allocate more). Redirects are followed (at most 10, and only
// to http, https or ftp). Nothing is cached: every call asks the server again.
#pragma once

#include <cstddef>
#include <string>

#include "kernel/WinTypes.h"

// The platform's internet error codes, for GetLastError after a failed read.
#ifndef ERROR_INTERNET_TIMEOUT
#define ERROR_INTERNET_TIMEOUT 12002L
#endif
#ifndef ERROR_INTERNET_INVALID_URL
#define ERROR_INTERNET_INVALID_URL 12005L
#endif
#ifndef ERROR_INTERNET_UNRECOGNIZED_SCHEME
#define ERROR_INTERNET_UNRECOGNIZED_SCHEME 12006L
#endif
#ifndef ERROR_INTERNET_NAME_NOT_RESOLVED
#define ERROR_INTERNET_NAME_NOT_RESOLVED 12007L
#endif
#ifndef ERROR_INTERNET_CANNOT_CONNECT
#define ERROR_INTERNET_CANNOT_CONNECT 12029L
#endif
#ifndef ERROR_INTERNET_CONNECTION_ABORTED
#define ERROR_INTERNET_CONNECTION_ABORTED 12030L
#endif

namespace vell {

// Reads the body of url (UTF-8 text; the scheme must be http, https or ftp,
// in any case) into body.
// - proxy: "host:port", optionally with "http://" before it; empty means a
//   direct connection (proxy variables of the environment are ignored, so
//   the system's own setting is the only one that counts).
// - userAgent: sent as the User-Agent of http requests.
// - maxBytes: the largest body accepted; a body of exactly maxBytes succeeds.
// - status: the final response code (the HTTP status after redirects, or the
//   FTP reply code). Any HTTP status counts as a completed read: the caller
//   decides what a 404 means, and body then holds the error page.
// - connectTimeoutMs / totalTimeoutMs: limits for connecting and for the
//   whole transfer (0 means no limit of that kind).
// Returns FALSE, with body empty and the last error set, when the URL is not
// http/https/ftp (ERROR_INTERNET_UNRECOGNIZED_SCHEME) or malformed
// (ERROR_INTERNET_INVALID_URL), the host is unknown
// (ERROR_INTERNET_NAME_NOT_RESOLVED), the connection fails
// (ERROR_INTERNET_CANNOT_CONNECT), a time-out passes (ERROR_INTERNET_TIMEOUT),
// the body would pass maxBytes (ERROR_INSUFFICIENT_BUFFER), the transfer
// breaks off (ERROR_INTERNET_CONNECTION_ABORTED), or the HTTP library, which
// the first read loads, is not installed (ERROR_MOD_NOT_FOUND, with a notice
// on stderr). Safe from any thread.
VELL_API BOOL ReadUrl(const std::string& url, const std::string& proxy, const std::string& userAgent,
                      size_t maxBytes, std::string& body, long& status, DWORD connectTimeoutMs,
                      DWORD totalTimeoutMs);

}  // namespace vell
