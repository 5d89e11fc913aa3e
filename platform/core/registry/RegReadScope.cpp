// RegReadScope.cpp: a thread's shared read transaction, opened and ended by scope.
#include "registry/RegReadScope.h"

#include "registry/RegistryStore.h"

namespace vell {

RegReadScope::RegReadScope() { registry::RegistryStore::Get().BeginSharedRead(); }

RegReadScope::~RegReadScope() { registry::RegistryStore::Get().EndSharedRead(); }

}  // namespace vell
