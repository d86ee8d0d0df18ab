#pragma once
// A key-value store in memory, for tests and for runs that must leave nothing behind.

#include <map>

#include "platform/core/KeyValueStore.h"

namespace tk {

class MemoryStore : public KeyValueStore {
public:
    int getInt(std::string_view key, int fallback) override {
        auto it = m_values.find(key);
        return it == m_values.end() ? fallback : it->second;
    }
    StoreWrite setInt(std::string_view key, int value) override {
        m_values[std::string(key)] = value;
        return StoreWrite::Written;
    }
    bool hasKey(std::string_view key) override { return m_values.find(key) != m_values.end(); }

private:
    std::map<std::string, int, std::less<>> m_values;
};

} // namespace tk
