/*
 * Passes on a stored count of 1 or more with no upper limit; a lower one is logged and replaced in
 * the result, not in the store.
 */
#include "game/menu/UnlockedLevels.h"

#include <string>

#include "game/menu/StoredKeys.h"
#include "platform/core/KeyValueStore.h"
#include "platform/core/Log.h"

namespace tk {

int ReadUnlockedLevels(KeyValueStore& store, Log& log) {
    int stored = store.getInt(StoredKeys::kMaxLevels, 1);
    if (stored >= 1) return stored;
    log.Error(std::string("store: damaged value \"") + StoredKeys::kMaxLevels +
              "\" = " + std::to_string(stored) + " (below 1); read as 1, level 1 stays open");
    return 1;
}

} // namespace tk
