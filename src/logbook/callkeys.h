#pragma once

// Callsign normalisation for keys and comparisons: the base call of a callsign written with
// portable prefixes and suffixes ("EA8/QQ2AB", "QQ2AB/P", "QQ2AB/5"), or the other part, as
// the sibling products' programs build it into their QSO keys. Changing any rule here makes
// keys differ from the ones already stored in those files.

#include <string>
#include <string_view>

namespace quivel::logbook {

// The base call (wantBaseCall true) or the other part (the portable prefix or suffix, an area
// digit completed to a prefix) of a callsign. The call is upper-cased (UpperStr); characters
// other than '#', '-', digits and A-Z separate parts. Entity suffixes such as "FR5AB/T" or
// "GM3AB/SH" stay joined with "/". A call without separator comes back upper-cased.
std::string MakeCallKey(std::string_view call, bool wantBaseCall);

// The callsign key of the VOREX98 files: the older rules of the same idea (separators are all
// characters but digits and A-Z; at most three parts).
std::string VorexCallKey(std::string_view call, bool wantBaseCall);

// True when P2 is the suffix that makes P1 a call of another entity ("SV../A", "FR../T",
// "GM../SH" ...).
bool IsEntitySuffix(std::string_view p1, std::string_view p2);

} // namespace quivel::logbook
