// CFile.h: the class library's binary file, over the platform's file API.
//
// Used rarely by the system (file status for sorting by date, a few plain
// reads and writes). The class library reports failures by exceptions; this
// layer has none, so the calls that would throw return FALSE (Write, SetLength,
// Flush, Remove, Rename) or a marker (Read gives 0, Seek gives (ULONGLONG)-1)
// with the last error set. Sharing flags are accepted, as in CreateFile.
#pragma once

#include "kernel/CString.h"
#include "kernel/CTime.h"
#include "kernel/Object.h"
#include "kernel/WinTypes.h"

class CFileException;  // never thrown here; the Open parameter is accepted and ignored

// A file's status as CFile::GetStatus reports it. Times are those of the file
// system (creation = birth time where kept, else the last write).
struct CFileStatus {
    CTime m_ctime;      // creation
    CTime m_mtime;      // last write
    CTime m_atime;      // last access
    ULONGLONG m_size = 0;
    BYTE m_attribute = 0;  // CFile::Attribute bits
    BYTE m_padding = 0;
    TCHAR m_szFullName[MAX_PATH] = {};
};

class VELL_API CFile : public CObject {
public:
    enum OpenFlags : UINT {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareCompat = 0x0000,
        shareExclusive = 0x0010,
        shareDenyWrite = 0x0020,
        shareDenyRead = 0x0030,
        shareDenyNone = 0x0040,
        modeNoInherit = 0x0080,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
        typeText = 0x4000,
        typeBinary = 0x8000,
        osNoBuffer = 0x10000,
        osWriteThrough = 0x20000,
        osRandomAccess = 0x40000,
        osSequentialScan = 0x80000,
    };
    enum Attribute : BYTE { normal = 0x00, readOnly = 0x01, hidden = 0x02, system = 0x04, volume = 0x08,
                            directory = 0x10, archive = 0x20 };
    enum SeekPosition : UINT { begin = 0x0, current = 0x1, end = 0x2 };

    static inline const HANDLE hFileNull = INVALID_HANDLE_VALUE;

    CFile();
    // Wraps an open file handle: Close closes it, the destructor does not.
    explicit CFile(HANDLE hFile);
    // Closes a file that Open opened and that is still open.
    ~CFile() override;
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    // modeCreate creates or empties the file (with modeNoTruncate: opens it,
    // creating it when missing); without it the file must exist. An open
    // CFile is closed first. FALSE with the last error of CreateFile.
    virtual BOOL Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError = nullptr);
    // Bytes read; 0 at the end of the file or on failure.
    virtual UINT Read(void* lpBuf, UINT nCount);
    virtual BOOL Write(const void* lpBuf, UINT nCount);
    // The new position from the start, or (ULONGLONG)-1.
    virtual ULONGLONG Seek(LONGLONG lOff, UINT nFrom);
    void SeekToBegin() { Seek(0, begin); }
    ULONGLONG SeekToEnd() { return Seek(0, end); }
    virtual ULONGLONG GetLength() const;
    virtual BOOL SetLength(ULONGLONG dwNewLen);
    virtual ULONGLONG GetPosition() const;
    virtual BOOL Flush();
    virtual void Close();
    virtual void Abort() { Close(); }

    // The path given to Open, its last part, and that without its extension.
    virtual CString GetFilePath() const { return m_strFileName; }
    virtual CString GetFileName() const;
    virtual CString GetFileTitle() const;

    BOOL GetStatus(CFileStatus& rStatus) const;
    static BOOL GetStatus(LPCTSTR lpszFileName, CFileStatus& rStatus);
    static BOOL Remove(LPCTSTR lpszFileName);
    // Fails when the new name exists, like MoveFile.
    static BOOL Rename(LPCTSTR lpszOldName, LPCTSTR lpszNewName);

    operator HANDLE() const { return m_hFile; }

    HANDLE m_hFile = hFileNull;

protected:
    BOOL m_bCloseOnDelete = FALSE;
    CString m_strFileName;
};
