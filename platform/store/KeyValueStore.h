#pragma once
// Integers by string key, kept across runs: the game's only persistent state.

#include <string>
#include <string_view>

namespace tk {

class KeyValueStore {
public:
    virtual ~KeyValueStore() = default;
    /// The stored value, or `fallback` when the key is absent.
    [[nodiscard]] virtual int getInt(std::string_view key, int fallback) = 0;
    /// Stores `value` under `key`; the write is durable when this returns.
    virtual void setInt(std::string_view key, int value) = 0;
    /// True when a value is stored under `key`.
    [[nodiscard]] virtual bool hasKey(std::string_view key) = 0;
};

} // namespace tk
