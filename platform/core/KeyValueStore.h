#pragma once
// Integers by string key, kept across runs: the game's only persistent state.

#include <string>
#include <string_view>

namespace tk {

/// What became of one write.
enum class StoreWrite {
    Written, ///< durable on return
    Queued,  ///< not landed yet (the file is locked); kept and retried on later frames
    Failed,  ///< not landed and will not be (a read-only store); the value lives until the run ends
};

/// Whether what the game writes is being kept for later runs. A backend that cannot keep it (a disk
/// that is full or read-only, a browser that refuses to store data) says so with a reason a player
/// understands; the game shows a notice while it is false. It may change during play.
struct StorePersistence {
    bool persisting = true;
    std::string reason; ///< a few words: "the disk is full"; empty while persisting
};

class KeyValueStore {
public:
    virtual ~KeyValueStore() = default;
    /// The stored value, or `fallback` when the key is absent.
    [[nodiscard]] virtual int getInt(std::string_view key, int fallback) = 0;
    /// Stores `value` under `key`; durable on return when the result says Written. Reads see the
    /// value at once in every case.
    virtual StoreWrite setInt(std::string_view key, int value) = 0;
    /// Retries writes that were queued; called once per frame. Returns how many landed now.
    virtual size_t RetryPending() { return 0; }
    /// Writes still waiting to land.
    [[nodiscard]] virtual size_t pendingWrites() const { return 0; }
    /// True when a value is stored under `key`.
    [[nodiscard]] virtual bool hasKey(std::string_view key) = 0;
    /// Whether writes are being kept for later runs now, and if not, why.
    [[nodiscard]] virtual StorePersistence persistence() const { return {}; }
    /// Milliseconds the last call spent waiting for another process to let go of the file (0 when it
    /// did not wait); reading it clears it.
    [[nodiscard]] virtual int TakeLockWait() { return 0; }
};

} // namespace tk
