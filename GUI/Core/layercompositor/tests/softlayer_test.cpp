// Soft layers driven through the core's device chain; the frame sent to the real display
// is compared byte for byte with a reference composer written from the blending rules.
#include <gtest/gtest.h>

#include <random>
#include <string.h>
#include <vector>

#include "GUI_SoftLayer.h"
#include "Sim.h"

namespace {

/*---- The application's display callback: a log of commands ----*/

struct Command {
  // Layer and Cmd are the arguments of the call; a and b hold up to two values copied from the
  // command's info struct, and stay 0 for commands the switch does not read.
  unsigned Layer, Cmd;
  long a, b;
};
// Cleared by SetUp and before each checked command sequence, so tests compare only what was sent
// since then.
std::vector<Command> g_Commands;

}  // namespace

// Logs every call, including commands without an info struct (LCD_X_ON, LCD_X_OFF,
// LCD_X_INITCONTROLLER), and answers 0 to all of them, so no command ever fails.
extern "C" int LCD_X_DisplayDriver(unsigned LayerIndex, unsigned Cmd, void *pData) {
  Command c = {LayerIndex, Cmd, 0, 0};
  switch (Cmd) {
  // The VRAM pointer is logged as a number through intptr_t; the tests check only the command
  // order, not this value.
  case LCD_X_SETVRAMADDR: c.a = (long)(intptr_t)static_cast<LCD_X_SETVRAMADDR_INFO *>(pData)->pVRAM; break;
  case LCD_X_SETORG: c.a = static_cast<LCD_X_SETORG_INFO *>(pData)->xPos; c.b = static_cast<LCD_X_SETORG_INFO *>(pData)->yPos; break;
  case LCD_X_SETSIZE: c.a = static_cast<LCD_X_SETSIZE_INFO *>(pData)->xSize; c.b = static_cast<LCD_X_SETSIZE_INFO *>(pData)->ySize; break;
  case LCD_X_SETPOS: c.a = static_cast<LCD_X_SETPOS_INFO *>(pData)->xPos; c.b = static_cast<LCD_X_SETPOS_INFO *>(pData)->yPos; break;
  case LCD_X_SETVIS: c.a = static_cast<LCD_X_SETVIS_INFO *>(pData)->OnOff; break;
  case LCD_X_SETALPHA: c.a = static_cast<LCD_X_SETALPHA_INFO *>(pData)->Alpha; break;
  case LCD_X_SETALPHAMODE: c.a = static_cast<LCD_X_SETALPHAMODE_INFO *>(pData)->AlphaMode; break;
  case LCD_X_SETCHROMAMODE: c.a = static_cast<LCD_X_SETCHROMAMODE_INFO *>(pData)->ChromaMode; break;
  case LCD_X_SETCHROMA: c.a = static_cast<LCD_X_SETCHROMA_INFO *>(pData)->ChromaMin; c.b = static_cast<LCD_X_SETCHROMA_INFO *>(pData)->ChromaMax; break;
  default: break;
  }
  // The push happens for every command, so the log's length equals the number of calls.
  g_Commands.push_back(c);
  return 0;
}

namespace {

/*---- Reference composer: one pixel at a time, straight from the rules ----*/

struct RefLayer {
  // Screen position (may be negative or off screen) and size in pixels of the layer.
  int x, y, xs, ys;
  bool Visible = true;
  // Only layer 0 is in alpha mode after enabling (see Enable), so this default holds for the other
  // layers until a test changes it.
  bool AlphaMode = false;
  // Layer alpha 0..255; in alpha mode, 255 hides the layer completely and 0 on the top layer means
  // a direct copy.
  unsigned Alpha = 0;
  // With ChromaMode set, a pixel equal to Chroma exactly counts as fully transparent.
  bool ChromaMode = false;
  U32 Chroma = 0;
  // Each word keeps transparency in the top byte: 0 is opaque, 255 fully transparent.
  std::vector<U32> Pixels;  // xs * ys words, row stride xs
};

// Value of a layer at screen (x, y) seen by the blending walk.
U32 RefValue(const RefLayer &L, int x, int y) {
  // Start as fully transparent black, which stands for outside, hidden, or alpha-255 layers.
  U32 v = 0xFF000000u;
  bool Inside = x >= L.x && y >= L.y && x < L.x + L.xs && y < L.y + L.ys;
  if (L.Visible && !(L.AlphaMode && L.Alpha == 255) && Inside) {
    v = L.Pixels[(size_t)((y - L.y) * L.xs + (x - L.x))];
    // A keyed-out pixel becomes fully transparent before the layer alpha is applied.
    if (L.ChromaMode && v == L.Chroma) v = 0xFF000000u;
  }
  // Layer alpha is applied to the pixel's transparency t only in alpha mode.
  if (L.AlphaMode) {
    // For a colour part of zero the alpha is ORed into the top byte rather than combined: black
    // 0x00000000 with alpha 64 gives 0x40000000, and 0xFF000000 stays 0xFF000000.
    if ((v & 0xFFFFFF) == 0) {
      v |= L.Alpha << 24;
    } else {
      // Otherwise t + (255 - t) * Alpha / 255, truncated: t 0 and alpha 64 gives 64; t 128 and
      // alpha 255 gives 255.
      U32 t = v >> 24;
      v = (v & 0xFFFFFF) | ((t + (255 - t) * L.Alpha / 255) << 24);
    }
  }
  return v;
}

// Composite colour of screen pixel (x, y); aLayer[0] is the lowest layer.
U32 RefCompose(const std::vector<RefLayer> &aLayer, U32 CompositeColor, int x, int y) {
  // Top layer first, so index 0 is the layer nearest the viewer and the last entry the lowest
  // covering layer.
  std::vector<const RefLayer *> Covering;  // top first
  for (int n = (int)aLayer.size() - 1; n >= 0; n--) {
    const RefLayer &L = aLayer[(size_t)n];
    // A hidden layer or one in alpha mode with alpha 255 does not count as covering, so a pixel
    // under only such layers gets the composite colour.
    bool Shown = L.Visible && !(L.AlphaMode && L.Alpha == 255);
    // Bounds are inclusive: a layer at x 2 with 3 columns covers x 2, 3 and 4.
    if (Shown && x >= L.x && y >= L.y && x <= L.x + L.xs - 1 && y <= L.y + L.ys - 1) {
      Covering.push_back(&L);
    }
  }
  if (Covering.empty()) return CompositeColor;
  const RefLayer &Top = *Covering[0];
  // A top layer in alpha mode with alpha 0 is copied as stored, top byte included and without
  // chroma keying, whatever lies under it.
  if (Top.AlphaMode && Top.Alpha == 0) {
    return Top.Pixels[(size_t)((y - Top.y) * Top.xs + (x - Top.x))];
  }
  // Start becomes the topmost covering layer whose value is opaque (top byte 0); layers under it
  // are never looked at.
  size_t Start = Covering.size();
  for (size_t j = 0; j < Covering.size(); j++) {
    if ((RefValue(*Covering[j], x, y) >> 24) == 0) {
      Start = j;
      break;
    }
  }
  U32 R;
  size_t First;
  // Nothing opaque: the lowest layer's value is the starting colour and is then blended over
  // itself, so a lone pixel of transparency 255 ends as 255 * 255 >> 8 = 254 per channel, as the
  // plain test checks.
  if (Start == Covering.size()) {
    R = RefValue(*Covering.back(), x, y);
    First = Covering.size();  // blend again starting with the lowest layer itself
  } else {
    R = RefValue(*Covering[Start], x, y);
    First = Start;
  }
  // Walks up from the layer just above the start to the top layer, each layer's colour blended
  // over the running result.
  for (size_t j = First; j-- > 0;) {
    U32 Q = RefValue(*Covering[j], x, y);
    U32 a = Q >> 24;
    // A fully transparent layer leaves the result, top byte included, as it is.
    if (a == 255) continue;
    U32 Out = 0;
    // Per channel Q * (255 - a) + R * a, shifted right by 8: 0x80FF0000 over 0x000000FF gives 255
    // * 127 >> 8 = 126 and 255 * 128 >> 8 = 127, so 0x007E007F; only bits 0..23 are built, so the
    // result's top byte is 0.
    for (int s = 0; s < 24; s += 8) {
      Out |= ((((Q >> s) & 255) * (255 - a) + ((R >> s) & 255) * a) >> 8) << s;
    }
    R = Out;
  }
  return R;
}

/*---- Fixture ----*/

class SoftLayer : public ::testing::Test {
protected:
  // The simulated real display created by MakeDisplay; its geometry and conversion are kept for
  // the checks below.
  GUI_DEVICE *pReal = nullptr;
  const LCD_API_COLOR_CONV *pConv = nullptr;
  int Bpp = 0, xs = 0, ys = 0;
  std::vector<RefLayer> aRef;
  // Composite colour given to the last Enable, used by ExpectedIndex.
  U32 Composite = 0;

  // Every test starts from a reset simulator and an empty command log.
  void SetUp() override {
    SIM_Reset();
    g_Commands.clear();
  }
  void TearDown() override { SIM_Reset(); }

  // pC may be null for tests that never call ExpectedIndex or CheckSent's pixel comparison.
  void MakeDisplay(int xSize, int ySize, int BitsPerPixel, const LCD_API_COLOR_CONV *pC) {
    xs = xSize;
    ys = ySize;
    Bpp = BitsPerPixel;
    pConv = pC;
    pReal = SIM_CreateDisplay(0, xs, ys, Bpp, pC);
    ASSERT_NE(pReal, nullptr);
  }

  // Enables the layers of aRef (sizes, positions, visibility) and fills each one through
  // the chain with its reference pixels.
  int Enable(U32 CompositeColor) {
    // Layers are enabled from aRef in order, so aRef[0] is layer 0, the lowest.
    Composite = CompositeColor;
    std::vector<GUI_SOFTLAYER_CONFIG> aConfig;
    for (const RefLayer &L : aRef) aConfig.push_back({L.x, L.y, L.xs, L.ys, L.Visible ? 1 : 0});
    int r = GUI_SOFTLAYER_Enable(aConfig.data(), (int)aConfig.size(), CompositeColor);
    // On failure nothing is painted and aRef keeps its settings.
    if (r == 0) {
      for (size_t i = 0; i < aRef.size(); i++) {
        // Any AlphaMode set on aRef before Enable is overwritten here, which is why tests set
        // layer properties after calling Enable.
        aRef[i].AlphaMode = i == 0;  // the state after enabling
        Paint((int)i);
      }
    }
    return r;
  }

  // Draws the reference pixels as a 32 bpp bitmap at the layer's own origin, then reselects layer
  // 0 so later drawing calls go to layer 0 by default.
  void Paint(int Layer) {
    const RefLayer &L = aRef[(size_t)Layer];
    GUI_SelectLayer((unsigned)Layer);
    // Row stride is xs * 4 bytes, matching the tight packing of Pixels.
    GUI_BITMAP Bm = {(U16)L.xs, (U16)L.ys, (U16)(L.xs * 4), 32,
                     reinterpret_cast<const U8 *>(L.Pixels.data()), nullptr, nullptr};
    GUI_DrawBitmap(&Bm, 0, 0);
    GUI_SelectLayer(0);
  }

  // Expected display index of screen pixel (x, y).
  U32 ExpectedIndex(int x, int y) {
    // Composes the pixel and converts it with the display's conversion; pConv must be non-null
    // here.
    return pConv->pfColor2Index(RefCompose(aRef, Composite, x, y));
  }

  // The last refresh must have sent exactly rectangle r, byte for byte.
  void CheckSent(const GUI_RECT &r) {
    // Only the last record is checked, so every refresh must send its frame as one bitmap.
    int n = SIM_FB_GetNumRecords(pReal);
    ASSERT_GE(n, 1);
    const SIM_RECORD *p = SIM_FB_GetRecord(pReal, n - 1);
    ASSERT_EQ(p->Op, SIM_OP_DRAWBITMAP);
    EXPECT_EQ(p->x0, r.x0);
    EXPECT_EQ(p->y0, r.y0);
    EXPECT_EQ(p->x1, r.x1);
    EXPECT_EQ(p->y1, r.y1);
    // Pixel size rounds up to 1, 2 or 4 bytes: 1 bpp gives 1, 12 and 16 bpp give 2, 24 and 32 bpp
    // give 4.
    int Bytes = Bpp <= 8 ? 1 : Bpp <= 16 ? 2 : 4;
    EXPECT_EQ(p->BitsPerPixel, Bytes * 8);
    // The sent bitmap's line length is the full display width, not the rectangle's.
    EXPECT_EQ(p->BytesPerLine, xs * Bytes);
    EXPECT_EQ(p->Diff, 0);
    EXPECT_FALSE(p->HasTrans);
    int Wrong = 0;
    for (int y = r.y0; y <= r.y1; y++) {
      for (int x = r.x0; x <= r.x1; x++) {
        // Steps through the recorded data with the record's own DataBytesPerLine.
        const U8 *pb = p->pData + (y - r.y0) * p->DataBytesPerLine + (x - r.x0) * Bytes;
        U32 Got = 0;
        if (Bytes == 1) Got = *pb;
        else if (Bytes == 2) { U16 w; memcpy(&w, pb, 2); Got = w; }
        else memcpy(&Got, pb, 4);
        U32 Want = ExpectedIndex(x, y);
        // Every mismatch is counted but only the first five are reported, to keep the log short
        // for large frames.
        if (Got != Want && Wrong++ < 5) {
          ADD_FAILURE() << "pixel " << x << "," << y << " got " << std::hex << Got << " want " << Want;
        }
      }
    }
    EXPECT_EQ(Wrong, 0);
  }

  // Narrows to I16 as GUI_RECT needs; test coordinates are small.
  static GUI_RECT Rect(int x0, int y0, int x1, int y1) {
    GUI_RECT r = {(I16)x0, (I16)y0, (I16)x1, (I16)y1};
    return r;
  }
};

// Picks each pixel's kind with Rng() % 6 so opaque, fully transparent, arbitrary, opaque black,
// chroma-keyed and half-transparent pixels all appear; opaque black exercises the OR rule of alpha
// mode.
std::vector<U32> RandomPixels(std::mt19937 &Rng, int n, U32 Chroma) {
  std::vector<U32> v((size_t)n);
  for (U32 &w : v) {
    switch (Rng() % 6) {
    case 0: w = Rng() & 0xFFFFFF; break;             // opaque
    case 1: w = 0xFF000000u; break;                  // transparent
    case 2: w = Rng(); break;                        // any transparency
    case 3: w = 0; break;                            // opaque black
    case 4: w = Chroma; break;
    default: w = (Rng() & 0xFFFFFF) | 0x80000000u; break;
    }
  }
  return v;
}

// The fixed seed makes every layout reproducible from its round number.
TEST_F(SoftLayer, RandomLayoutsMatchTheReferenceComposer) {
  struct Case { int Bpp; const LCD_API_COLOR_CONV *pConv; };
  const Case aCase[] = {{32, &LCD_API_ColorConv_8888}, {16, &LCD_API_ColorConv_565},
                        {24, &LCD_API_ColorConv_888}, {12, &LCD_API_ColorConv_444_12},
                        {1, &LCD_API_ColorConv_1}};
  std::mt19937 Rng(12345);
  for (int Round = 0; Round < 150; Round++) {
    // 150 rounds cycle through the five display depths, 30 rounds each.
    const Case &c = aCase[Round % 5];
    SCOPED_TRACE(testing::Message() << "round " << Round << " bpp " << c.Bpp);
    SIM_Reset();
    MakeDisplay(37, 29, c.Bpp, c.pConv);
    SIM_FB_Record(pReal, 1);
    // One or two layers per round.
    int NumLayers = 1 + (int)(Rng() % 2);
    aRef.assign((size_t)NumLayers, RefLayer());
    U32 Chroma = 0x00123456;
    for (RefLayer &L : aRef) {
      // Sizes 1..40 by 1..32 and positions -15..34 by -12..27 let layers hang over any edge of the
      // 37 by 29 display or miss it entirely.
      L.xs = 1 + (int)(Rng() % 40);
      L.ys = 1 + (int)(Rng() % 32);
      L.x = (int)(Rng() % 50) - 15;
      L.y = (int)(Rng() % 40) - 12;
      // About one layer in five is hidden.
      L.Visible = Rng() % 5 != 0;
      L.Pixels = RandomPixels(Rng, L.xs * L.ys, Chroma);
    }
    // The mask keeps the composite's top byte 0 and a random subset of 0xABCDEF's colour bits.
    ASSERT_EQ(Enable(0x00ABCDEF & (Rng() | 0xFF000000u)), 0);
    // Layer properties through the core's layer calls, mirrored in the reference.
    for (int i = 0; i < NumLayers; i++) {
      RefLayer &L = aRef[(size_t)i];
      // Each property is changed at random and mirrored in aRef, so the composer sees the same
      // state as the driver.
      if (Rng() % 2) { L.AlphaMode = Rng() % 2; LCD_SetAlphaModeEx(i, L.AlphaMode); }
      // 255 is picked in about a third of the cases so hidden-by-alpha layers occur often.
      if (Rng() % 2) { L.Alpha = Rng() % 3 == 0 ? 255 : Rng() % 256; LCD_SetAlphaEx(i, (int)L.Alpha); }
      // Chroma min and max are set equal, which the reference treats as an exact match.
      if (Rng() % 3 == 0) { L.ChromaMode = true; L.Chroma = Chroma; LCD_SetChromaModeEx(i, 1); LCD_SetChromaEx(i, Chroma, Chroma); }
    }
    // The first refresh after enabling sends the whole display.
    EXPECT_EQ(GUI_SOFTLAYER_Refresh(), 1);
    CheckSent(Rect(0, 0, xs - 1, ys - 1));
    // The real display's pixels hold the whole frame too (any depth).
    const U32 *pFB = SIM_FB_GetPixels(pReal);
    int Wrong = 0;
    for (int y = 0; y < ys; y++)
      for (int x = 0; x < xs; x++) Wrong += pFB[y * xs + x] != ExpectedIndex(x, y);
    EXPECT_EQ(Wrong, 0);
    // A small drawing afterwards sends only its own screen rectangle.
    int Layer = (int)(Rng() % (unsigned)NumLayers);
    RefLayer &L = aRef[(size_t)Layer];
    GUI_SelectLayer((unsigned)Layer);
    LCD_SetColorIndex(0x00C0FFEE);
    // Layer coordinates (1,0)-(2,1), drawn with the colour index copied into the reference below,
    // clipped to the layer's size.
    GUI_FillRect(1, 0, 2, 1);
    GUI_SelectLayer(0);
    for (int y = 0; y <= 1 && y < L.ys; y++)
      for (int x = 1; x <= 2 && x < L.xs; x++) L.Pixels[(size_t)(y * L.xs + x)] = 0x00C0FFEE;
    // Screen rectangle of what was drawn: a layer at (-2, 5) with 3 by 1 pixels gives x -1..0, y
    // 5..5.
    int x0 = L.x + 1, y0 = L.y, x1 = L.x + (L.xs > 2 ? 2 : L.xs - 1), y1 = L.y + (L.ys > 1 ? 1 : 0);
    // Clipped to the display, which gives (0,5)-(0,5) for that example; an empty result has x0 >
    // x1 or y0 > y1.
    GUI_RECT D = Rect(x0 < 0 ? 0 : x0, y0 < 0 ? 0 : y0, x1 >= xs ? xs - 1 : x1, y1 >= ys ? ys - 1 : y1);
    int n = SIM_FB_GetNumRecords(pReal);
    int r = GUI_SOFTLAYER_Refresh();
    // A one-column layer has no column 1 to draw in; otherwise the dirty rectangle is expected
    // even for hidden or alpha-255 layers, since the composed frame must still match.
    if (L.xs < 2 || D.x0 > D.x1 || D.y0 > D.y1) {
      EXPECT_EQ(r, 0) << "nothing visible was drawn";
      EXPECT_EQ(SIM_FB_GetNumRecords(pReal), n);
    } else {
      EXPECT_EQ(r, 1);
      CheckSent(D);
    }
  }
}

TEST_F(SoftLayer, BandsLeaveNoPixelUncomposed) {
  // Layouts where pieces of one band end on different rows, or the band ends on row 0.
  struct Case {
    const char *Name;
    int NumLayers;
    int Layer[2][4];  // x, y, x size, y size
  };
  // Layer 0 of the first case spans rows -11..0; the second has layer 0 on rows 4..26 and layer 1
  // on rows 21..42; the third has two layers both starting on row 2 but 3 and 6 rows tall.
  const Case aCase[] = {
      {"band ending on row 0", 1, {{2, -11, 11, 12}, {0, 0, 0, 0}}},
      {"shorter piece in the middle of a band", 2, {{2, 4, 8, 23}, {-6, 21, 7, 22}}},
      {"two shorter pieces side by side", 2, {{3, 2, 4, 3}, {10, 2, 4, 6}}},
  };
  std::mt19937 Rng(99);
  for (const Case &c : aCase) {
    SCOPED_TRACE(c.Name);
    SIM_Reset();
    MakeDisplay(37, 29, 32, &LCD_API_ColorConv_8888);
    SIM_FB_Record(pReal, 1);
    aRef.assign((size_t)c.NumLayers, RefLayer());
    for (int i = 0; i < c.NumLayers; i++) {
      RefLayer &L = aRef[(size_t)i];
      L.x = c.Layer[i][0];
      L.y = c.Layer[i][1];
      L.xs = c.Layer[i][2];
      L.ys = c.Layer[i][3];
      // Chroma 0 here, so the chroma kind of RandomPixels is just opaque black.
      L.Pixels = RandomPixels(Rng, L.xs * L.ys, 0);
    }
    ASSERT_EQ(Enable(0x00445566), 0);
    ASSERT_EQ(GUI_SOFTLAYER_Refresh(), 1);
    CheckSent(Rect(0, 0, 36, 28));
  }
}

TEST_F(SoftLayer, EdgeCases) {
  // Layer 1 (top) holds one pixel per case at (x, 0); layer 0 is opaque red under it.
  struct Case {
    const char *Name;
    bool AlphaMode1;
    unsigned Alpha1;
    U32 Pixel1;
    // With layer 0 opaque red under it: alpha 64 on black gives 0x40000000 and 255 * 64 >> 8 = 63
    // red, so 0x0000003F; on 0x00FF00FF-free blue 0x00FF0000 the transparency becomes 64 and blue
    // is 255 * 191 >> 8 = 190, so 0x00BE003F.
    U32 Expect;  // composite colour at the pixel
  };
  const Case aCase[] = {
      {"transparency 128 over opaque: weights 127 and 128", false, 0, 0x80FF0000u, 0x007E007F},
      {"black with layer alpha 64 ORed in", true, 64, 0x00000000u, 0x0000003F},
      {"non-black with layer alpha 64", true, 64, 0x00FF0000u, 0x00BE003F},
      {"fully transparent pixel shows the layer below", false, 0, 0xFF00FF00u, 0x000000FF},
      {"layer alpha 255 hides the layer", true, 255, 0x0000FF00u, 0x000000FF},
      {"opaque pixel of a direct-copy layer", true, 0, 0x0000FF00u, 0x0000FF00},
      {"direct copy keeps a transparent pixel as it is", true, 0, 0xFF000000u, 0xFF000000u},
  };
  for (const Case &c : aCase) {
    SCOPED_TRACE(c.Name);
    SIM_Reset();
    MakeDisplay(8, 4, 32, &LCD_API_ColorConv_8888);
    SIM_FB_Record(pReal, 1);
    aRef.assign(2, RefLayer());
    // Layer 0 fills the 8 by 4 display with opaque red, so (3,2) always has an opaque layer under
    // layer 1.
    aRef[0] = {0, 0, 8, 4, true, true, 0, false, 0, std::vector<U32>(32, 0x000000FF)};
    // Layer 1 covers x 2..4 and y 1..2, including the checked pixel (3,2).
    aRef[1] = {2, 1, 3, 2, true, false, 0, false, 0, std::vector<U32>(6, c.Pixel1)};
    ASSERT_EQ(Enable(0x00777777), 0);
    // Set after Enable because Enable resets the mirrored alpha mode; driver and reference get the
    // same values.
    LCD_SetAlphaModeEx(1, c.AlphaMode1);
    LCD_SetAlphaEx(1, (int)c.Alpha1);
    aRef[1].AlphaMode = c.AlphaMode1;
    aRef[1].Alpha = c.Alpha1;
    ASSERT_EQ(GUI_SOFTLAYER_Refresh(), 1);
    // Checks the reference composer itself against the hand-worked value, then the frame, on a 32
    // bpp display whose index is expected to equal the colour.
    EXPECT_EQ(RefCompose(aRef, Composite, 3, 2), c.Expect) << "reference composer";
    EXPECT_EQ(SIM_FB_GetPixels(pReal)[2 * 8 + 3], c.Expect) << "frame";
    CheckSent(Rect(0, 0, 7, 3));
  }
}

TEST_F(SoftLayer, PiecesOutsideEveryLayerGetTheCompositeColourAndChromaKeyWorks) {
  MakeDisplay(16, 10, 16, &LCD_API_ColorConv_565);
  SIM_FB_Record(pReal, 1);
  aRef.assign(2, RefLayer());
  // Layer 0 covers x 3..7, y 2..5 in green.
  aRef[0] = {3, 2, 5, 4, true, true, 0, false, 0, std::vector<U32>(20, 0x0000FF00)};
  // Layer 1 covers x 6..12, y 4..8, all pixels equal to its chroma key except the first; Enable
  // leaves the mirrored chroma settings as set here.
  aRef[1] = {6, 4, 7, 5, true, false, 0, true, 0x00FF00FF, std::vector<U32>(35, 0x00FF00FF)};
  aRef[1].Pixels[0] = 0x00FF0000;
  ASSERT_EQ(Enable(0x00102030), 0);
  LCD_SetChromaModeEx(1, 1);
  LCD_SetChromaEx(1, 0x00FF00FF, 0x00FF00FF);
  ASSERT_EQ(GUI_SOFTLAYER_Refresh(), 1);
  CheckSent(Rect(0, 0, 15, 9));
  const U32 *pFB = SIM_FB_GetPixels(pReal);
  // (0,0) lies outside both layers, so it takes the composite colour.
  EXPECT_EQ(pFB[0], LCD_API_ColorConv_565.pfColor2Index(0x00102030));
  EXPECT_EQ(pFB[4 * 16 + 6], LCD_API_ColorConv_565.pfColor2Index(0x00FF0000));
  // (7,5) lies in both layers; layer 1 is keyed out there, so layer 0's green shows.
  EXPECT_EQ(pFB[5 * 16 + 7], LCD_API_ColorConv_565.pfColor2Index(0x0000FF00)) << "keyed out: layer 0";
  // (12,8) lies only in layer 1, keyed out with nothing under it.
  EXPECT_EQ(pFB[8 * 16 + 12], LCD_API_ColorConv_565.pfColor2Index(0x00000000)) << "keyed out, nothing below";
}

TEST_F(SoftLayer, RefreshResults) {
  // Before any Enable the refresh reports 2.
  EXPECT_EQ(GUI_SOFTLAYER_Refresh(), 2) << "not enabled";
  MakeDisplay(20, 10, 32, &LCD_API_ColorConv_8888);
  SIM_FB_Record(pReal, 1);
  aRef.assign(2, RefLayer());
  aRef[0] = {0, 0, 20, 10, true, true, 0, false, 0, std::vector<U32>(200, 0x00336699)};
  // x -30 with width 10 puts layer 1 entirely left of the screen.
  aRef[1] = {-30, 2, 10, 5, true, false, 0, false, 0, std::vector<U32>(50, 0x00FFFFFF)};
  ASSERT_EQ(Enable(0), 0);
  EXPECT_EQ(GUI_pfUpdateSoftLayer, &GUI_SOFTLAYER_Refresh);
  // Enable installed the refresh as the core's hook, and the first call sends the whole frame.
  EXPECT_EQ(GUI_pfUpdateSoftLayer(), 1);
  EXPECT_EQ(GUI_SOFTLAYER_Refresh(), 0) << "nothing dirty";
  // Drawing into the off-screen layer: the dirty rectangle lies off screen.
  GUI_SelectLayer(1);
  GUI_FillRect(0, 0, 3, 3);
  GUI_SelectLayer(0);
  int n = SIM_FB_GetNumRecords(pReal);
  EXPECT_EQ(GUI_SOFTLAYER_Refresh(), 0);
  // Nothing was sent: the record count did not change.
  EXPECT_EQ(SIM_FB_GetNumRecords(pReal), n);
  // Moving a layer dirties where it was and where it is (buffer size).
  LCD_SetPosEx(1, 4, 3);
  aRef[1].x = 4;
  aRef[1].y = 3;
  // Mirrors the earlier fill of layer coordinates 0..3, done with the current colour index, which
  // only now becomes visible.
  for (int y = 0; y < 4; y++)
    for (int x = 0; x < 4; x++) aRef[1].Pixels[(size_t)(y * 10 + x)] = *GUI_pContext->LCD_pColorIndex;
  EXPECT_EQ(GUI_SOFTLAYER_Refresh(), 1);
  CheckSent(Rect(0, 2, 13, 7));
  // Layer alpha and visibility dirty the layer rectangle.
  LCD_SetAlphaEx(1, 10);
  LCD_SetAlphaModeEx(1, 1);
  aRef[1].Alpha = 10;
  aRef[1].AlphaMode = true;
  EXPECT_EQ(GUI_SOFTLAYER_Refresh(), 1);
  CheckSent(Rect(4, 3, 13, 7));
  LCD_SetVisEx(1, 0);
  aRef[1].Visible = false;
  EXPECT_EQ(GUI_SOFTLAYER_Refresh(), 1);
  CheckSent(Rect(4, 3, 13, 7));
}

TEST_F(SoftLayer, MultibufferSwapsTheRealDeviceInAroundTheFrame) {
  MakeDisplay(10, 6, 32, &LCD_API_ColorConv_8888);
  SIM_FB_Record(pReal, 1);
  aRef.assign(1, RefLayer());
  aRef[0] = {0, 0, 10, 6, true, true, 0, false, 0, std::vector<U32>(60, 0x00010203)};
  ASSERT_EQ(Enable(0), 0);
  // Head of layer 0's chain after enabling; the multibuffer frame must leave it as it was.
  GUI_DEVICE *pWrapper = GUI_DEVICE__GetpDriver(0);
  EXPECT_EQ(GUI_SOFTLAYER_MULTIBUF_Enable(1), 0);
  // Each call returns the previous state, so the second call reports 1.
  EXPECT_EQ(GUI_SOFTLAYER_MULTIBUF_Enable(1), 1);
  ASSERT_EQ(GUI_SOFTLAYER_Refresh(), 1);
  // Exactly two multibuffer calls per frame, both for layer 0 and on the real display: op 0 before
  // the frame, op 1 after.
  ASSERT_EQ(SIM_MultibufGetNumCalls(), 2);
  EXPECT_EQ(SIM_MultibufGetCall(0)->Op, 0);
  EXPECT_EQ(SIM_MultibufGetCall(0)->LayerIndex, 0);
  EXPECT_EQ(SIM_MultibufGetCall(0)->pDriver, pReal);
  EXPECT_EQ(SIM_MultibufGetCall(1)->Op, 1);
  EXPECT_EQ(SIM_MultibufGetCall(1)->pDriver, pReal);
  EXPECT_EQ(GUI_DEVICE__GetpDriver(0), pWrapper) << "chain restored";
  CheckSent(Rect(0, 0, 9, 5));
  // A real device that cannot be linked: refresh fails, the chain stays intact and the
  // area stays dirty for the next call.
  GUI_FillRect(0, 0, 0, 0);
  int Saved = pReal->LayerIndex;
  // A layer index out of range makes re-linking the real device fail, so the refresh returns 2 and
  // leaves the pixel dirty.
  pReal->LayerIndex = GUI_NUM_LAYERS;
  EXPECT_EQ(GUI_SOFTLAYER_Refresh(), 2);
  EXPECT_EQ(GUI_DEVICE__GetpDriver(0), pWrapper);
  pReal->LayerIndex = Saved;
  // Mirrors the one-pixel fill, done with the current colour index.
  aRef[0].Pixels[0] = *GUI_pContext->LCD_pColorIndex;
  EXPECT_EQ(GUI_SOFTLAYER_Refresh(), 1);
  // Only the pixel that stayed dirty is sent on the next successful call.
  CheckSent(Rect(0, 0, 0, 0));
  EXPECT_EQ(GUI_DEVICE__GetpDriver(0), pWrapper);
  // Turning multibuffering off returns 1 because it was on.
  EXPECT_EQ(GUI_SOFTLAYER_MULTIBUF_Enable(0), 1);
}

TEST_F(SoftLayer, EnableFailsCleanlyWhenInitOrAnyAllocationFails) {
  MakeDisplay(12, 8, 16, nullptr);
  // Arranges for the display's init to fail, so Enable must stop before replacing the driver.
  SIM_FB_SetInit(pReal, 1, 1);
  GUI_SOFTLAYER_CONFIG aConfig[2] = {{0, 0, 12, 8, 1}, {2, 2, 5, 5, 1}};
  EXPECT_EQ(GUI_SOFTLAYER_Enable(aConfig, 2, 0), 1);
  // Init was tried once, and the chain head is still the real display.
  EXPECT_EQ(SIM_FB_GetInitCount(pReal), 1);
  EXPECT_EQ(GUI_DEVICE__GetpDriver(0), pReal) << "the display is left alone";
  // Layer counts outside 1..2 are rejected.
  EXPECT_EQ(GUI_SOFTLAYER_Enable(aConfig, 3, 0), 1) << "only two layer contexts";
  EXPECT_EQ(GUI_SOFTLAYER_Enable(aConfig, 0, 0), 1);
  EXPECT_EQ(GUI_SOFTLAYER_Refresh(), 2);

  int Failed = 0;
  // Fails the n-th allocation for n = 0, 1, ... until a run where no failure was injected, so
  // Failed counts the allocations Enable makes.
  for (int n = 0; n < 40; n++) {
    SIM_Reset();
    MakeDisplay(12, 8, 16, nullptr);
    SIM_AllocFailAfter(n);
    int r = GUI_SOFTLAYER_Enable(aConfig, 2, 0);
    bool Injected = SIM_AllocFailures() > 0;
    SIM_AllocFailAfter(-1);
    if (!Injected) {
      EXPECT_EQ(r, 0);
      EXPECT_EQ(GUI_SOFTLAYER_Refresh(), 1);
      break;
    }
    Failed++;
    EXPECT_EQ(r, 1) << "allocation " << n;
    // After a failed Enable, drawing must still work on whatever devices were created.
    GUI_FillRect(0, 0, 3, 3);   // whatever exists must stay usable
    EXPECT_EQ(GUI_SOFTLAYER_Refresh(), 2) << "not enabled";
  }
  // At least six allocations must each have been failed once.
  EXPECT_GE(Failed, 6) << "frame copy, per layer: driver, context, wrapper, buffer";
  // The composite line is allocated by the first refresh.
  SIM_Reset();
  MakeDisplay(12, 8, 16, nullptr);
  ASSERT_EQ(GUI_SOFTLAYER_Enable(aConfig, 1, 0), 0);
  // Fails the first allocation of the next refresh; the retry then succeeds.
  SIM_AllocFailAfter(0);
  EXPECT_EQ(GUI_SOFTLAYER_Refresh(), 2);
  SIM_AllocFailAfter(-1);
  EXPECT_EQ(GUI_SOFTLAYER_Refresh(), 1);
}

TEST_F(SoftLayer, TwelveBitDisplayUsesTwoBytesAndConversionPathsAgree) {
  MakeDisplay(9, 7, 12, &LCD_API_ColorConv_444_12);
  SIM_FB_Record(pReal, 1);
  aRef.assign(2, RefLayer());
  std::mt19937 Rng(7);
  aRef[0] = {0, 0, 9, 7, true, true, 0, false, 0, RandomPixels(Rng, 63, 0)};
  aRef[1] = {3, 1, 4, 4, true, false, 0, false, 0, RandomPixels(Rng, 16, 0)};
  ASSERT_EQ(Enable(0x00405060), 0);
  ASSERT_EQ(GUI_SOFTLAYER_Refresh(), 1);
  CheckSent(Rect(0, 0, 8, 6));
  // Keeps the first frame: 9 pixels of 2 bytes per row, 7 rows.
  std::vector<U8> First(SIM_FB_GetRecord(pReal, SIM_FB_GetNumRecords(pReal) - 1)->pData,
                        SIM_FB_GetRecord(pReal, SIM_FB_GetNumRecords(pReal) - 1)->pData + 9 * 2 * 7);
  // The bulk conversion path gives the same bytes.
  SIM_SetConvertDecline(1);
  // Marks all of layer 0 dirty so the second refresh composes the full frame again.
  LCD_SetVisEx(0, 1);
  ASSERT_EQ(GUI_SOFTLAYER_Refresh(), 1);
  const SIM_RECORD *p = SIM_FB_GetRecord(pReal, SIM_FB_GetNumRecords(pReal) - 1);
  EXPECT_EQ(memcmp(First.data(), p->pData, First.size()), 0);
  // A conversion without a bulk routine: pieces are skipped, the frame is still sent.
  LCD_API_COLOR_CONV NoBulk = LCD_API_ColorConv_444_12;
  NoBulk.pfColor2IndexBulk = nullptr;
  pReal->pColorConvAPI = &NoBulk;
  LCD_SetVisEx(0, 1);
  EXPECT_EQ(GUI_SOFTLAYER_Refresh(), 1);
}

/*---- Memory driver: device functions, properties, commands ----*/

static GUI_DEVICE *Driver(int Layer) {
  // The soft-layer memory driver sits right under the wrapper at the head of each layer's chain.
  return GUI__apDevice[Layer]->pNext;  // under the layer wrapper
}

// pfGetDevFunc takes a pointer to a device pointer; the local copy keeps the caller's pointer
// unchanged.
template <class F> F Func(GUI_DEVICE *pDevice, int Code) {
  GUI_DEVICE *p = pDevice;
  return reinterpret_cast<F>(pDevice->pDeviceAPI->pfGetDevFunc(&p, Code));
}

TEST_F(SoftLayer, MemoryDriverPropertiesFunctionsAndCommands) {
  MakeDisplay(20, 10, 32, nullptr);
  // Layer 1 is 8 by 3 at (5,6) and hidden.
  GUI_SOFTLAYER_CONFIG aConfig[2] = {{0, 0, 20, 10, 1}, {5, 6, 8, 3, 0}};
  ASSERT_EQ(GUI_SOFTLAYER_Enable(aConfig, 2, 0), 0);
  // Enabling: size, position and buffer of each layer, in that order.
  ASSERT_EQ(g_Commands.size(), 6u);
  const unsigned aCmd[] = {LCD_X_SETSIZE, LCD_X_SETPOS, LCD_X_SETVRAMADDR};
  for (int i = 0; i < 6; i++) {
    EXPECT_EQ(g_Commands[(size_t)i].Layer, (unsigned)(i / 3));
    EXPECT_EQ(g_Commands[(size_t)i].Cmd, aCmd[i % 3]);
  }
  EXPECT_EQ(g_Commands[3].a, 8);
  EXPECT_EQ(g_Commands[3].b, 3);
  EXPECT_EQ(g_Commands[4].a, 5);
  EXPECT_EQ(g_Commands[4].b, 6);
  GUI_DEVICE *d = Driver(1);
  EXPECT_EQ(d->pDeviceAPI, &GUIDRV_SoftLayer_API);
  struct Prop { int Index; I32 Value; };
  // Indices 1 and 3 report the layer width 8, 2 and 4 its height 3, 8 the depth 32; index 5 and an
  // unknown index give -1.
  const Prop aProp[] = {{1, 8}, {2, 3}, {3, 8}, {4, 3}, {8, 32}, {9, 0}, {10, 1}, {11, 1},
                        {12, 0}, {13, 0}, {14, 0}, {5, -1}, {99, -1}};
  for (const Prop &p : aProp) EXPECT_EQ(d->pDeviceAPI->pfGetDevProp(d, p.Index), p.Value) << p.Index;
  EXPECT_EQ(d->pDeviceAPI->pfGetDevData(d, 1), &GUI_MEMDEV_DEVICE_32);
  LCD_RECT r;
  // x1 and y1 are the last column and row: 8 - 1 = 7 and 3 - 1 = 2.
  d->pDeviceAPI->pfGetRect(d, &r);
  EXPECT_EQ(r.x1, 7);
  EXPECT_EQ(r.y1, 2);
  // The wrapper forwards what it does not answer.
  EXPECT_EQ(LCD_GetXSizeEx(1), 8);

  const int aPresent[] = {1, 2, 3, 4, 6, 9, 10, 11, 12, 14, 15, 19, 20, 21, 22, 33, 34};
  for (int Code : aPresent) EXPECT_NE(Func<GUI_DEVICE_FUNC>(d, Code), nullptr) << Code;
  const int aAbsent[] = {5, 7, 8, 13, 16, 23, 25, 32, 35, 37, 40, 41};
  for (int Code : aAbsent) EXPECT_EQ(Func<GUI_DEVICE_FUNC>(d, Code), nullptr) << Code;

  g_Commands.clear();
  // Codes 2, 6, 14, 15, 19, 20 and 21 each send one command for layer 1, in call order, carrying
  // the given values.
  Func<void (*)(GUI_DEVICE *, int)>(d, 2)(d, 77);
  Func<void (*)(GUI_DEVICE *, int)>(d, 6)(d, 1);
  Func<void (*)(GUI_DEVICE *)>(d, 14)(d);
  Func<void (*)(GUI_DEVICE *)>(d, 15)(d);
  Func<void (*)(GUI_DEVICE *, int)>(d, 19)(d, 1);
  Func<void (*)(GUI_DEVICE *, int)>(d, 20)(d, 0);
  Func<void (*)(GUI_DEVICE *, LCD_COLOR, LCD_COLOR)>(d, 21)(d, 0x11, 0x22);
  // Code 12 sends LCD_X_INITCONTROLLER and returns the callback's 0.
  EXPECT_EQ(Func<int (*)(GUI_DEVICE *)>(d, 12)(d), 0);
  const Command aExpect[] = {{1, LCD_X_SETALPHA, 77, 0}, {1, LCD_X_SETVIS, 1, 0}, {1, LCD_X_ON, 0, 0},
                             {1, LCD_X_OFF, 0, 0}, {1, LCD_X_SETALPHAMODE, 1, 0},
                             {1, LCD_X_SETCHROMAMODE, 0, 0}, {1, LCD_X_SETCHROMA, 0x11, 0x22},
                             {1, LCD_X_INITCONTROLLER, 0, 0}};
  // The loop compares command, a and b, not the layer index.
  ASSERT_EQ(g_Commands.size(), sizeof(aExpect) / sizeof(aExpect[0]));
  for (size_t i = 0; i < g_Commands.size(); i++) {
    EXPECT_EQ(g_Commands[i].Cmd, aExpect[i].Cmd) << i;
    EXPECT_EQ(g_Commands[i].a, aExpect[i].a) << i;
    EXPECT_EQ(g_Commands[i].b, aExpect[i].b) << i;
  }
  int x = 0, y = 0;
  // Code 4 reports the layer position given at enabling.
  Func<void (*)(GUI_DEVICE *, int *, int *)>(d, 4)(d, &x, &y);
  EXPECT_EQ(x, 5);
  EXPECT_EQ(y, 6);
  // Read rectangle: rows of max(width, 1) words.
  for (int i = 0; i < 24; i++) d->pDeviceAPI->pfSetPixelIndex(d, i % 8, i / 8, 100u + (unsigned)i);
  LCD_PIXELINDEX aBuf[8] = {0};
  // Rectangle (2,1)-(4,2) reads 3 words per row packed together: 110, 111, 112 then 118, 119, 120.
  Func<void (*)(GUI_DEVICE *, int, int, int, int, LCD_PIXELINDEX *)>(d, 1)(d, 2, 1, 4, 2, aBuf);
  const LCD_PIXELINDEX aRead[] = {110, 111, 112, 118, 119, 120};
  EXPECT_EQ(memcmp(aBuf, aRead, sizeof(aRead)), 0);
  // With x1 < x0 each row still yields one word at x0: (3,0) gives 103 and (3,1) gives 111.
  Func<void (*)(GUI_DEVICE *, int, int, int, int, LCD_PIXELINDEX *)>(d, 1)(d, 3, 0, 1, 1, aBuf);
  EXPECT_EQ(aBuf[0], 103u);
  EXPECT_EQ(aBuf[1], 111u);
}

TEST_F(SoftLayer, SetOriginMirrorsAndSwaps) {
  MakeDisplay(20, 10, 32, nullptr);
  GUI_SOFTLAYER_CONFIG Config = {0, 0, 20, 10, 1};
  ASSERT_EQ(GUI_SOFTLAYER_Enable(&Config, 1, 0), 0);
  // The origin range is virtual minus layer size: W = 50 - 20 = 30, H = 30 - 10 = 20.
  LCD_SetVSizeEx(0, 50, 30);  // W = 30, H = 20
  struct Case { int MirrorX, MirrorY, Swap; long x, y; };
  // Mirroring X gives 30 - 3 = 27, mirroring Y gives 20 - 4 = 16; with swap the coordinates trade
  // places first, so X mirroring gives 20 - 4 = 16 and Y mirroring 30 - 3 = 27.
  const Case aCase[] = {{0, 0, 0, 3, 4}, {1, 0, 0, 27, 4}, {0, 1, 0, 3, 16}, {1, 1, 0, 27, 16},
                        {0, 0, 1, 4, 3}, {1, 0, 1, 16, 3}, {0, 1, 1, 4, 27}, {1, 1, 1, 16, 27}};
  for (const Case &c : aCase) {
    LCD_SetMirrorXEx(0, c.MirrorX);
    LCD_SetMirrorYEx(0, c.MirrorY);
    LCD_SetSwapXYEx(0, c.Swap);
    g_Commands.clear();
    GUI_DEVICE *pHead = GUI__apDevice[0];
    // Called on the chain head; exactly one LCD_X_SETORG must reach the callback.
    pHead->pDeviceAPI->pfSetOrg(pHead, 3, 4);
    ASSERT_EQ(g_Commands.size(), 1u);
    EXPECT_EQ(g_Commands[0].Cmd, (unsigned)LCD_X_SETORG);
    EXPECT_EQ(g_Commands[0].a, c.x) << c.MirrorX << c.MirrorY << c.Swap;
    EXPECT_EQ(g_Commands[0].b, c.y) << c.MirrorX << c.MirrorY << c.Swap;
  }
}

/*---- Memory driver drawing ----*/

std::vector<int> g_AccelCalls;
// Each accelerator stores its device function code and geometry arguments, replacing the previous
// call's record.
void AccelFill(int, int x0, int y0, int x1, int y1, U32 Index) { g_AccelCalls = {25, x0, y0, x1, y1, (int)Index}; }
void Accel1(int, int x, int y, const U8 *, int Diff, int xs, int ys, int, const LCD_PIXELINDEX *) { g_AccelCalls = {32, x, y, Diff, xs, ys}; }
void Accel8(int, int x, int y, const U8 *, int xs, int ys, int, const LCD_PIXELINDEX *) { g_AccelCalls = {37, x, y, xs, ys}; }
void Accel32(int, int x, int y, const U32 *, int xs, int ys, int) { g_AccelCalls = {40, x, y, xs, ys}; }

TEST_F(SoftLayer, MemoryDriverDrawsEachDepthAndModeOrCallsItsAccelerators) {
  // Four bytes so the 32 bpp case can read a whole word; alignas keeps that read aligned.
  alignas(4) static const U8 aBits[4] = {0xA5, 0x3C, 0, 0};  // one row of pixels at any depth
  // 16 entries of 0x10 + i, so a drawn pixel's word shows its palette index.
  static const GUI_COLOR aPal[256] = {0x00000010, 0x00000011, 0x00000012, 0x00000013, 0x00000014,
                                      0x00000015, 0x00000016, 0x00000017, 0x00000018, 0x00000019,
                                      0x0000001A, 0x0000001B, 0x0000001C, 0x0000001D, 0x0000001E,
                                      0x0000001F};
  struct Case {
    const char *Name;
    int Bpp, Mode;
    bool Palette;
    int AccelCode;         // 0: software
    int Expect[6];         // layer words 2..7 of row 0 afterwards (-1: unchanged 0x50)
  };
  // Pixel values of aBits: 1 bpp 1,0,1,0,0,1,0,1,...; 2 bpp 2,2,1,1,0,3,3,0; 4 bpp A,5,3,C; 8 bpp A5,3C.
  const Case aCase[] = {
      {"1 bpp normal", 1, 0, true, 0, {0x11, 0x10, 0x11, 0x10, 0x10, 0x11}},
      {"1 bpp transparent", 1, GUI_DRAWMODE_TRANS, true, 0, {0x11, -1, 0x11, -1, -1, 0x11}},
      {"1 bpp xor", 1, GUI_DRAWMODE_XOR, true, 0, {~0x50, -1, ~0x50, -1, -1, ~0x50}},
      {"2 bpp normal", 2, 0, true, 0, {0x12, 0x12, 0x11, 0x11, 0x10, 0x13}},
      {"2 bpp transparent", 2, GUI_DRAWMODE_TRANS, true, 0, {0x12, 0x12, 0x11, 0x11, -1, 0x13}},
      {"2 bpp xor draws nothing", 2, GUI_DRAWMODE_XOR, true, 0, {-1, -1, -1, -1, -1, -1}},
      {"2 bpp without palette draws nothing", 2, 0, false, 0, {-1, -1, -1, -1, -1, -1}},
      {"4 bpp normal", 4, 0, true, 0, {0x1A, 0x15, 0x13, 0x1C, -1, -1}},
      {"8 bpp transparent uses software", 8, GUI_DRAWMODE_TRANS, true, 37, {0x10 + 0xA5, 0x10 + 0x3C, -1, -1, -1, -1}},
      {"16 bpp draws nothing", 16, 0, false, 0, {-1, -1, -1, -1, -1, -1}},
      {"32 bpp copies words", 32, 0, false, 0, {0x3CA5, -1, -1, -1, -1, -1}},
  };
  // A 256-entry palette of 0x10 + i for the 8 bpp cases.
  static GUI_COLOR aPal8[256];
  for (int i = 0; i < 256; i++) aPal8[i] = 0x10u + (unsigned)i;
  for (const Case &c : aCase) {
    SCOPED_TRACE(c.Name);
    SIM_Reset();
    MakeDisplay(20, 4, 32, nullptr);
    GUI_SOFTLAYER_CONFIG Config = {0, 0, 20, 4, 1};
    ASSERT_EQ(GUI_SOFTLAYER_Enable(&Config, 1, 0), 0);
    LCD_SetColorIndex(0x50);
    // Fills the layer with 0x50 so untouched pixels can be recognised.
    GUI_FillRect(0, 0, 19, 3);
    // The 8 bpp accelerator is installed for the transparent case, which must still be drawn in
    // software.
    if (c.AccelCode == 37) LCD_SetDevFunc(0, 37, reinterpret_cast<void (*)(void)>(Accel8));
    GUI_LOGPALETTE Pal = {c.Bpp == 8 ? 256 : 16, 0, c.Bpp == 8 ? aPal8 : aPal};
    // Width is the pixel count of two bytes: 16 at 1 bpp, 8 at 2, 4 at 4, 2 at 8, 1 at 16; 32 bpp
    // draws one word.
    int xs = c.Bpp == 32 ? 1 : 16 / c.Bpp;
    GUI_BITMAP Bm = {(U16)xs, 1, 2, (U16)c.Bpp, aBits, c.Palette ? &Pal : nullptr, nullptr};
    g_AccelCalls.clear();
    GUI_SetDrawMode(c.Mode);
    GUI_DrawBitmap(&Bm, 2, 0);
    GUI_SetDrawMode(0);
    for (int i = 0; i < 6; i++) {
      U32 Want = c.Expect[i] == -1 ? 0x50u : (U32)c.Expect[i];
      EXPECT_EQ(LCD_GetPixelIndex(2 + i, 0), Want) << i;
    }
    // No case may reach an accelerator, including the 8 bpp transparent one.
    EXPECT_TRUE(g_AccelCalls.empty());
  }
  // Stored accelerators take over: fill, 1 bpp (not XOR), 8 bpp (palette, not transparent), 32 bpp.
  SIM_Reset();
  MakeDisplay(20, 4, 32, nullptr);
  GUI_SOFTLAYER_CONFIG Config = {0, 0, 20, 4, 1};
  ASSERT_EQ(GUI_SOFTLAYER_Enable(&Config, 1, 0), 0);
  LCD_SetDevFunc(0, 25, reinterpret_cast<void (*)(void)>(AccelFill));
  LCD_SetDevFunc(0, 32, reinterpret_cast<void (*)(void)>(Accel1));
  LCD_SetDevFunc(0, 37, reinterpret_cast<void (*)(void)>(Accel8));
  LCD_SetDevFunc(0, 40, reinterpret_cast<void (*)(void)>(Accel32));
  GUI_DEVICE *d = Driver(0);
  EXPECT_EQ(Func<void (*)(void)>(d, 25), reinterpret_cast<void (*)(void)>(AccelFill));
  // Code 40 is stored but not handed out through the device function query.
  EXPECT_EQ(Func<void (*)(void)>(d, 40), nullptr) << "code 40 is kept for the driver only";
  LCD_SetColorIndex(0x77);
  GUI_FillRect(1, 2, 3, 3);
  // The fill reaches the accelerator with its rectangle and colour index 0x77.
  EXPECT_EQ(g_AccelCalls, (std::vector<int>{25, 1, 2, 3, 3, 0x77}));
  GUI_LOGPALETTE Pal = {16, 0, aPal};
  GUI_BITMAP Bm1 = {13, 1, 2, 1, aBits, &Pal, nullptr};
  GUI_DrawBitmap(&Bm1, -3, 1);  // clipped: starts 3 pixels into the first byte
  // 13 pixels drawn at x -3: clipping leaves 10 pixels at x 0 and a Diff of 3 bits into the first
  // byte.
  EXPECT_EQ(g_AccelCalls, (std::vector<int>{32, 0, 1, 3, 10, 1}));
  GUI_LOGPALETTE Pal8 = {256, 0, aPal8};
  GUI_BITMAP Bm8 = {2, 1, 2, 8, aBits, &Pal8, nullptr};
  GUI_DrawBitmap(&Bm8, 4, 0);
  // 8 bpp with a palette in normal mode goes to accelerator 37.
  EXPECT_EQ(g_AccelCalls, (std::vector<int>{37, 4, 0, 2, 1}));
  static const U32 aWords[2] = {1, 2};
  GUI_BITMAP Bm32 = {2, 1, 8, 32, reinterpret_cast<const U8 *>(aWords), nullptr, nullptr};
  GUI_DrawBitmap(&Bm32, 5, 3);
  // A 32 bpp bitmap reaches accelerator 40 even though the query above hides it.
  EXPECT_EQ(g_AccelCalls, (std::vector<int>{40, 5, 3, 2, 1}));
}

}  // namespace
