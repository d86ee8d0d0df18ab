/*
 * Checks an address from left to right against a fixed grammar, stopping at the first thing that
 * breaks it, and separately turns an address into printable text for a log line. The check settles
 * the scheme first, then moves one index over the host, the optional port and the rest, so each
 * part starts where the one before it ended. A refusal goes through one helper that fills in the
 * caller's reason, if there is one, and returns false; on success the reason is left untouched.
 */
#include "platform/services/ExternalAddress.h"

#include <array>
#include <cstdio>

namespace tk {

namespace {
// Entries must be lower case, because IsScheme folds only the address side. The text in
// kAllowedAddressSchemes is separate and has to change together with this list.
constexpr std::array<std::string_view, 3> kSchemes = {"https", "market", "itms-apps"};

bool IsAlpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsHex(char c) {
    return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
bool IsHostChar(char c) {
    return IsAlpha(c) || IsDigit(c) || c == '-' || c == '.';
}
// Characters of a path, query or fragment. Quotes, spaces, ; | $ ` < > \ ( ) { } [ ] * ! ^ and
// everything outside printable ASCII are left out on purpose, even where a URI would allow them.
bool IsRestChar(char c) {
    if (IsAlpha(c) || IsDigit(c)) return true;
    switch (c) {
    case '-':
    case '.':
    case '_':
    case '~':
    case '/':
    case '?':
    case '#':
    case '&':
    case '=':
    case '+':
    case ',':
    case ':':
    case '@':
        return true;
    default:
        return false;
    }
}

std::string Describe(char c) {
    // Without the unsigned cast, a byte such as 0xe9 could be sign-extended and print as more than
    // two hex digits.
    auto u = static_cast<unsigned char>(c);
    char buf[16];
    if (u < 0x20 || u >= 0x7f)
        std::snprintf(buf, sizeof buf, "\\x%02x", u);
    else if (c == ' ')
        std::snprintf(buf, sizeof buf, "a space");
    else
        std::snprintf(buf, sizeof buf, "'%c'", c);
    return buf;
}

bool Refuse(std::string* reason, std::string text) {
    if (reason) *reason = std::move(text);
    return false;
}

// `name` equals the lower-case `scheme` in any letter case.
bool IsScheme(std::string_view name, std::string_view scheme) {
    if (name.size() != scheme.size()) return false;
    for (size_t i = 0; i < scheme.size(); ++i)
        if (Lower(name[i]) != scheme[i]) return false;
    return true;
}

bool SchemeMatches(std::string_view address, std::string_view scheme) {
    // The size test comes first so that both substr calls stay inside the address; the 3 is the
    // length of "://".
    return address.size() >= scheme.size() + 3 && IsScheme(address.substr(0, scheme.size()), scheme) &&
           address.substr(scheme.size(), 3) == "://";
}
} // namespace

bool IsAllowedExternalAddress(std::string_view address, std::string* reason) {
    if (address.empty()) return Refuse(reason, "the address is empty");
    if (address.size() > kMaxAddressLength)
        return Refuse(reason, "the address is longer than " + std::to_string(kMaxAddressLength) + " bytes");
    std::string_view scheme;
    // At most one entry can match, since "://" must follow the name directly. `scheme` then views
    // the table entry, not the address, but both have the same length.
    for (std::string_view s : kSchemes)
        if (SchemeMatches(address, s)) scheme = s;
    if (scheme.empty()) {
        size_t colon = address.find(':');
        bool hasScheme = colon != std::string_view::npos && colon > 0 && IsAlpha(address[0]);
        for (size_t i = 0; hasScheme && i < colon; ++i)
            hasScheme = IsAlpha(address[i]) || IsDigit(address[i]) || address[i] == '+' ||
                        address[i] == '-' || address[i] == '.';
        if (!hasScheme)
            return Refuse(reason, std::string("not an absolute address; only ") + kAllowedAddressSchemes +
                                      " addresses are opened");
        // A known scheme gets here only when "://" does not follow it, as in "https:/a.b".
        for (std::string_view s : kSchemes)
            if (IsScheme(address.substr(0, colon), s))
                return Refuse(reason,
                              "expected '//' after '" + std::string(address.substr(0, colon + 1)) + "'");
        return Refuse(reason, "the scheme '" + std::string(address.substr(0, colon)) +
                                  ":' is not allowed; only " + kAllowedAddressSchemes +
                                  " addresses are opened");
    }

    // For "https" this is 5 + 3 = 8, the index of the first host byte.
    size_t pos = scheme.size() + 3;
    // '@' is refused only before the first '/', '?' or '#'; later, in a path or query, it is an
    // ordinary character.
    size_t authorityEnd = address.find_first_of("/?#", pos);
    if (address.substr(pos, authorityEnd == std::string_view::npos ? address.npos : authorityEnd - pos)
            .find('@') != std::string_view::npos)
        return Refuse(reason, "a user name before the host is not allowed");
    size_t hostStart = pos;
    while (pos < address.size() && IsHostChar(address[pos]))
        ++pos;
    if (pos == hostStart) {
        if (pos < address.size() && address[pos] != '/' && address[pos] != '?' && address[pos] != '#')
            return Refuse(reason, Describe(address[pos]) + " at byte " + std::to_string(pos) +
                                      " is not allowed in a host name");
        return Refuse(reason, "the address has no host");
    }
    if (!IsAlpha(address[hostStart]) && !IsDigit(address[hostStart]))
        return Refuse(reason, "the host name must start with a letter or digit");
    if (pos < address.size() && address[pos] == ':') {
        // `pos` steps past the ':' first, so "a.b:" leaves no digits and is refused. One to five
        // digits pass.
        size_t portStart = ++pos;
        while (pos < address.size() && IsDigit(address[pos]))
            ++pos;
        if (pos == portStart || pos - portStart > 5) return Refuse(reason, "the port is not a number");
    }
    if (pos < address.size() && address[pos] != '/' && address[pos] != '?' && address[pos] != '#')
        return Refuse(reason, Describe(address[pos]) + " at byte " + std::to_string(pos) +
                                  " is not allowed in a host name");

    // `pos` is now at the end or on '/', '?' or '#', so an address with nothing after the host
    // passes without entering the loop.
    for (; pos < address.size(); ++pos) {
        char c = address[pos];
        if (c == '%') {
            if (pos + 2 >= address.size() || !IsHex(address[pos + 1]) || !IsHex(address[pos + 2]))
                return Refuse(reason,
                              "'%' at byte " + std::to_string(pos) + " is not followed by two hex digits");
            // Skips the two hex digits, and the loop's own step skips the '%'. The escape is
            // checked for form but not decoded.
            pos += 2;
            continue;
        }
        if (!IsRestChar(c))
            return Refuse(reason,
                          Describe(c) + " at byte " + std::to_string(pos) + " is not allowed in an address");
    }
    return true;
}

std::string QuoteAddressForLog(std::string_view address) {
    // The limit counts bytes of the address, not of the output, where an escaped byte takes four
    // characters.
    constexpr size_t kShown = 200;
    std::string out = "'";
    for (size_t i = 0; i < address.size() && i < kShown; ++i) {
        auto u = static_cast<unsigned char>(address[i]);
        // The backslash is escaped too, as \x5c, so a literal "\x41" in the address cannot be
        // mistaken for an escape written here.
        if (u < 0x20 || u >= 0x7f || address[i] == '\\') {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", u);
            out += buf;
        } else {
            out += address[i];
        }
    }
    if (address.size() > kShown) out += "...";
    return out + "'";
}

} // namespace tk
