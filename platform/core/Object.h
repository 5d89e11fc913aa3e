// Object.h: CObject, the common base of the class library's classes.
//
// Kept minimal in the core: a virtual destructor, so collections of
// CObject* can own and delete what they hold. Copying a bare CObject is not
// allowed (protected), as in the class library, but derived classes that
// define copying (the arrays and maps) may copy.
#pragma once

#include "WinTypes.h"

class VELL_API CObject {
public:
    virtual ~CObject();

protected:
    CObject() = default;
    CObject(const CObject&) = default;
    CObject& operator=(const CObject&) = default;
};
