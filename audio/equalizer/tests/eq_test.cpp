/*
 * Hands the equalizer's check table and count to the shared GoogleTest driver.
 */
#include "audio_check.h"
extern const AUDIO_CHECK_CASE EqChecks[];
extern const unsigned EqCheckCount;
#define CHECK_TABLE EqChecks
#define CHECK_COUNT EqCheckCount
#define CHECK_SUITE Equalizer
#include "audio_check_gtest.inc"
