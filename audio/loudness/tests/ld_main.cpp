/*
 * Exposes the loudness checks as CHECK_TABLE and CHECK_COUNT to the included main.
 */
#include "audio_check.h"
extern const AUDIO_CHECK_CASE LdChecks[];
extern const unsigned LdCheckCount;
#define CHECK_TABLE LdChecks
#define CHECK_COUNT LdCheckCount
#include "audio_check_main.inc"
