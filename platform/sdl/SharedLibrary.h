#pragma once
// A library of the system opened at run time for the few functions the game needs of it. SDL's
// sound, font and picture libraries bring dozens of codec, synthesizer and shaping libraries with
// them; linked in, every start loaded them all, although a headless run plays no sound, draws no
// text and saves no picture unless asked to. Each is opened at its first use and stays open.
//
// A table of functions is a struct with one pointer per function, opened once by OpenFunctionTable
// and filled with TK_TAKE_ONE for each function: from the opened library, or in the browser build,
// where the libraries are linked in, from the linked functions.

#include <string>

namespace tk {

class SharedLibrary {
public:
    /// Opens `file`, a run-time package's file name looked up on the usual library path.
    explicit SharedLibrary(const char* file);
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    /// Points `slot` at the function `name`, or at nothing, remembering the first one missing.
    template <class F>
    void Take(const char* name, F& slot) {
        slot = reinterpret_cast<F>(Symbol(name));
    }
    /// Empty when the library opened and every function taken so far was there.
    [[nodiscard]] const std::string& error() const { return m_error; }

private:
    void* Symbol(const char* name);
    void* m_handle = nullptr;
    std::string m_file;
    std::string m_error;
};

/// The table of functions `fill` takes from the library `file`, opened and filled at the first call
/// for each kind of table; null with the reason in `error` when the library or a function is missing.
template <class Table, class Fill>
const Table* OpenFunctionTable(const char* file, Fill fill, std::string& error) {
    struct Loaded {
        Table functions{};
        std::string error;
    };
    static const Loaded loaded = [file, &fill] {
        static SharedLibrary library(file);
        Loaded l;
        fill(l.functions, library);
        l.error = library.error();
        return l;
    }();
    if (!loaded.error.empty()) {
        error = loaded.error;
        return nullptr;
    }
    return &loaded.functions;
}

} // namespace tk

#ifdef __EMSCRIPTEN__
#define TK_TAKE_ONE(prefix, table, library, name) (table).name = prefix##name;
#else
#define TK_TAKE_ONE(prefix, table, library, name) (library).Take(#prefix #name, (table).name);
#endif
