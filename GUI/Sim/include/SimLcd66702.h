/*
 * Model of a 66702 display controller behind a fake bus, for FlexColor driver tests. It
 * decodes the register writes (window 0x44-0x46, RAM address 0x4E/0x4F, entry mode 0x11,
 * GRAM port 0x22), keeps the GRAM and returns it on reads after the dummy reads. Every
 * transfer is counted; register writes and data bursts are logged.
 */
#ifndef SIM_LCD66702_H
#define SIM_LCD66702_H

#include "GUIDRV_FlexColor.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Clears the model: GRAM of xSize x ySize zero pixels (physical), window = whole GRAM,
   entry mode 0x6830, logs empty. ItemsPerPixel: 1 (16 bpp, one 16-bit item or two bytes)
   or 2 (18 bpp on a 9-bit bus: bits 16-31, then bits 0-15). Reads of the GRAM port start
   with NumDummyReads dummy transfers. */
void SIM_66702_Reset(int xSize, int ySize, int ItemsPerPixel, int NumDummyReads);
/* The bus functions: 8-bit (register numbers, parameters and pixels high byte first) and
   16-bit (also 9-bit) transfers. */
extern const GUI_PORT_API SIM_66702_Port;

U32  SIM_66702_GetPixel(int x, int y);   /* physical GRAM */
U16  SIM_66702_GetReg(int Reg);          /* last value written */
long SIM_66702_GetNumTransfers(void);    /* bus function calls since reset */

/* Register writes in order (not the GRAM port). */
int  SIM_66702_GetNumRegWrites(void);
void SIM_66702_GetRegWrite(int Index, U16 *pReg, U16 *pValue);
/* Sizes in items of the multi-item data writes in order (the first 4096). */
int  SIM_66702_GetNumBursts(void);
int  SIM_66702_GetBurst(int Index);
/* Pixels written to the GRAM since reset. */
long SIM_66702_GetNumPixelsWritten(void);

#ifdef __cplusplus
}
#endif

#endif /* SIM_LCD66702_H */
