/*
 * Hands the PDM check table and its count to the shared check main, defining both macros before
 * that main is included.
 */
#include "audio_check.h"
extern const AUDIO_CHECK_CASE PdmChecks[];
extern const unsigned PdmCheckCount;
#define CHECK_TABLE PdmChecks
#define CHECK_COUNT PdmCheckCount
#include "audio_check_main.inc"
