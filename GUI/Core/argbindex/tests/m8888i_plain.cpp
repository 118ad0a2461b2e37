// M8888I index to colour on the target instruction set: the documented vectors and the
// agreement with the core's own M8888I conversion, which must not define this symbol.
#include "GUI.h"
#include "LCD_M8888I.h"
#include "plaintest.h"

int main(void) {
  static const struct {
    U32 Index;
    U32 Color;
  } aCase[] = {
      {0x00000000u, 0xFF000000u},  // alpha 0: fully transparent black
      {0xFF000000u, 0x00000000u},  // opaque black
      {0x12345678u, 0xED785634u},
      {0x00FF0000u, 0xFF0000FFu},  // red with alpha 0
      {0xFF0000FFu, 0x00FF0000u},  // opaque blue
      {0x8000FF00u, 0x7F00FF00u},  // half-transparent green
  };
  for (const auto &c : aCase) {
    PT_CHECK_EQ(LCD_Index2Color_M8888I(c.Index), c.Color);
    PT_CHECK_EQ(LCD_API_ColorConv_M8888I.pfColor2Index(c.Color), c.Index);
  }
  // A walk through the index space with an odd stride touches every bit position.
  U32 Index = 0;
  for (int i = 0; i < 100000; i++, Index += 0x0001A3C5u * 2654435761u + 1u) {
    PT_CHECK_EQ(LCD_API_ColorConv_M8888I.pfColor2Index(LCD_Index2Color_M8888I(Index)), Index);
  }
  return PT_RESULT();
}
