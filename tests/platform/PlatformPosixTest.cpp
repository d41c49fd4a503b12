// Platform behaviour that only the POSIX implementation has.
#include "Platform.h"

#include <gtest/gtest.h>

namespace {

TEST(Cp932, FilesAreWrittenAndReadInItWithoutByteOrderMark) {
  EXPECT_EQ(Platform::OutputCodePage(), 932u);
  EXPECT_EQ(Platform::EncodeForOutput(u"配管 café\r\n"), "\x94\x7a\x8a\xc7 cafe\r\n");
  EXPECT_EQ(Platform::DecodeWithoutBom("\x94\x7a\x8a\xc7 caf\x83\xCA"), u"配管 cafμ");
}

} // namespace
