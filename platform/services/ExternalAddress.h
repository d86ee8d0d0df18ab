#pragma once
// The one rule for addresses the game hands to the system's opener (browser or store application):
// https pages and the two app-store schemes, written with a plain set of characters. Everything else
// (http, file:, javascript:, relative paths, quotes, spaces, shell metacharacters) is refused.

#include <string>
#include <string_view>

namespace tk {

/// The schemes that may be opened, in the order error messages list them.
inline constexpr const char* kAllowedAddressSchemes = "https://, market:// and itms-apps://";
/// The longest address that is opened, in bytes.
inline constexpr size_t kMaxAddressLength = 2048;

/// True when `address` may be opened: `https://`, `market://` (Android store) or `itms-apps://`
/// (iPhone store), scheme in any letter case, then a host of letters, digits, '-' and '.', an optional
/// ":port", and a path, query and fragment of letters, digits and - . _ ~ / ? # & = + , : @ or %XX.
/// No user name before the host. Otherwise false, with why in `reason` when given.
[[nodiscard]] bool IsAllowedExternalAddress(std::string_view address, std::string* reason = nullptr);

/// `address` quoted for a log line: control and non-ASCII bytes as \xNN, cut after 200 bytes.
[[nodiscard]] std::string QuoteAddressForLog(std::string_view address);

} // namespace tk
