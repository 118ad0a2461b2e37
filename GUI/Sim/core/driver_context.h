/*
 * Context creation shared by the driver cores: one zero-filled fixed block per device,
 * made on first use.
 */
#ifndef SIM_DRIVER_CONTEXT_H
#define SIM_DRIVER_CONTEXT_H

#include "sim_internal.h"

/* The device's context, created if it has none yet; NULL when out of memory. */
inline void *SIM__DriverContext(GUI_DEVICE *pDevice, size_t Size, bool *pCreated) {
  *pCreated = false;
  if (!pDevice) return NULL;
  if (!pDevice->u.pContext) {
    pDevice->u.pContext = GUI_ALLOC_GetFixedBlock((GUI_ALLOC_DATATYPE)Size);
    *pCreated = pDevice->u.pContext != NULL;
  }
  return pDevice->u.pContext;
}

#endif /* SIM_DRIVER_CONTEXT_H */
