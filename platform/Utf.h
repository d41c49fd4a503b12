// UTF-8 and UTF-16, the two encodings of Unicode text the program meets on
// every system: the engine's lines and the POSIX command line are UTF-8, the
// program's own text is UTF-16; and code points, which the engine's rules for
// characters take.
#pragma once

#include <string>
#include <string_view>

// UTF-8 to UTF-16. A malformed sequence becomes U+FFFD, one for each maximal
// bad subpart, as decoders commonly do.
std::u16string ToUtf16(std::string_view utf8);

// UTF-8 to code points, a malformed sequence read as ToUtf16 reads it.
std::u32string ToUtf32(std::string_view utf8);

// UTF-16 to UTF-8. A lone surrogate becomes U+FFFD.
std::string ToUtf8(std::u16string_view text);
