/*
 * Fake I2C register file of a multi-touch controller for driver tests: register 0 holds
 * the touch count, register 2 five bytes per touch (x and y low byte first, id). Writing
 * a register number sets the read pointer; reads advance it. Every bus call is counted
 * and any one of them can be made to fail.
 */
#ifndef SIM_TOUCH_BUS_H
#define SIM_TOUCH_BUS_H

#include "GUI_Type.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct {
  U16 x, y;
  U8 Id;
} SIM_TOUCH_POINT;

/* Clears the registers, the call log and the failure. */
void SIM_TouchBus_Reset(void);
/* Register 0 = CountByte (any value, so 4 or more can be tested), then NumPoints points
   from register 2 on (at most 5 are stored). */
void SIM_TouchBus_SetTouches(int CountByte, int NumPoints, const SIM_TOUCH_POINT *pPoints);
/* Call number n (0 = the next bus call) returns failure; n < 0 turns it off. */
void SIM_TouchBus_FailCall(int n);
int  SIM_TouchBus_GetNumCalls(void);  /* bus calls since reset */
int  SIM_TouchBus_GetSlaveAddr(void); /* address passed to the init function, -1 if none */

/* The bus functions, in the shape the touch driver's configuration takes. */
int SIM_TouchBus_Init(U8 SlaveAddr);
int SIM_TouchBus_Read(U8 *pData);
int SIM_TouchBus_ReadM(U8 *pData, int NumBytes);
int SIM_TouchBus_Write(U8 Register, int NumBytes, int Stop);
int SIM_TouchBus_WriteM(const U8 *pData, int NumBytes);

#ifdef __cplusplus
}
#endif

#endif /* SIM_TOUCH_BUS_H */
