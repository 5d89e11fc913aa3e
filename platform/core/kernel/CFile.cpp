// CFile.cpp: CFile over CreateFile and friends.
#include "kernel/CFile.h"

#include <cstring>

#include "kernel/Files.h"
#include "kernel/KernelObject.h"

CFile::CFile() = default;

// The name stays empty, so the member GetStatus fails for a wrapped handle.
CFile::CFile(HANDLE hFile) : m_hFile(hFile) {}

CFile::~CFile() {
    if (m_hFile != hFileNull && m_bCloseOnDelete) Close();
}

// The old file is closed before the flags are checked, so a failed call leaves the object closed.
// Members are set only once CreateFile has succeeded.
BOOL CFile::Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException*) {
    if (m_hFile != hFileNull) Close();
    DWORD access;
    switch (nOpenFlags & 3) {
    case modeRead: access = GENERIC_READ; break;
    case modeWrite: access = GENERIC_WRITE; break;
    case modeReadWrite: access = GENERIC_READ | GENERIC_WRITE; break;
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    DWORD share = 0;
    // shareCompat and shareExclusive both fall to the default and share nothing.
    switch (nOpenFlags & 0x70) {
    case shareDenyWrite: share = FILE_SHARE_READ; break;
    case shareDenyRead: share = FILE_SHARE_WRITE; break;
    case shareDenyNone: share = FILE_SHARE_READ | FILE_SHARE_WRITE; break;
    default: break;
    }
    DWORD disposition = OPEN_EXISTING;
    // modeNoTruncate matters only together with modeCreate; alone it still opens an existing file.
    if (nOpenFlags & modeCreate) disposition = (nOpenFlags & modeNoTruncate) ? OPEN_ALWAYS : CREATE_ALWAYS;
    DWORD flags = FILE_ATTRIBUTE_NORMAL;
    if (nOpenFlags & osNoBuffer) flags |= FILE_FLAG_NO_BUFFERING;
    if (nOpenFlags & osWriteThrough) flags |= FILE_FLAG_WRITE_THROUGH;
    if (nOpenFlags & osRandomAccess) flags |= FILE_FLAG_RANDOM_ACCESS;
    if (nOpenFlags & osSequentialScan) flags |= FILE_FLAG_SEQUENTIAL_SCAN;
    HANDLE h = CreateFile(lpszFileName, access, share, nullptr, disposition, flags, nullptr);
    if (h == INVALID_HANDLE_VALUE) return FALSE;
    m_hFile = h;
    m_bCloseOnDelete = TRUE;
    m_strFileName = lpszFileName;
    return TRUE;
}

UINT CFile::Read(void* lpBuf, UINT nCount) {
    DWORD n = 0;
    if (!ReadFile(m_hFile, lpBuf, nCount, &n, nullptr)) return 0;
    return n;
}

BOOL CFile::Write(const void* lpBuf, UINT nCount) {
    DWORD n = 0;
    // A short write counts as a failure, even when WriteFile itself reports success.
    return WriteFile(m_hFile, lpBuf, nCount, &n, nullptr) && n == nCount;
}

ULONGLONG CFile::Seek(LONGLONG lOff, UINT nFrom) {
    LARGE_INTEGER dist, pos;
    dist.QuadPart = lOff;
    // nFrom passes through unconverted because SeekPosition has the same values as FILE_BEGIN,
    // FILE_CURRENT and FILE_END.
    if (!SetFilePointerEx(m_hFile, dist, &pos, nFrom)) return ULONGLONG(-1);
    return ULONGLONG(pos.QuadPart);
}

ULONGLONG CFile::GetLength() const {
    LARGE_INTEGER size;
    return GetFileSizeEx(m_hFile, &size) ? ULONGLONG(size.QuadPart) : 0;
}

BOOL CFile::SetLength(ULONGLONG dwNewLen) {
    // Saved because SetEndOfFile cuts or extends at the current position, so the file has to be
    // moved there first. From position 500, a new length of 200 ends at 200, and one of 800
    // returns to 500.
    ULONGLONG pos = GetPosition();
    if (Seek(LONGLONG(dwNewLen), begin) != dwNewLen || !SetEndOfFile(m_hFile)) return FALSE;
    // The class library keeps the position unless it now lies past the end.
    Seek(LONGLONG(pos < dwNewLen ? pos : dwNewLen), begin);
    return TRUE;
}

ULONGLONG CFile::GetPosition() const {
    LARGE_INTEGER zero, pos;
    zero.QuadPart = 0;
    // Moving by zero from the current position reports it without changing it. A failure gives 0,
    // the same as the start of the file.
    return SetFilePointerEx(m_hFile, zero, &pos, FILE_CURRENT) ? ULONGLONG(pos.QuadPart) : 0;
}

BOOL CFile::Flush() { return m_hFile == hFileNull ? TRUE : FlushFileBuffers(m_hFile); }

// Resetting the handle makes a second Close harmless and lets the destructor skip it. The name
// goes too, so the path getters return empty strings afterwards.
void CFile::Close() {
    if (m_hFile != hFileNull) CloseHandle(m_hFile);
    m_hFile = hFileNull;
    m_bCloseOnDelete = FALSE;
    m_strFileName.Empty();
}

CString CFile::GetFileName() const {
    int slash = m_strFileName.ReverseFind(u'/');
    return slash < 0 ? m_strFileName : m_strFileName.Mid(slash + 1);
}

CString CFile::GetFileTitle() const {
    CString name = GetFileName();
    // Only the last extension goes: "a.b.txt" gives "a.b", while ".txt" gives an empty title.
    int dot = name.ReverseFind(u'.');
    return dot < 0 ? name : name.Left(dot);
}

namespace {

void FillStatus(LPCTSTR path, const WIN32_FILE_ATTRIBUTE_DATA& d, CFileStatus& s) {
    s.m_ctime = CTime(d.ftCreationTime);
    s.m_mtime = CTime(d.ftLastWriteTime);
    s.m_atime = CTime(d.ftLastAccessTime);
    // The high half counts units of 4 GiB: high 1 and low 5 make 4294967297 + 4 = 4294967301
    // bytes. Widening before the shift keeps those bits.
    s.m_size = (ULONGLONG(d.nFileSizeHigh) << 32) | d.nFileSizeLow;
    s.m_attribute = BYTE(d.dwFileAttributes);
    s.m_padding = 0;
    // Stops one short of MAX_PATH to leave room for the terminator; a longer path is cut.
    size_t n = wcsnlen(path, MAX_PATH - 1);
    memcpy(s.m_szFullName, path, n * sizeof(TCHAR));
    s.m_szFullName[n] = 0;
}

}  // namespace

// Asks by the stored path and not through the handle, so it describes whatever is at that path
// now.
BOOL CFile::GetStatus(CFileStatus& rStatus) const {
    if (m_hFile == hFileNull || m_strFileName.IsEmpty()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return GetStatus(m_strFileName, rStatus);
}

BOOL CFile::GetStatus(LPCTSTR lpszFileName, CFileStatus& rStatus) {
    WIN32_FILE_ATTRIBUTE_DATA d;
    if (!lpszFileName || !GetFileAttributesEx(lpszFileName, GetFileExInfoStandard, &d)) {
        // On failure only the name is cleared; the other fields keep their earlier values.
        rStatus.m_szFullName[0] = 0;
        return FALSE;
    }
    FillStatus(lpszFileName, d, rStatus);
    return TRUE;
}

BOOL CFile::Remove(LPCTSTR lpszFileName) { return DeleteFile(lpszFileName); }

BOOL CFile::Rename(LPCTSTR lpszOldName, LPCTSTR lpszNewName) { return MoveFile(lpszOldName, lpszNewName); }
