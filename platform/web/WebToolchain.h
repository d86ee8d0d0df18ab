#pragma once
// What emscripten 3.1.6's libc++ lacks of C++20, for the web build only (it is included into every
// file of that build before anything else; the desktop build never sees it): the coroutine names
// in namespace std over <experimental/coroutine>, std::bit_cast, and std::from_chars and
// std::to_chars for double.
// Each piece steps aside when the library has it.

#if defined(__EMSCRIPTEN__) && defined(__cplusplus)

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <type_traits>
#include <version>

#if !defined(__cpp_lib_coroutine) && __has_include(<experimental/coroutine>)
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::noop_coroutine;
using std::experimental::noop_coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
} // namespace std
#endif

#if !defined(__cpp_lib_bit_cast)
namespace std {
template <class To, class From>
requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> && is_trivially_copyable_v<From>) To
    bit_cast(const From& from)
noexcept {
    return __builtin_bit_cast(To, from);
}
} // namespace std
#endif

#if !defined(__cpp_lib_to_chars)
namespace std {
/// from_chars for double: the plain decimal and exponent forms only (no leading '+', no hex, inf or
/// nan), as the standard one reads them in its general format. The web build's C locale always
/// writes '.', so strtod agrees.
inline from_chars_result from_chars(const char* first, const char* last, double& value) {
    const char* p = first;
    if (p != last && *p == '-') ++p;
    bool digits = false;
    while (p != last && *p >= '0' && *p <= '9') {
        ++p;
        digits = true;
    }
    if (p != last && *p == '.') {
        ++p;
        while (p != last && *p >= '0' && *p <= '9') {
            ++p;
            digits = true;
        }
    }
    if (!digits) return {first, errc::invalid_argument};
    if (p != last && (*p == 'e' || *p == 'E')) {
        const char* e = p + 1;
        if (e != last && (*e == '+' || *e == '-')) ++e;
        const char* exponentStart = e;
        while (e != last && *e >= '0' && *e <= '9')
            ++e;
        if (e != exponentStart) p = e;
    }
    std::string text(first, p); // strtod needs a terminated string
    errno = 0;
    double parsed = std::strtod(text.c_str(), nullptr);
    if (errno == ERANGE) return {p, errc::result_out_of_range};
    value = parsed;
    return {p, errc{}};
}

/// to_chars for double: the shortest text that strtod reads back as exactly `value` (the general
/// format of printf, at the fewest significant digits that round-trip), as the standard's plain
/// overload promises.
inline to_chars_result to_chars(char* first, char* last, double value) {
    char text[32];
    int length = 0;
    for (int digits = 1; digits <= 17; ++digits) {
        length = std::snprintf(text, sizeof text, "%.*g", digits, value);
        if (std::strtod(text, nullptr) == value || value != value) break;
    }
    if (length <= 0 || length > last - first) return {last, errc::value_too_large};
    std::memcpy(first, text, static_cast<size_t>(length));
    return {first + length, errc{}};
}
} // namespace std
#endif

#endif
