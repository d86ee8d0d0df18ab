// Opens arbitrary bytes as the store file: the opener must read it, set it aside or open it unsaved
// with a reason, and the store it hands out must take a write and read it back.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "platform/core/Log.h"
#include "platform/store/SqliteStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    namespace fs = std::filesystem;
    // In memory where there is a tmpfs: the store syncs every write, and the disk would set the pace.
    static const fs::path dir =
        (fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path()) /
        ("tanker-fuzz-store-" + std::to_string(getpid()));
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::create_directories(dir);
    const std::string file = (dir / "store.db").string();
    {
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    tk::Log log;
    std::unique_ptr<tk::SqliteStore> store = tk::SqliteStore::Open(file, log);
    tk::StorePersistence persistence = store->persistence();
    if (!persistence.persisting && persistence.reason.empty()) std::abort(); // not saving says why
    (void)store->getInt("maxLevels", 1);
    (void)store->getInt("Graphics", 1);
    tk::StoreWrite result = store->setInt("maxLevels", 3);
    if (store->getInt("maxLevels", 0) != 3) std::abort(); // reads see the write, landed or not
    if (!store->readOnly() && result == tk::StoreWrite::Failed) std::abort();
    return 0;
}
