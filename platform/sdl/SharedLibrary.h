#pragma once
// A library of the system opened at run time for the few functions the game needs of it. SDL's
// sound, font and picture libraries bring dozens of codec, synthesizer and shaping libraries with
// them; linked in, every start loaded them all, although a headless run plays no sound, draws no
// text and saves no picture unless asked to. Each is opened at its first use and stays open.
//
// A table of functions is a struct with one pointer per function, its members named by an X-macro
// list, filled by TK_TAKE_FUNCTIONS (from the opened library, or in the browser build, where the
// libraries are linked in, from the linked functions).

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

} // namespace tk

#ifdef __EMSCRIPTEN__
#define TK_TAKE_ONE(prefix, table, library, name) (table).name = prefix##name;
#else
#define TK_TAKE_ONE(prefix, table, library, name) (library).Take(#prefix #name, (table).name);
#endif
