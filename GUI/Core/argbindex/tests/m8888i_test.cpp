// The whole 32-bit index space against the colour catalogue's M8888I colour-to-index rule:
// index -> colour -> index must give every index back. On a finite set that also makes the
// rule injective, so the two are inverse in both directions.
#include <gtest/gtest.h>

#include <cstdint>

#include "LCD_M8888I.h"
#include "color_formats.h"

TEST(M8888I, RoundTripOverEveryIndex) {
  uint64_t NumErrors = 0;
  uint32_t i = 0;
  do {
    NumErrors += ColorConv_ToM8888I(LCD_Index2Color_M8888I(i)) != i;
  } while (++i != 0);
  EXPECT_EQ(NumErrors, 0u);
}
