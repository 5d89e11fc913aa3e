// Object.cpp: CObject's out-of-line destructor anchors its type information in libvellcore.
#include "Object.h"

CObject::~CObject() = default;
