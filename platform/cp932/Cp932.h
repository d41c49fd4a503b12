// Code page 932 (Shift-JIS with Microsoft's extensions) converted the way
// Windows converts it with no flags, from a table learnt from Windows itself
// (Cp932Table.inc): best fit or "?" for characters the code page lacks, each
// half of a surrogate pair alone, U+30FB for a lead byte that makes no
// character. The POSIX build converts with it; the Windows tests check it
// against the system.
#pragma once

#include <string>
#include <string_view>

namespace Cp932Table {

std::string Encode(std::u16string_view text);
std::u16string Decode(std::string_view bytes);

} // namespace Cp932Table
