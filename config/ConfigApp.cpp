// ConfigApp.cpp: the plug-in's module-wide state, the value copies and the
// list buffer.
#include "ConfigApp.h"

#include <algorithm>
#include <numeric>
#include <vector>

#include "ConfigLanguage.h"
#include "ConfigResources.h"

namespace {

// Holds the single application object and the memory the plug-in lends to its caller. Pending
// values are copied out of the store's maps into arrays that stay valid until the next Get call or
// FreeValueCopies. The list buffer is filled by AddListEntry, optionally sorted, then handed out
// by ExportList, and ClearListArrays ends that loan. Brushes and the toolbar picture are kept here
// too, each released before its replacement is made.
CConfigApp theApp;

// The caller owns the result and must release it with delete[], as FreeValueCopies does.
char16_t* CopyText(const CString& text) {
    const int length = text.GetLength();
    auto* copy = new char16_t[length + 1];
    std::copy_n((LPCTSTR)text, length, copy);
    copy[length] = 0;
    return copy;
}

}  // namespace

// The pattern goes through Format, so it needs exactly one integer placeholder.
CString NumberedLocation(LPCTSTR pattern, int number) {
    CString location;
    location.Format(pattern, number);
    return location;
}

CConfigApp::CConfigApp() : CWinApp(u"vpconfig") {
    // A location the plug-in cannot use is reported over the editor's window.
    // The pattern comes from the language file: its "%s" is replaced, never formatted.
    m_store.m_reportInvalid = [this](const CString& location) {
        CString text = vpconfig::Translate(IDS_INVALID_ENTRY);
        text.Replace(u"%s", location);
        // The owner window may have been destroyed since it was handed over, so it is tested
        // before each use; without it the box has no owner.
        MessageBox(m_owner && IsWindow(m_owner) ? m_owner : nullptr, text, vpconfig::Translate(IDS_ERROR_CAPTION),
                   MB_ICONSTOP | MB_OK);
    };
}

CConfigApp::~CConfigApp() {
    FreeValueCopies();
    ClearListArrays();
    DeleteBrushes();
    DeleteToolbarImage();
}

BOOL CConfigApp::InitInstance() {
    ModuleFolder();
    return CWinApp::InitInstance();
}

CConfigApp& CConfigApp::Get() { return theApp; }

const CString& CConfigApp::ModuleFolder() {
    if (m_moduleFolder.IsEmpty()) {
        WCHAR path[MAX_PATH] = {};
        // The address of theApp lies inside the plug-in, so this finds the plug-in's file and not
        // that of the program that loaded it.
        GetModuleFileName(vell::ModuleFromAddress(&theApp), path, MAX_PATH);
        m_moduleFolder = path;
        // For "/a/b.so" the last separator is at 2 and Left(2) gives "/a". ReverseFind gives -1
        // when there is no separator, which max turns into an empty folder.
        m_moduleFolder = m_moduleFolder.Left(std::max(0, m_moduleFolder.ReverseFind(u'/')));
    }
    return m_moduleFolder;
}

CString CConfigApp::ModuleFile(LPCTSTR name) { return ModuleFolder() + u"/" + name; }

void CConfigApp::SetEntryBase(LPCTSTR base) {
    // Registry bases only: an INI file's path leaves every relative location invalid.
    m_store.m_iniBase.reset();
    m_store.m_baseText = base ? base : u"";
}

void CConfigApp::FreeValueCopies() {
    for (int32_t i = 0; i < m_copyCount; ++i) {
        delete[] m_keyCopies[i];
        // The string array is null after GetDWordValues, which fills only keys and numbers.
        if (m_stringCopies) delete[] m_stringCopies[i];
    }
    delete[] m_keyCopies;
    delete[] m_stringCopies;
    delete[] m_dwordCopies;
    // Resetting the pointers and the count makes a second call harmless; the destructor and the
    // Exit export both come here.
    m_keyCopies = m_stringCopies = nullptr;
    m_dwordCopies = nullptr;
    m_copyCount = 0;
}

void CConfigApp::GetStringValues(int32_t* n, char16_t*** keys, char16_t*** values) {
    // Both Get methods share the key array and the count, so either call ends the life of what the
    // other handed out.
    FreeValueCopies();
    const int32_t count = (int32_t)m_store.m_pendingStrings.GetCount();
    if (count > 0) {
        m_keyCopies = new char16_t*[count];
        m_stringCopies = new char16_t*[count];
        POSITION pos = m_store.m_pendingStrings.GetStartPosition();
        while (pos && m_copyCount < count) {
            CString key, value;
            m_store.m_pendingStrings.GetNextAssoc(pos, key, value);
            m_keyCopies[m_copyCount] = CopyText(key);
            // The count moves on once per stored pair, so FreeValueCopies deletes just the filled
            // slots.
            m_stringCopies[m_copyCount++] = CopyText(value);
        }
    }
    if (n) *n = m_copyCount;
    if (keys) *keys = m_keyCopies;
    if (values) *values = m_stringCopies;
}

void CConfigApp::GetDWordValues(int32_t* n, char16_t*** keys, uint32_t** values) {
    FreeValueCopies();
    const int32_t count = (int32_t)m_store.m_pendingDWords.GetCount();
    if (count > 0) {
        m_keyCopies = new char16_t*[count];
        m_dwordCopies = new uint32_t[count];
        POSITION pos = m_store.m_pendingDWords.GetStartPosition();
        while (pos && m_copyCount < count) {
            CString key;
            void* value = nullptr;
            m_store.m_pendingDWords.GetNextAssoc(pos, key, value);
            m_keyCopies[m_copyCount] = CopyText(key);
            // The map keeps the number in the pointer itself; nothing is allocated behind it.
            m_dwordCopies[m_copyCount++] = (uint32_t)(UINT_PTR)value;
        }
    }
    if (n) *n = m_copyCount;
    if (keys) *keys = m_keyCopies;
    if (values) *values = m_dwordCopies;
}

void CConfigApp::ClearListArrays() {
    m_listNames.RemoveAll();
    m_listValues.RemoveAll();
    // Only the pointer array is deleted, since the names it points to belong to m_listNames.
    delete[] m_exportNames;
    delete[] m_exportValues;
    m_exportNames = nullptr;
    m_exportValues = nullptr;
}

void CConfigApp::AddListEntry(const CString& name, DWORD value) {
    m_listNames.Add(name);
    m_listValues.Add(value);
}

void CConfigApp::SortListByName() {
    const int count = (int)m_listNames.GetSize();
    // Sorting positions instead of names keeps both arrays in step: names b, A, c with values 1,
    // 2, 3 give the order 1, 0, 2 and so A, b, c with 2, 1, 3. Names that differ only in case may
    // end up in either order.
    std::vector<int> order(count);
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(),
              [this](int a, int b) { return m_listNames[a].CompareNoCase(m_listNames[b]) < 0; });
    CStringArray names;
    CDWordArray values;
    for (int i : order) {
        names.Add(m_listNames[i]);
        values.Add(i < m_listValues.GetSize() ? m_listValues[i] : 0);
    }
    m_listNames.Copy(names);
    m_listValues.Copy(values);
}

void CConfigApp::ExportList(int32_t* n, const char16_t*** names, uint32_t** values) {
    const int32_t count = (int32_t)m_listNames.GetSize();
    if (count > 0) {
        m_exportNames = new const char16_t*[count];
        m_exportValues = new uint32_t[count];
        for (int32_t i = 0; i < count; ++i) {
            // These pointers reach into m_listNames, so the buffer must not be added to, sorted or
            // cleared while the caller still reads them.
            m_exportNames[i] = (LPCTSTR)m_listNames[i];
            m_exportValues[i] = i < m_listValues.GetSize() ? m_listValues[i] : 0;
        }
    }
    if (n) *n = count;
    if (names) *names = m_exportNames;
    if (values) *values = m_exportValues;
}

void CConfigApp::SetColors(const COLORREF colors[7]) {
    // The old handles must go before they are overwritten below.
    DeleteBrushes();
    std::copy_n(colors, 7, m_colors);
    m_backBrush = CreateSolidBrush(m_colors[Back]);
    m_editBackBrush = CreateSolidBrush(m_colors[EditBack]);
    m_buttonBackBrush = CreateSolidBrush(m_colors[ButtonBack]);
}

void CConfigApp::DeleteBrushes() {
    for (HBRUSH* brush : {&m_backBrush, &m_editBackBrush, &m_buttonBackBrush}) {
        if (*brush) DeleteObject(*brush);
        *brush = nullptr;
    }
}

void CConfigApp::LoadToolbarImage() {
    DeleteToolbarImage();
    OSVERSIONINFO version{};
    version.dwOSVersionInfoSize = sizeof version;
    // On other major versions the picture stays null and the dialogs' toolbar shows text alone.
    if (!GetVersionEx(&version) || version.dwMajorVersion != 4) return;
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    // 96 dpi takes the small picture and 192 the large one; CreateDialogToolbar sets its image
    // size by the same limit, so the two must change together.
    m_toolbarImage = SHLoadImageFile(ModuleFile(dpi < 192 ? u"tb_qvga.gif" : u"tb_vga.gif"));
}

void CConfigApp::DeleteToolbarImage() {
    if (m_toolbarImage) DeleteObject(m_toolbarImage);
    m_toolbarImage = nullptr;
}
