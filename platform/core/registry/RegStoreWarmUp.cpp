// RegStoreWarmUp.cpp: a thread that opens the registry store and leaves its
// connection in the pool.
#include "registry/RegStoreWarmUp.h"

#include <thread>

#include "registry/RegistryStore.h"

namespace vell {

struct RegStoreWarmUp::Worker {
    std::thread thread;
};

RegStoreWarmUp::RegStoreWarmUp() : worker_(new Worker) {
    worker_->thread = std::thread([] { registry::RegistryStore::Get().WarmUp(); });
}

RegStoreWarmUp::~RegStoreWarmUp() {
    if (worker_->thread.joinable()) worker_->thread.join();
}

}  // namespace vell
