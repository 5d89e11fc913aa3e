// SettingsSnapshot.h: CSettingsSnapshot<T>, a settings record that threads
// read while another one may change it. A reader takes the record as it
// stands (Get: an immutable shared copy) and keeps it for its whole step; a
// change puts a new record in its place (Set), it never rewrites the one a
// reader holds. The lock guards only the pointer, for the moment of a swap.
#pragma once

#include <memory>
#include <mutex>
#include <utility>

template <class T>
class CSettingsSnapshot {
public:
    CSettingsSnapshot() : m_record(std::make_shared<const T>()) {}
    explicit CSettingsSnapshot(T record) : m_record(std::make_shared<const T>(std::move(record))) {}
    CSettingsSnapshot(const CSettingsSnapshot&) = delete;
    CSettingsSnapshot& operator=(const CSettingsSnapshot&) = delete;

    std::shared_ptr<const T> Get() const {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_record;
    }
    void Set(T record) {
        std::shared_ptr<const T> next = std::make_shared<const T>(std::move(record));
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_record.swap(next);
        }
        // The record replaced ends here, or with its last reader, outside the lock.
    }

private:
    mutable std::mutex m_lock;
    std::shared_ptr<const T> m_record;
};
