// Object.h: CObject, the common base of the class library's classes, with
// run-time class information.
//
// - A virtual destructor, so collections of CObject* can own and delete what
//   they hold. Copying a bare CObject is not allowed (protected), but derived
//   classes that define copying (the arrays and maps) may copy.
// - Run-time classes: a class that says DECLARE_DYNAMIC in its declaration and
//   IMPLEMENT_DYNAMIC(cls, base) in one source file answers IsKindOf and
//   GetRuntimeClass; DECLARE_DYNCREATE/IMPLEMENT_DYNCREATE also let
//   CRuntimeClass::CreateObject make one (the document template makes its
//   document and frame this way). RUNTIME_CLASS(cls) is the class's record.
#pragma once

#include "kernel/WinTypes.h"

class CObject;

struct VELL_API CRuntimeClass {
    LPCSTR m_lpszClassName;
    int m_nObjectSize;
    UINT m_wSchema;
    CObject* (*m_pfnCreateObject)();           // null: not DYNCREATE
    CRuntimeClass* (*m_pfnGetBaseClass)();     // null: no base (CObject)

    // A new object of the class (operator new), or null when the class cannot be created.
    CObject* CreateObject() const;
    // Is this class pBaseClass or derived from it?
    BOOL IsDerivedFrom(const CRuntimeClass* pBaseClass) const;
};

class VELL_API CObject {
public:
    virtual ~CObject();

    static CRuntimeClass classCObject;
    virtual CRuntimeClass* GetRuntimeClass() const;
    BOOL IsKindOf(const CRuntimeClass* pClass) const;

protected:
    CObject() = default;
    CObject(const CObject&) = default;
    CObject& operator=(const CObject&) = default;
};

#define RUNTIME_CLASS(class_name) (&class_name::class##class_name)

#define DECLARE_DYNAMIC(class_name)                     \
public:                                                 \
    static CRuntimeClass class##class_name;             \
    CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(class_name) \
    DECLARE_DYNAMIC(class_name)       \
    static CObject* CreateObject();

#define IMPLEMENT_RUNTIMECLASS_(class_name, base_class_name, pfnNew)                                        \
    static CRuntimeClass* _vellBaseOf##class_name() { return RUNTIME_CLASS(base_class_name); }               \
    CRuntimeClass class_name::class##class_name = {#class_name, (int)sizeof(class class_name), 0xFFFF, pfnNew, \
                                                   &_vellBaseOf##class_name};                                 \
    CRuntimeClass* class_name::GetRuntimeClass() const { return RUNTIME_CLASS(class_name); }

#define IMPLEMENT_DYNAMIC(class_name, base_class_name) \
    IMPLEMENT_RUNTIMECLASS_(class_name, base_class_name, nullptr)

#define IMPLEMENT_DYNCREATE(class_name, base_class_name)                    \
    CObject* class_name::CreateObject() { return new class_name; }          \
    IMPLEMENT_RUNTIMECLASS_(class_name, base_class_name, class_name::CreateObject)

// Checked conversion: null unless the object is of that class or derived from it.
#define DYNAMIC_DOWNCAST(class_name, object) \
    (static_cast<class_name*>(vell_DynamicDownCast(RUNTIME_CLASS(class_name), (object))))
#define STATIC_DOWNCAST(class_name, object) (static_cast<class_name*>(object))
inline CObject* vell_DynamicDownCast(const CRuntimeClass* pClass, CObject* pObject) {
    return (pObject && pObject->IsKindOf(pClass)) ? pObject : nullptr;
}
