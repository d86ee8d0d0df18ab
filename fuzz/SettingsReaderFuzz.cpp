// Feeds arbitrary bytes to the build settings reader: an answer, never a crash or an uncaught throw.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/core/Engine.h"
#include "platform/services/BuildSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static tk::Engine engine(tk::EngineConfig{1, nullptr});
    std::string text(reinterpret_cast<const char*>(data), size);
    tk::BuildSettings& settings = engine.service<tk::BuildSettings>();
    bool ok = settings.LoadText(text, "fuzz.json");
    if (!ok && settings.problems().empty()) std::abort(); // a refusal always says why
    return 0;
}
