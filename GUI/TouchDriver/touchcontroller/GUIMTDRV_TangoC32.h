/*
 * Driver of a capacitive multi-touch controller on an I2C bus that the application
 * supplies as functions. Each poll reads the touches, tracks their ids against the
 * previous poll and queues one multi-touch event (downs, moves, ups) in the core.
 */
#ifndef GUIMTDRV_TANGOC32_H
#define GUIMTDRV_TANGOC32_H

#include "GUI_Type.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Bus functions return 0 on success and non-zero on failure. */
typedef struct {
  int LayerIndex;                                  /* layer the events belong to */
  int (*pf_I2C_Init)(U8 SlaveAddr);                /* prepares the bus for the controller */
  int (*pf_I2C_Read)(U8 *pData);                   /* reads one byte */
  int (*pf_I2C_ReadM)(U8 *pData, int NumBytes);    /* reads NumBytes bytes */
  /* Addresses a register: (register, number of address bytes 1, Stop 0 = a read follows
     with a repeated start). */
  int (*pf_I2C_Write)(U8 Register, int NumBytes, int Stop);
  int (*pf_I2C_WriteM)(const U8 *pData, int NumBytes); /* not used by this driver */
  U8 SlaveAddr;
} GUIMTDRV_TANGOC32_CONFIG;

/* Copies the configuration and initialises the bus. Returns 0 on success, 1 when pConfig
   or one of the functions the driver calls is NULL or the bus initialisation failed; the
   driver then stays uninitialised. */
int GUIMTDRV_TangoC32_Init(const GUIMTDRV_TANGOC32_CONFIG *pConfig);

/* One poll. Returns 1 when a bus function failed (nothing is queued and the tracked
   touches stay as they were, so the next poll reports the change), else 0. Does nothing
   and returns 0 before a successful Init. Called by the application, not under the GUI
   lock; the core's queue is the only shared state it touches. */
int GUIMTDRV_TangoC32_Exec(void);

#ifdef __cplusplus
}
#endif

#endif /* GUIMTDRV_TANGOC32_H */
