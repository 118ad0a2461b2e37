/*
 * Exposes the loudness checks, with suite name Loudness, to the included gtest file.
 */
#include "audio_check.h"
extern const AUDIO_CHECK_CASE LdChecks[];
extern const unsigned LdCheckCount;
#define CHECK_TABLE LdChecks
#define CHECK_COUNT LdCheckCount
#define CHECK_SUITE Loudness
#include "audio_check_gtest.inc"
