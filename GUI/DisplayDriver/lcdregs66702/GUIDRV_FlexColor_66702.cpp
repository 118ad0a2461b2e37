/*
 * 66702 controller function set for the FlexColor driver.
 */
#include "GUIDRV_FlexColor_66702.h"

typedef DRIVER_CONTEXT_FLEXCOLOR Ctx;

#define REG_ENTRY_MODE 0x11
#define REG_DATA       0x22
#define REG_H_RANGE    0x44
#define REG_V_START    0x45
#define REG_V_END      0x46
#define REG_X_ADDR     0x4E
#define REG_Y_ADDR     0x4F

/* Address directions and scan order per orientation (bit 4 x up, bit 5 y up, bit 3 y first). */
static const U8 _aEntryMode[8] = {0x30, 0x20, 0x10, 0x00, 0x38, 0x28, 0x18, 0x08};

/*---- Register transfers ----*/

static void _WriteReg8(Ctx *c, U16 Reg) {
  c->Port.pfWrite8_A0((U8)(Reg >> 8));
  c->Port.pfWrite8_A0((U8)Reg);
}
static void _WritePara8(Ctx *c, U16 Data) {
  c->Port.pfWrite8_A1((U8)(Data >> 8));
  c->Port.pfWrite8_A1((U8)Data);
}
static void _WriteReg16(Ctx *c, U16 Reg) { c->Port.pfWrite16_A0(Reg); }
static void _WritePara16(Ctx *c, U16 Data) { c->Port.pfWrite16_A1(Data); }

static void _Write(Ctx *c, U16 Reg, U16 Data) {
  c->pfWriteReg(c, Reg);
  c->pfWritePara(c, Data);
}

/* The horizontal range register holds two 8-bit fields: a larger value would spill into
   the other field. */
static U16 _Clip8(int v) { return (U16)(v < 0 ? 0 : v > 255 ? 255 : v); }

/*---- Window and address ----*/

static void _Sort(int *a, int *b) {
  if (*a > *b) {
    int t = *a; *a = *b; *b = t;
  }
}

static void _SetRect(Ctx *c, int x0, int y0, int x1, int y1) {
  if (!c->pfWriteReg) return;
  int ax, ay, bx, by;
  GUIDRV_FlexColor__Log2Phys(c, x0, y0, &ax, &ay);
  GUIDRV_FlexColor__Log2Phys(c, x1, y1, &bx, &by);
  int px0 = ax, px1 = bx, py0 = ay, py1 = by;
  _Sort(&px0, &px1);
  _Sort(&py0, &py1);
  int ox = c->FirstSEG, oy = c->FirstCOM;
  _Write(c, REG_H_RANGE, (U16)(_Clip8(px0 + ox) | (_Clip8(px1 + ox) << 8)));
  _Write(c, REG_V_START, (U16)(py0 + oy));
  _Write(c, REG_V_END, (U16)(py1 + oy));
  _Write(c, REG_X_ADDR, _Clip8(ax + ox));
  _Write(c, REG_Y_ADDR, (U16)(ay + oy));
  c->pfWriteReg(c, REG_DATA);
  if (!c->KeepWindow) {
    c->x0 = px0; c->y0 = py0; c->x1 = px1; c->y1 = py1;
  }
}

static void _SetPhysRAMAddr(Ctx *c, int x, int y) {
  if (!c->pfWriteReg) return;
  int px, py;
  GUIDRV_FlexColor__Log2Phys(c, x, y, &px, &py);
  if (px < c->x0 || px > c->x1 || py < c->y0 || py > c->y1) {
    _SetRect(c, 0, 0, c->xSize - 1, c->ySize - 1);
  }
  _Write(c, REG_X_ADDR, _Clip8(px + c->FirstSEG));
  _Write(c, REG_Y_ADDR, (U16)(py + c->FirstCOM));
  c->pfWriteReg(c, REG_DATA);
}

static int _SetOrientation(Ctx *c, int Orientation) {
  if (Orientation < 0 || Orientation > 7) return 1;
  c->Orientation = Orientation;
  if (!c->pfWriteReg) return 0;  /* written when the bus is chosen */
  c->RegEntryMode = (U16)((c->RegEntryMode & ~0x38) | 0x6800 | _aEntryMode[Orientation]);
  _Write(c, REG_ENTRY_MODE, c->RegEntryMode);
  return 0;
}

/*---- Reading: dummy items first, then the pixels ----*/

static LCD_PIXELINDEX _ReadPixel_16bpp_B16(Ctx *c) {
  U16 v = 0;
  for (int i = 0; i <= c->NumDummyReads; i++) c->Port.pfReadM16_A1(&v, 1);
  return v;
}

static LCD_PIXELINDEX _ReadPixel_16bpp_B8(Ctx *c) {
  U8 b = 0;
  for (int i = 0; i < c->NumDummyReads; i++) c->Port.pfReadM8_A1(&b, 1);
  U8 a[2];
  c->Port.pfReadM8_A1(a, 2);
  return (LCD_PIXELINDEX)((a[0] << 8) | a[1]);
}

/* 9-bit bus with 18 bpp pixels: two items per pixel, bits 16-31 first, as written. */
static LCD_PIXELINDEX _ReadPixel_18bpp_B9(Ctx *c) {
  U16 v = 0;
  for (int i = 0; i < c->NumDummyReads; i++) c->Port.pfReadM16_A1(&v, 1);
  U16 a[2];
  c->Port.pfReadM16_A1(a, 2);
  return ((LCD_PIXELINDEX)a[0] << 16) | a[1];
}

typedef LCD_PIXELINDEX (*tReadItem)(Ctx *c);

static LCD_PIXELINDEX _Item16(Ctx *c) {
  U16 v;
  c->Port.pfReadM16_A1(&v, 1);
  return v;
}
static LCD_PIXELINDEX _Item8(Ctx *c) {
  U8 a[2];
  c->Port.pfReadM8_A1(a, 2);
  return (LCD_PIXELINDEX)((a[0] << 8) | a[1]);
}
static LCD_PIXELINDEX _Item18(Ctx *c) {
  U16 a[2];
  c->Port.pfReadM16_A1(a, 2);
  return ((LCD_PIXELINDEX)a[0] << 16) | a[1];
}

static void _ReadRect(Ctx *c, int x0, int y0, int x1, int y1, LCD_PIXELINDEX *pBuffer,
                      int Bus8, tReadItem pfItem) {
  _SetRect(c, x0, y0, x1, y1);
  for (int i = 0; i < c->NumDummyReads; i++) {
    U8 b;
    U16 v;
    if (Bus8) c->Port.pfReadM8_A1(&b, 1); else c->Port.pfReadM16_A1(&v, 1);
  }
  long n = (long)(x1 - x0 + 1) * (y1 - y0 + 1);
  for (long i = 0; i < n; i++) pBuffer[i] = pfItem(c);
}

static void _ReadRect_16bpp_B16(Ctx *c, int x0, int y0, int x1, int y1, LCD_PIXELINDEX *p) {
  _ReadRect(c, x0, y0, x1, y1, p, 0, _Item16);
}
static void _ReadRect_16bpp_B8(Ctx *c, int x0, int y0, int x1, int y1, LCD_PIXELINDEX *p) {
  _ReadRect(c, x0, y0, x1, y1, p, 1, _Item8);
}
static void _ReadRect_18bpp_B9(Ctx *c, int x0, int y0, int x1, int y1, LCD_PIXELINDEX *p) {
  _ReadRect(c, x0, y0, x1, y1, p, 0, _Item18);
}

/*---- Interface ----*/

static void _SetInterface(Ctx *c, int BusWidth) {
  switch (BusWidth) {
  case 8:
    c->pfWriteReg = _WriteReg8;
    c->pfWritePara = _WritePara8;
    c->pfReadPixel = c->pfReadPixel_16bpp_B8;
    c->pfReadRectBus = c->pfReadRect_16bpp_B8;
    break;
  case 16:
    c->pfWriteReg = _WriteReg16;
    c->pfWritePara = _WritePara16;
    c->pfReadPixel = c->pfReadPixel_16bpp_B16;
    c->pfReadRectBus = c->pfReadRect_16bpp_B16;
    break;
  case 9:
    /* Registers take one item as on the 16-bit bus; pixels are two items. */
    c->pfWriteReg = _WriteReg16;
    c->pfWritePara = _WritePara16;
    c->pfReadPixel = _ReadPixel_18bpp_B9;
    c->pfReadRectBus = _ReadRect_18bpp_B9;
    break;
  default: return;
  }
  _SetOrientation(c, c->Orientation); /* the controller scans in the configured order */
}

extern "C" int GUIDRV_FlexColor_SetFunc66702(GUI_DEVICE *pDevice) {
  if (GUIDRV_FlexColor__InitOnce(pDevice)) return 1;
  Ctx *c = GUIDRV_FlexColor__GetContext(pDevice);
  c->pfSetPhysRAMAddr = _SetPhysRAMAddr;
  c->pfSetRect = _SetRect;
  c->pfSetOrientation = _SetOrientation;
  c->pfSetInterface = _SetInterface;
  c->pfReadPixel_16bpp_B16 = _ReadPixel_16bpp_B16;
  c->pfReadPixel_16bpp_B8 = _ReadPixel_16bpp_B8;
  c->pfReadRect_16bpp_B16 = _ReadRect_16bpp_B16;
  c->pfReadRect_16bpp_B8 = _ReadRect_16bpp_B8;
  c->Flags &= (U16)~3u;
  /* No window known yet: the first RAM address sets the whole display. */
  c->x0 = c->y0 = 0;
  c->x1 = c->y1 = -1;
  /* A mode installed first has already asked for its bus. */
  if (c->BusWidth) _SetInterface(c, c->BusWidth);
  return 0;
}
