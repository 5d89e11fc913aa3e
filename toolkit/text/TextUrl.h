// TextUrl.h: reading a whole text from an http, https or ftp address.
#pragma once

#include "kernel/CString.h"
#include "text/TextEncoding.h"
#include "kernel/WinTypes.h"

// The largest body accepted (256 KB); a body of exactly this size is read.
#define MAX_TEXT_URL_BYTES 0x40000u
// Time-outs of a text download: connecting, and the whole transfer.
#define TEXT_URL_CONNECT_TIMEOUT_MS 10000u
#define TEXT_URL_TOTAL_TIMEOUT_MS 30000u

// Downloads url and decodes the body as vell::DecodeTextBytes does into out.
// The request carries the user agent "VellPlayer" and goes through the
// player's proxy setting (Settings\Proxy of the player's registry section)
// when it is not empty, else straight to the server; nothing is taken from a
// cache. An http(s) answer must have the status 200. FALSE, with out unchanged,
// when the address cannot be reached, the server refuses it, a time-out passes
// or the body is larger than MAX_TEXT_URL_BYTES. Blocks the calling thread
// for up to TEXT_URL_TOTAL_TIMEOUT_MS.
BOOL ReadTextURL(LPCTSTR url, CString& out, UINT codePage);
