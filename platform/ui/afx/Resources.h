// Resources.h: the resources of a program or plug-in, described as C++
// tables instead of a compiled resource file: dialog templates, string
// tables, menus and images (bitmaps and icons kept as files next to the
// program). Each module (the program, each plug-in) registers its own
// tables, and lookups always name the module, so a plug-in's dialog 130 and
// the program's dialog 130 never mix.
//
// A module's resources.cpp ends with
//     static vell::ResourceRegistration g_resources(&kResources);
// which registers the tables for the module that holds them while it loads
// (and unregisters them when it unloads).
//
// Dialog templates are in dialog units: x units are a quarter of the dialog
// font's average character width, y units an eighth of its height
// (MapDialogRect in WinDialog.h). FindResource/LoadResource/LockResource on
// RT_DIALOG give the vell::DialogTemplate itself, the accessor code that
// reads templates (re-layout on rotation) uses; RT_MENU gives a
// vell::MenuTemplate, RT_BITMAP and RT_ICON a vell::ImageResource.
#pragma once

#include <string>

#include "kernel/WinTypes.h"

#define MAKEINTRESOURCE(i) ((LPWSTR)(ULONG_PTR)(WORD)(i))
#define MAKEINTRESOURCEW(i) MAKEINTRESOURCE(i)
#define IS_INTRESOURCE(p) ((((ULONG_PTR)(p)) >> 16) == 0)
#define RT_CURSOR MAKEINTRESOURCE(1)
#define RT_BITMAP MAKEINTRESOURCE(2)
#define RT_ICON MAKEINTRESOURCE(3)
#define RT_MENU MAKEINTRESOURCE(4)
#define RT_DIALOG MAKEINTRESOURCE(5)
#define RT_STRING MAKEINTRESOURCE(6)
#define RT_ACCELERATOR MAKEINTRESOURCE(9)
#define RT_GROUP_ICON MAKEINTRESOURCE(14)
#define ERROR_RESOURCE_DATA_NOT_FOUND 1812L
#define ERROR_RESOURCE_TYPE_NOT_FOUND 1813L
#define ERROR_RESOURCE_NAME_NOT_FOUND 1814L
// An item without an id (static texts).
#define IDC_STATIC (-1)

namespace vell {

// One control of a dialog template. The class is a window class name
// ("BUTTON", "EDIT", "STATIC", "LISTBOX", "COMBOBOX", ... or any registered
// class). text may be an image id given as MAKEINTRESOURCE(id) (static and
// button images). WS_CHILD is added at creation; give WS_VISIBLE to show it.
struct DialogItemTemplate {
    LPCWSTR className;
    int id;  // IDC_STATIC (-1) for none
    LPCWSTR text;
    DWORD style;
    DWORD exStyle;
    short x, y, cx, cy;  // dialog units
};

struct DialogTemplate {
    UINT id;
    LPCWSTR caption;
    DWORD style;  // DS_SETFONT is implied when faceName is given
    DWORD exStyle;
    short x, y, cx, cy;  // dialog units
    WORD pointSize;      // the dialog font; 0 with faceName null: the system's dialog font
    LPCWSTR faceName;
    const DialogItemTemplate* items;
    int itemCount;
};

struct StringTableEntry {
    UINT id;
    LPCWSTR text;
};

// A menu as a flat list: an item with MF_POPUP opens a submenu whose items
// follow it; MF_END marks the last item of a level (the top level included).
struct MenuTemplateItem {
    UINT flags;  // MF_STRING, MF_SEPARATOR, MF_POPUP, MF_GRAYED, MF_CHECKED, MF_END
    UINT id;
    LPCWSTR text;
};
struct MenuTemplate {
    UINT id;
    const MenuTemplateItem* items;
    int itemCount;
};

// A bitmap or icon kept as an image file in the program folder (PNG, or any
// format the image loader reads).
struct ImageResource {
    UINT id;
    LPCWSTR type;  // RT_BITMAP or RT_ICON
    LPCWSTR fileName;
};

struct ModuleResources {
    const DialogTemplate* dialogs;
    int dialogCount;
    const StringTableEntry* strings;
    int stringCount;
    const MenuTemplate* menus;
    int menuCount;
    const ImageResource* images;
    int imageCount;
};

// Adds tables to a module's resources (null module: the program). A module
// may have several tables (one per source file that registers); lookups
// search them in registration order.
VELL_API void RegisterModuleResources(HINSTANCE module, const ModuleResources* resources);
// Removes one table of the module, or all of them with null.
VELL_API void UnregisterModuleResources(HINSTANCE module, const ModuleResources* resources = nullptr);

// Registers the tables for the module that holds them.
class VELL_API ResourceRegistration {
public:
    explicit ResourceRegistration(const ModuleResources* resources);
    ~ResourceRegistration();
    ResourceRegistration(const ResourceRegistration&) = delete;
    ResourceRegistration& operator=(const ResourceRegistration&) = delete;
    HINSTANCE Module() const { return m_module; }

private:
    HINSTANCE m_module;
    const ModuleResources* m_resources;
};

// Lookups in one module's tables (null module: the program); null when missing.
VELL_API const DialogTemplate* FindDialogTemplate(HINSTANCE module, UINT id);
VELL_API const MenuTemplate* FindMenuTemplate(HINSTANCE module, UINT id);
VELL_API const ImageResource* FindImageResource(HINSTANCE module, UINT id, LPCWSTR type);
VELL_API const StringTableEntry* FindStringResource(HINSTANCE module, UINT id);
// The full path of an image resource's file (the program folder + its name).
VELL_API std::u16string ImageResourcePath(const ImageResource& image);

}  // namespace vell

// ---- the platform's resource calls ------------------------------------------------------
// name: MAKEINTRESOURCE(id) (names given as text are not used by the system and are not found).
VELL_API HRSRC FindResource(HINSTANCE hModule, LPCWSTR lpName, LPCWSTR lpType);
inline HRSRC FindResourceW(HINSTANCE m, LPCWSTR n, LPCWSTR t) { return FindResource(m, n, t); }
VELL_API HGLOBAL LoadResource(HINSTANCE hModule, HRSRC hResInfo);
VELL_API LPVOID LockResource(HGLOBAL hResData);
VELL_API DWORD SizeofResource(HINSTANCE hModule, HRSRC hResInfo);
// Copies string id of the module into buffer (cut to cchBufferMax - 1) and
// returns its length; 0 when there is no such string. With cchBufferMax 0,
// *(LPCWSTR*)lpBuffer receives a read-only pointer to the text itself.
VELL_API int LoadString(HINSTANCE hInstance, UINT uID, LPWSTR lpBuffer, int cchBufferMax);
inline int LoadStringW(HINSTANCE h, UINT id, LPWSTR b, int n) { return LoadString(h, id, b, n); }
// A bitmap resource as a 32-bit bitmap; null when missing or unreadable.
VELL_API HBITMAP LoadBitmap(HINSTANCE hInstance, LPCWSTR lpBitmapName);
inline HBITMAP LoadBitmapW(HINSTANCE h, LPCWSTR n) { return LoadBitmap(h, n); }

namespace vell {
// The module whose resources CString::LoadString, CBitmap::LoadBitmap and the
// class library's dialogs use on this thread: the program's, unless a
// plug-in's exported function switched to its own (AFX_MANAGE_STATE).
VELL_API HINSTANCE CurrentResourceModule();
VELL_API void SetCurrentResourceModule(HINSTANCE module);  // null: the program
}  // namespace vell
