// Resources.cpp: the per-module resource tables and the platform's resource calls.
#include "afx/Resources.h"

#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include "kernel/CString.h"
#include "gdi/Gdi.h"
#include "kernel/Module.h"
#include "gdi/Surface.h"
#include "kernel/Utf.h"

namespace {

// Finds dialogs, menus, images and strings by module and id in tables that modules register. The
// map holds only pointers to those tables, and each lookup copies a module's list under the lock,
// then searches the copy in registration order. FindResource wraps the entry found in a lasting
// handle, which LoadResource and SizeofResource read back; LoadString and LoadBitmap use the
// lookups directly. A separate per-thread module setting serves string loads through CString.
// Tables must be registered before they can be found and must stay in memory while their entries
// are in use.
struct ResourceTables {
    std::mutex lock;
    std::map<HINSTANCE, std::vector<const vell::ModuleResources*>> modules;
};
// Created on first use, so registrations made during static initialisation work whatever order the
// source files are initialised in.
ResourceTables& Tables() {
    static ResourceTables* t = new ResourceTables;  // plug-ins unregister during exit
    return *t;
}

HINSTANCE ProgramModule() { return GetModuleHandle(nullptr); }
// Registering, unregistering and looking up all form the map key here, so null and the program's
// own handle reach the same list.
HINSTANCE Normalise(HINSTANCE m) { return m ? m : ProgramModule(); }

// The module's tables; they are static data, so the pointers stay valid after the lock.
std::vector<const vell::ModuleResources*> TablesOf(HINSTANCE module) {
    ResourceTables& t = Tables();
    std::lock_guard<std::mutex> g(t.lock);
    auto it = t.modules.find(Normalise(module));
    // Returned as a copy, so another thread can register or unregister while the caller walks the
    // list. An unknown module gives an empty list and, thanks to find, adds no map entry.
    return it == t.modules.end() ? std::vector<const vell::ModuleResources*>{} : it->second;
}

thread_local HINSTANCE t_resourceModule = nullptr;

// The hook CString calls to load a string by id. When the id is missing, out keeps its old
// contents.
BOOL LoadStringFromCurrentModule(UINT nID, CString& out) {
    const vell::StringTableEntry* e = vell::FindStringResource(vell::CurrentResourceModule(), nID);
    if (!e) return FALSE;
    out = e->text;
    return TRUE;
}

std::once_flag g_hookOnce;

// What an HRSRC points at: the kind and the table entry.
struct ResourceHandle {
    int kind;  // 2 bitmap, 3 icon, 4 menu, 5 dialog, 6 string
    const void* entry;
};
std::mutex g_handleLock;
// Keyed by the address of the table entry. Hold g_handleLock while using the map.
std::map<const void*, ResourceHandle*>& Handles() {
    static auto* m = new std::map<const void*, ResourceHandle*>;
    return *m;
}
HRSRC HandleFor(int kind, const void* entry) {
    std::lock_guard<std::mutex> g(g_handleLock);
    // operator[] adds a null pointer for a new entry, and the reference lets the next line fill it
    // in place. Finding the same entry again therefore returns the same HRSRC.
    auto& h = Handles()[entry];
    if (!h) h = new ResourceHandle{kind, entry};  // one per entry, kept for the process's life
    return reinterpret_cast<HRSRC>(h);
}

}  // namespace

namespace vell {

void RegisterModuleResources(HINSTANCE module, const ModuleResources* resources) {
    // Runs before the null check, so the first call installs the hook even when it brings no
    // table.
    std::call_once(g_hookOnce, [] { CString::SetLoadStringHook(&LoadStringFromCurrentModule); });
    if (!resources) return;
    ResourceTables& t = Tables();
    std::lock_guard<std::mutex> g(t.lock);
    auto& list = t.modules[Normalise(module)];
    // Registering the same table twice for a module has no further effect, so one unregister call
    // removes it.
    for (auto* r : list)
        if (r == resources) return;
    list.push_back(resources);
}

void UnregisterModuleResources(HINSTANCE module, const ModuleResources* resources) {
    ResourceTables& t = Tables();
    std::lock_guard<std::mutex> g(t.lock);
    auto it = t.modules.find(Normalise(module));
    if (it == t.modules.end()) return;
    if (!resources) {
        t.modules.erase(it);
        return;
    }
    auto& list = it->second;
    for (auto i = list.begin(); i != list.end(); ++i)
        if (*i == resources) {
            list.erase(i);
            // The loop must stop here, because erase has made i invalid.
            break;
        }
    if (list.empty()) t.modules.erase(it);
}

// The module is worked out from the table's own address and kept, so the destructor unregisters
// under the same key.
ResourceRegistration::ResourceRegistration(const ModuleResources* resources)
    : m_module(ModuleFromAddress(resources)), m_resources(resources) {
    RegisterModuleResources(m_module, resources);
}
ResourceRegistration::~ResourceRegistration() { UnregisterModuleResources(m_module, m_resources); }

// The first match wins: if two tables of a module both hold an id, the one registered earlier
// hides the other. The result points into the module's own table and is not to be freed.
const DialogTemplate* FindDialogTemplate(HINSTANCE module, UINT id) {
    for (const ModuleResources* r : TablesOf(module))
        for (int i = 0; i < r->dialogCount; ++i)
            if (r->dialogs[i].id == id) return &r->dialogs[i];
    return nullptr;
}

const MenuTemplate* FindMenuTemplate(HINSTANCE module, UINT id) {
    for (const ModuleResources* r : TablesOf(module))
        for (int i = 0; i < r->menuCount; ++i)
            if (r->menus[i].id == id) return &r->menus[i];
    return nullptr;
}

// The types are compared as pointer values, which works because the RT_ constants are small
// integers cast to pointers. A bitmap and an icon may therefore share an id.
const ImageResource* FindImageResource(HINSTANCE module, UINT id, LPCWSTR type) {
    for (const ModuleResources* r : TablesOf(module))
        for (int i = 0; i < r->imageCount; ++i)
            if (r->images[i].id == id && r->images[i].type == type) return &r->images[i];
    return nullptr;
}

const StringTableEntry* FindStringResource(HINSTANCE module, UINT id) {
    for (const ModuleResources* r : TablesOf(module))
        for (int i = 0; i < r->stringCount; ++i)
            if (r->strings[i].id == id) return &r->strings[i];
    return nullptr;
}

std::u16string ImageResourcePath(const ImageResource& image) {
    return ProgramDir() + u"/" + (image.fileName ? image.fileName : u"");
}

HINSTANCE CurrentResourceModule() { return t_resourceModule ? t_resourceModule : ProgramModule(); }
void SetCurrentResourceModule(HINSTANCE module) { t_resourceModule = module; }

}  // namespace vell

HRSRC FindResource(HINSTANCE hModule, LPCWSTR lpName, LPCWSTR lpType) {
    // A value above 16 bits is a pointer to text rather than an id, and is refused before it is
    // cut down to a number.
    if (!IS_INTRESOURCE(lpName) || !IS_INTRESOURCE(lpType)) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    UINT id = (UINT)(ULONG_PTR)lpName;
    const void* entry = nullptr;
    // The integer inside lpType serves directly as the handle's kind, so the case labels match the
    // RT_ values: RT_DIALOG is 5, for instance.
    int kind = (int)(ULONG_PTR)lpType;
    switch (kind) {
    case 5: entry = vell::FindDialogTemplate(hModule, id); break;
    case 4: entry = vell::FindMenuTemplate(hModule, id); break;
    case 2:
    case 3: entry = vell::FindImageResource(hModule, id, lpType); break;
    case 6: entry = vell::FindStringResource(hModule, id); break;
    default: SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND); return nullptr;
    }
    if (!entry) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    return HandleFor(kind, entry);
}

// The module is not needed, since the handle already leads to the entry. The const is cast away
// only to fit HGLOBAL; callers must treat the entry as read-only.
HGLOBAL LoadResource(HINSTANCE, HRSRC hResInfo) {
    if (!hResInfo) return nullptr;
    return const_cast<void*>(reinterpret_cast<ResourceHandle*>(hResInfo)->entry);
}

LPVOID LockResource(HGLOBAL hResData) { return hResData; }

// Gives the size of the entry record alone, not of the items or text it points to: a dialog with
// twenty controls reports the same size as one with two. The default case serves bitmaps and
// icons.
DWORD SizeofResource(HINSTANCE, HRSRC hResInfo) {
    if (!hResInfo) return 0;
    switch (reinterpret_cast<ResourceHandle*>(hResInfo)->kind) {
    case 5: return sizeof(vell::DialogTemplate);
    case 4: return sizeof(vell::MenuTemplate);
    case 6: return sizeof(vell::StringTableEntry);
    default: return sizeof(vell::ImageResource);
    }
}

int LoadString(HINSTANCE hInstance, UINT uID, LPWSTR lpBuffer, int cchBufferMax) {
    const vell::StringTableEntry* e = vell::FindStringResource(hInstance, uID);
    if (!lpBuffer || cchBufferMax < 0) return 0;
    if (!e || !e->text) {
        if (cchBufferMax > 0) lpBuffer[0] = 0;
        return 0;
    }
    int len = (int)wcslen(e->text);
    if (cchBufferMax == 0) {
        *reinterpret_cast<LPCWSTR*>(lpBuffer) = e->text;
        return len;
    }
    // Leaves room for the terminator: ten characters into a buffer of eight copy seven, put the
    // zero at index 7 and return 7.
    int n = len < cchBufferMax - 1 ? len : cchBufferMax - 1;
    std::memcpy(lpBuffer, e->text, n * sizeof(WCHAR));
    lpBuffer[n] = 0;
    return n;
}

// Decodes the image file and copies it pixel by pixel into a new 32-bit bitmap, which the caller
// owns and frees with DeleteObject.
HBITMAP LoadBitmap(HINSTANCE hInstance, LPCWSTR lpBitmapName) {
    if (!IS_INTRESOURCE(lpBitmapName)) return nullptr;
    const vell::ImageResource* img =
        vell::FindImageResource(hInstance, (UINT)(ULONG_PTR)lpBitmapName, RT_BITMAP);
    if (!img) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    std::unique_ptr<vell::Surface> s = vell::LoadSurfacePng(vell::ToUtf8(vell::ImageResourcePath(*img)).c_str());
    if (!s || s->Width() <= 0 || s->Height() <= 0) return nullptr;
    HBITMAP bmp = CreateBitmap(s->Width(), s->Height(), 1, 32, nullptr);
    if (!bmp) return nullptr;
    // The bitmap has to be selected into a memory DC for SurfaceOfDC to reach its pixels.
    HDC dst = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dst, bmp);
    vell::Surface* target = vell::SurfaceOfDC(dst);
    if (target) {
        for (int y = 0; y < s->Height(); ++y)
            for (int x = 0; x < s->Width(); ++x) target->SetPixel(x, y, s->GetPixel(x, y));
    }
    // The old bitmap goes back before the DC is deleted, so that bmp is no longer selected
    // anywhere when the caller gets it.
    SelectObject(dst, old);
    DeleteDC(dst);
    return bmp;
}
