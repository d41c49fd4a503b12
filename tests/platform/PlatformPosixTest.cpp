// Platform behaviour that only the POSIX implementation has.
#include "Platform.h"

#include <gtest/gtest.h>

namespace {

TEST(Cp932, BytesThatStartNoCharacterDecodeToTheReplacementCharacter) {
  EXPECT_EQ(Platform::DecodeCp932("A\xA0"
                                  "B"),
            u"A\uFFFDB");
}

} // namespace
