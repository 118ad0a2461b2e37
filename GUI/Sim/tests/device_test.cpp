// Colour conversions, device chain, drawing and memory devices of the simulated core.
#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>
#include <vector>

#include "Sim.h"
#include "support/test_support.h"

namespace {

// Resets the simulated core around each test, so every test starts without displays, devices or
// allocations.
class SimDraw : public ::testing::Test {
protected:
  void SetUp() override { SIM_Reset(); }
  void TearDown() override { SIM_Reset(); }
};

// Each case converts Color to an index and that index back to a colour. Back differs from Color
// where the format drops bits: 888 drops the alpha of 0x80123456, and 1 bpp turns anything at a
// channel sum of 382 or above into white and 381 into black. M8888I inverts alpha (0x00 becomes
// 0xFF) and swaps the red and blue bytes.
TEST_F(SimDraw, ConversionsFollowTheColourRules) {
  struct Case {
    const LCD_API_COLOR_CONV *pConv;
    LCD_COLOR Color;
    LCD_PIXELINDEX Index;
    LCD_COLOR Back;
  };
  const Case aCase[] = {
      {&LCD_API_ColorConv_565, 0xFFFFFF, 0xFFFF, 0xFFFFFF},
      {&LCD_API_ColorConv_565, 0x0000FF, 0x001F, 0x0000FF},
      {&LCD_API_ColorConv_M565, 0x0000FF, 0xF800, 0x0000FF},
      {&LCD_API_ColorConv_555, 0x0000FF, 0x001F, 0x0000FF},
      {&LCD_API_ColorConv_M555, 0x0000FF, 0x7C00, 0x0000FF},
      {&LCD_API_ColorConv_565, 11u * 255 / 31, 11, 91},  // 5-bit expansion of 11 is 91
      {&LCD_API_ColorConv_444_12, 0xFFFFFF, 0x0FFF, 0xFFFFFF},
      {&LCD_API_ColorConv_M444_12, 0x000011, 0x100, 0x000011},
      {&LCD_API_ColorConv_1, 0x807F7F, 1, 0xFFFFFF},  // sum 382
      {&LCD_API_ColorConv_1, 0x7F7F7F, 0, 0x000000},
      {&LCD_API_ColorConv_888, 0x80123456, 0x123456, 0x123456},
      {&LCD_API_ColorConv_M888, 0x123456, 0x563412, 0x123456},
      {&LCD_API_ColorConv_8888, 0x80123456, 0x80123456, 0x80123456},
      {&LCD_API_ColorConv_M8888I, 0x00123456, 0xFF563412, 0x00123456},
      {&LCD_API_ColorConv_M8888I, 0xFF123456, 0x00563412, 0xFF123456},
  };
  for (const Case &c : aCase) {
    SCOPED_TRACE(testing::Message() << std::hex << c.Color);
    EXPECT_EQ(c.pConv->pfColor2Index(c.Color), c.Index);
    EXPECT_EQ(c.pConv->pfIndex2Color(c.Index), c.Back);
  }
}

// For each format, GUI__ConvertColor2Index and the format's own bulk function must write exactly
// the same bytes into a buffer prefilled with 0xEE.
TEST_F(SimDraw, ConvertColor2IndexAndTheBulkPathGiveTheSameBytes) {
  const LCD_COLOR aColor[] = {0x000000, 0xFFFFFF, 0x123456, 0x80FF00FF, 0x0000FF, 0x7F7F80};
  const int n = 6;
  struct Case { const LCD_API_COLOR_CONV *pConv; U8 Bpp; };
  const Case aCase[] = {{&LCD_API_ColorConv_1, 1}, {&LCD_API_ColorConv_444_12, 12},
                        {&LCD_API_ColorConv_565, 16}, {&LCD_API_ColorConv_888, 24},
                        {&LCD_API_ColorConv_8888, 32}};
  for (const Case &c : aCase) {
    U8 aDirect[32], aBulk[32];
    memset(aDirect, 0xEE, sizeof(aDirect));
    memset(aBulk, 0xEE, sizeof(aBulk));
    // The bulk function gets the size of one index in bytes: 1 up to 8 bpp, 2 up to 16 bpp and 4
    // above that, so 24 bpp also uses 4-byte items.
    U8 Size = c.Bpp <= 8 ? 1 : c.Bpp <= 16 ? 2 : 4;
    ASSERT_EQ(GUI__ConvertColor2Index(aColor, n, c.Bpp, c.pConv, aDirect), 1);
    c.pConv->pfColor2IndexBulk(aColor, aBulk, n, Size);
    // All 32 bytes are compared, so any bytes left at 0xEE must match in both buffers too.
    EXPECT_EQ(memcmp(aDirect, aBulk, sizeof(aDirect)), 0) << int(c.Bpp);
  }
  // While declining is on, the conversion reports 0 (not done) instead of writing.
  SIM_SetConvertDecline(1);
  U8 aOut[32];
  EXPECT_EQ(GUI__ConvertColor2Index(aColor, n, 16, &LCD_API_ColorConv_565, aOut), 0);
}

// Minimal driver records which device functions are asked for.
static std::vector<int> s_Asked;
// Does nothing; it is only returned as the size function at the bottom of the chain.
static void _SetSize(GUI_DEVICE *, int, int) {}
// Replaces the device-function lookup: it logs each index asked for and passes the request down
// the chain.
static GUI_DEVICE_FUNC _AskFunc(GUI_DEVICE **ppDevice, int Index) {
  s_Asked.push_back(Index);
  // Forward everything to the next device, naming it as the device to call.
  GUI_DEVICE *pNext = (*ppDevice)->pNext;
  if (pNext) {
    *ppDevice = pNext;
    // *ppDevice is moved to the next device before forwarding, so the caller ends up calling the
    // function with the device that supplied it.
    return pNext->pDeviceAPI->pfGetDevFunc(ppDevice, Index);
  }
  // At the bottom of the chain only the size function is answered; every other index gives null.
  return Index == LCD_DEVFUNC_SET_SIZE ? reinterpret_cast<GUI_DEVICE_FUNC>(_SetSize) : nullptr;
}

TEST_F(SimDraw, ChainKeepsClassOrderAndNewestOnTop) {
  GUI_DEVICE_API ApiDriver = SIM_FB_API;
  ApiDriver.pfGetDevFunc = _AskFunc;
  GUI_DEVICE_API ApiMemdev = ApiDriver;
  ApiMemdev.DeviceClassIndex = DEVICE_CLASS_MEMDEV;
  // Links a driver, a memory device and another driver, in that order, into layer 1.
  GUI_DEVICE *d1 = GUI_DEVICE_CreateAndLink(&ApiDriver, &LCD_API_ColorConv_8888, 0, 1);
  GUI_DEVICE *m1 = GUI_DEVICE_CreateAndLink(&ApiMemdev, &LCD_API_ColorConv_8888, 0, 1);
  GUI_DEVICE *d2 = GUI_DEVICE_CreateAndLink(&ApiDriver, &LCD_API_ColorConv_8888, 0, 1);
  ASSERT_TRUE(d1 && m1 && d2);
  // The memory device stays at the head although d2 was linked after it; among the drivers the
  // newest, d2, comes first.
  EXPECT_EQ(GUI__apDevice[1], m1);
  EXPECT_EQ(m1->pNext, d2);
  EXPECT_EQ(d2->pNext, d1);
  EXPECT_EQ(d1->pPrev, d2);
  // Returns the first device of the driver class; layer 0 has no devices at all.
  EXPECT_EQ(GUI_DEVICE__GetpDriver(1), d2);
  EXPECT_EQ(GUI_DEVICE__GetpDriver(0), nullptr);
  // Linking a device that is already in a chain fails with a nonzero result.
  EXPECT_NE(GUI_DEVICE_Link(d2), 0) << "already linked";
  GUI_DEVICE_Unlink(d2);
  EXPECT_EQ(m1->pNext, d1);
  EXPECT_EQ(d1->pPrev, m1);
  GUI_DEVICE_Unlink(d2);  // not linked: nothing happens
  EXPECT_EQ(GUI_DEVICE_Link(d2), 0);
  EXPECT_EQ(m1->pNext, d2);
  // The layer calls ask the head and follow the forwarding.
  s_Asked.clear();
  EXPECT_EQ(LCD_SetSizeEx(1, 10, 10), 0);
  // The head is asked first and forwards the request to d2 and then to d1, so each of the three
  // devices is asked once and d1 supplies _SetSize.
  EXPECT_EQ(s_Asked, (std::vector<int>{11, 11, 11}));
  // No device supplies a position function, so SetPosEx fails with 1.
  EXPECT_EQ(LCD_SetPosEx(1, 1, 1), 1);
  EXPECT_EQ(LCD_SetSizeEx(0, 1, 1), 1) << "empty chain";
  // A layer index of GUI_NUM_LAYERS is out of range, so no device is created.
  EXPECT_EQ(GUI_DEVICE_CreateAndLink(&ApiDriver, nullptr, 0, GUI_NUM_LAYERS), nullptr);
  int Live = SIM_AllocLive();
  // Deleting the head unlinks it, makes d2 the head and frees one block.
  GUI_DEVICE_Delete(m1);
  EXPECT_EQ(GUI__apDevice[1], d2);
  EXPECT_EQ(SIM_AllocLive(), Live - 1);
  SIM_AllocFailAfter(0);
  // With the first allocation failing, creation returns null.
  EXPECT_EQ(GUI_DEVICE_CreateAndLink(&ApiDriver, nullptr, 0, 0), nullptr);
}

// Reference decoder for palette bitmaps, written from the bit layout (leftmost pixel in
// the most significant bits).
static unsigned _RefPixel(const U8 *pData, int BytesPerLine, int Bpp, int x, int y) {
  int Bit = x * Bpp;
  U8 Byte = pData[y * BytesPerLine + Bit / 8];
  // Moves the pixel into the low bits. For Bpp 2 and x 1: Bit is 2, the shift is 8 - 2 - 2 = 4 and
  // the mask is 3.
  return (Byte >> (8 - Bpp - Bit % 8)) & ((1u << Bpp) - 1);
}

TEST_F(SimDraw, BitmapsAreDecodedClippedAndTranslatedThroughThePalette) {
  GUI_DEVICE *pDisplay = SIM_CreateDisplay(0, 20, 12, 32, &LCD_API_ColorConv_8888);
  ASSERT_NE(pDisplay, nullptr);
  GUI_COLOR aPal[256];
  // The step 0x010203 gives each index its own colour, so the check below can tell palette entries
  // apart.
  for (int i = 0; i < 256; i++) aPal[i] = 0x010203u * (unsigned)i + 0x100000u;
  U8 aData[8 * 7];
  for (unsigned i = 0; i < sizeof(aData); i++) aData[i] = (U8)(i * 37 + 11);
  struct Case { int Bpp; int x0, y0; int HasTrans; };
  // The positions cover every clipped side: negative x and y, and bitmaps that run past the right
  // edge (x 20) or the bottom edge (y 12).
  const Case aCase[] = {{1, 3, 2, 0}, {1, -5, -3, 1}, {2, 14, 9, 0}, {2, -3, 0, 1},
                        {4, -1, -1, 0}, {4, 17, 5, 1}, {8, -2, 4, 0}, {8, 15, -2, 1}};
  for (const Case &c : aCase) {
    SCOPED_TRACE(testing::Message() << "bpp " << c.Bpp << " at " << c.x0 << "," << c.y0);
    // Each case starts from a fresh display, so nothing left by an earlier case is counted.
    SIM_Reset();
    pDisplay = SIM_CreateDisplay(0, 20, 12, 32, &LCD_API_ColorConv_8888);
    GUI_SetBkColor(0x00FFFFFF & 0x777777);
    GUI_Clear();
    // HasTrans marks index 0 as transparent, so those pixels must keep the background.
    GUI_LOGPALETTE Pal = {1 << c.Bpp, (char)c.HasTrans, aPal};
    // Uses 8 bytes per line minus one pixel and at most 9 pixels. 1, 2 and 4 bpp give 63, 31 and
    // 15, cut to 9; 8 bpp gives 7.
    int xSize = 8 * 8 / c.Bpp - 1;
    if (xSize > 9) xSize = 9;
    GUI_BITMAP Bm = {(U16)xSize, 7, 8, (U16)c.Bpp, aData, &Pal, nullptr};
    GUI_DrawBitmap(&Bm, c.x0, c.y0);
    const U32 *pFB = SIM_FB_GetPixels(pDisplay);
    int Wrong = 0;
    for (int y = 0; y < 12; y++) {
      for (int x = 0; x < 20; x++) {
        U32 Expect = 0x777777;
        int bx = x - c.x0, by = y - c.y0;
        if (bx >= 0 && by >= 0 && bx < xSize && by < 7) {
          unsigned v = _RefPixel(aData, 8, c.Bpp, bx, by);
          if (!(c.HasTrans && v == 0)) Expect = aPal[v];
        }
        Wrong += pFB[y * 20 + x] != Expect;
      }
    }
    EXPECT_EQ(Wrong, 0);
  }
}

TEST_F(SimDraw, MemoryDevicesStoreRowsTopFirstInTheirFormat) {
  ASSERT_NE(SIM_CreateDisplay(0, 64, 48, 16, nullptr), nullptr);
  struct Case { const GUI_DEVICE_API *pApi; int Bpp; GUI_COLOR Color; U32 Expect; };
  const Case aCase[] = {{&GUI_MEMDEV_DEVICE_32, 32, 0x0000FF, 0xFFFF0000u},
                        {&GUI_MEMDEV_DEVICE_16, 16, 0x0000FF, 0x001F},
                        {&GUI_MEMDEV_DEVICE_1, 1, 0xFFFFFF, 1}};
  for (const Case &c : aCase) {
    SCOPED_TRACE(c.Bpp);
    // A device at (10, 20) with 11 x 5 pixels, so a pixel drawn at screen (12, 23) lands in column
    // 2, row 3.
    GUI_MEMDEV_Handle h = GUI_MEMDEV_CreateFixed(10, 20, 11, 5, GUI_MEMDEV_NOTRANS, c.pApi, nullptr);
    ASSERT_NE(h, 0);
    EXPECT_EQ(GUI_MEMDEV_GetBitsPerPixel(h), c.Bpp);
    EXPECT_EQ(GUI_MEMDEV_GetXPos(h), 10);
    EXPECT_EQ(GUI_MEMDEV_GetYSize(h), 5);
    // Select returns the handle that was selected before it, 0 when none was.
    EXPECT_EQ(GUI_MEMDEV_Select(h), 0);
    GUI_SetColor(c.Color);
    GUI_DrawPixel(12, 23);     // inside: column 2, row 3
    GUI_FillRect(0, 0, 9, 30); // left of the device: clipped away
    EXPECT_EQ(GUI_MEMDEV_Select(0), h);
    const U8 *p = static_cast<const U8 *>(GUI_MEMDEV_GetDataPtr(h));
    // 1 bpp rows are padded to whole bytes (11 pixels take 2 bytes); the 16 and 32 bpp rows take
    // 22 and 44 bytes.
    int Stride = c.Bpp == 1 ? 2 : 11 * c.Bpp / 8;
    for (int y = 0; y < 5; y++) {
      for (int x = 0; x < 11; x++) {
        U32 v;
        if (c.Bpp == 32) memcpy(&v, p + y * Stride + 4 * x, 4);
        else if (c.Bpp == 16) { U16 w; memcpy(&w, p + y * Stride + 2 * x, 2); v = w; }
        else v = (p[y * Stride + x / 8] >> (7 - x % 8)) & 1;
        EXPECT_EQ(v, (x == 2 && y == 3) ? c.Expect : 0u) << x << "," << y;
      }
    }
    GUI_MEMDEV_Delete(h);
  }
  // Each memory device freed its data with it, so only the display's device is still live.
  EXPECT_EQ(SIM_AllocLive(), 1) << "only the display's device is left";
  EXPECT_TRUE(SIM_AllocCheckBalanced());
  // Creation fails at each of its first three allocations in turn; each time it returns 0 and
  // gives back whatever it had already allocated.
  for (int n = 0; n < 3; n++) {
    SIM_AllocFailAfter(n);
    EXPECT_EQ(GUI_MEMDEV_CreateFixed(0, 0, 4, 4, 0, &GUI_MEMDEV_DEVICE_32, nullptr), 0);
    SIM_AllocFailAfter(-1);
    EXPECT_EQ(SIM_AllocLive(), 1);
  }
}

TEST_F(SimDraw, RecorderLogsOperationsAndColourBoundarySwitches) {
  GUI_DEVICE *pDisplay = SIM_CreateDisplay(0, 8, 8, 16, nullptr);
  SIM_FB_Record(pDisplay, 1);
  // In ARGB mode the opaque red 0xFFFF0000 maps to index 0x001F on this 16 bpp display, while
  // GetColor returns the colour exactly as it was set.
  SIM_SetColorARGB(1);
  GUI_SetColor(0xFFFF0000);  // opaque red in ARGB
  EXPECT_EQ(*GUI_pContext->LCD_pColorIndex, 0x001Fu);
  EXPECT_EQ(GUI_GetColor(), 0xFFFF0000u);
  GUI_FillRect(-2, 1, 3, 2);
  GUI_SetDrawMode(GUI_DRAWMODE_XOR);
  GUI_DrawPixel(0, 1);
  // The fill is recorded with its clipped x0 of 0, and the XOR pixel gets a record of its own.
  ASSERT_EQ(SIM_FB_GetNumRecords(pDisplay), 2);
  const SIM_RECORD *r = SIM_FB_GetRecord(pDisplay, 0);
  EXPECT_EQ(r->Op, SIM_OP_FILLRECT);
  EXPECT_EQ(r->x0, 0);
  EXPECT_EQ(r->x1, 3);
  EXPECT_EQ(r->ColorIndex, 0x001Fu);
  EXPECT_EQ(SIM_FB_GetRecord(pDisplay, 1)->Op, SIM_OP_XORPIXEL);
  // Pixel (0, 1) is index 8 of the 8-wide screen. It held 0x001F from the fill, and XOR mode
  // inverts all 16 bits of it.
  EXPECT_EQ(SIM_FB_GetPixels(pDisplay)[8], 0xFFFFu ^ 0x001F);
  testsupport::TempDir Tmp("hostcore_dump");
  const std::string Path = Tmp / "layer.png";
  EXPECT_EQ(SIM_DumpLayerPNG(Path.c_str(), 0), 0);
  // Only the 8-byte PNG signature is checked.
  EXPECT_EQ(testsupport::ReadFile(Path).substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
}

}  // namespace

namespace {

// LCD__GetPfSetPixel(Bpp) returns a setter for intensities Bpp bits deep, which mixes the
// foreground with the pixel already on the display.
TEST_F(SimDraw, AntiAliasedPixelsMixWithWhatIsThere) {
  GUI_DEVICE *pDisplay = SIM_CreateDisplay(0, 4, 1, 32, &LCD_API_ColorConv_8888);
  struct Case { int Bpp; U8 Intens; U32 Expect; };
  // Foreground white over black: per channel (255 * I + 127) / 255 with I scaled to 0..255.
  const Case aCase[] = {{2, 0, 0x000000}, {4, 15, 0xFFFFFF}, {4, 5, 0x555555}, {8, 128, 0x808080},
                        {8, 255, 0xFFFFFF}, {8, 1, 0x010101}};
  for (const Case &c : aCase) {
    GUI_SetBkColor(0x000000);
    GUI_Clear();
    GUI_SetColor(0xFFFFFF);
    tLCD_SetPixelAA pf = LCD__GetPfSetPixel(c.Bpp);
    ASSERT_NE(pf, nullptr);
    // 4 bpp intensity 5 is scaled to 5 * 17 = 85, and (255 * 85 + 127) / 255 = 85 gives 0x555555.
    pf(1, 0, c.Intens);
    // x = 7 is past the 4-pixel-wide display.
    pf(7, 0, 255);  // outside the clip: nothing happens
    EXPECT_EQ(SIM_FB_GetPixels(pDisplay)[1], c.Expect) << c.Bpp << " " << int(c.Intens);
  }
  // There is no setter for 1 bpp intensities.
  EXPECT_EQ(LCD__GetPfSetPixel(1), nullptr);
}

// Events come out in the order they were stored, and only the points of the event fetched last can
// be read.
TEST_F(SimDraw, MultiTouchQueueKeepsOrderAndThePointsOfTheLastEvent) {
  EXPECT_TRUE(GUI_MTOUCH_IsEmpty());
  GUI_MTOUCH_EVENT e = {0, 2, 0, 0};
  GUI_MTOUCH_INPUT aIn[2] = {{10, 20, 7, GUI_MTOUCH_FLAG_DOWN}, {30, 40, 8, GUI_MTOUCH_FLAG_MOVE}};
  GUI_MTOUCH_StoreEvent(&e, aIn);
  // The second event is stored at time 5 and the first at time 0.
  SIM_AdvanceTime(5);
  e.NumPoints = 1;
  aIn[0].Flags = GUI_MTOUCH_FLAG_UP;
  GUI_MTOUCH_StoreEvent(&e, aIn);
  GUI_MTOUCH_EVENT Got;
  GUI_MTOUCH_INPUT In;
  ASSERT_EQ(GUI_MTOUCH_GetEvent(&Got), 0);
  EXPECT_EQ(Got.NumPoints, 2u);
  EXPECT_EQ(Got.TimeStamp, 0);
  ASSERT_EQ(GUI_MTOUCH_GetTouchInput(&Got, &In, 1), 0);
  EXPECT_EQ(In.x, 30);
  EXPECT_EQ(In.Id, 8u);
  // Index 2 is past the event's two points, so the call fails with 1.
  EXPECT_EQ(GUI_MTOUCH_GetTouchInput(&Got, &In, 2), 1);
  GUI_MTOUCH_EVENT Old = Got;
  ASSERT_EQ(GUI_MTOUCH_GetEvent(&Got), 0);
  EXPECT_EQ(Got.TimeStamp, 5);
  ASSERT_EQ(GUI_MTOUCH_GetTouchInput(&Got, &In, 0), 0);
  EXPECT_EQ(In.Flags, GUI_MTOUCH_FLAG_UP);
  EXPECT_EQ(GUI_MTOUCH_GetTouchInput(&Old, &In, 0), 1) << "points of an older event are gone";
  // The queue is empty again, so the call fails with 1.
  EXPECT_EQ(GUI_MTOUCH_GetEvent(&Got), 1);
  const U8 aBytes[] = {0x34, 0x12, 0xFF};
  const U8 *p = aBytes;
  // Reads low byte first: 0x34 then 0x12 gives 0x1234, and the pointer moves on by 2.
  EXPECT_EQ(GUI__Read16(&p), 0x1234);
  EXPECT_EQ(p, aBytes + 2);
  GUI_PID_STATE s = {3, 4, 1, 0};
  GUI_PID_StoreState(&s);
  GUI_PID_STATE Cur;
  GUI_PID_GetCurrentState(&Cur);
  EXPECT_EQ(Cur.y, 4);
  EXPECT_EQ(SIM_PIDGetNumStates(), 1);
}

}  // namespace
