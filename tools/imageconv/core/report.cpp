/*
 * Routes status, error and detail texts to hooks that the program installs, and turns numbered
 * error codes into fixed messages. The hooks and the recorded reason live in file-scope statics,
 * so each setter replaces the previous value for every later call. With no hook installed, status
 * texts are dropped, while errors and details are printed to standard error. A code outside the
 * message table reports the table's first entry.
 */
#include "report.h"

#include <cstdio>
#include <string>

namespace {

CVT_REPORT_HOOK s_statusHook;
CVT_REPORT_HOOK s_errorHook;
CVT_REPORT_HOOK s_detailHook;
std::string s_reason;

// CvtReport_GetMessage uses each entry's position as its error code. Inserting or reordering
// entries changes which text every later code reports.
const char *const kMessages[] = {
    "Unknown error.",
    "Illegal FORMAT parameter.",
    "Error during command line parsing.",
    "The passed parameter is not a hex value.",
    "Hex value missing.",
    "String too long.",
    "String missing.",
    "The images are not of the same size.",
    "An image needs to be opened before it can be saved.",
    "Invalid separator.",
    "Illegal TYPE parameter.",
    "FORMAT does not match image.",
    "Illegal NOPALETTE parameter.",
    "Parameter NOPALETTE must be set to 1.",
    "Parameter NOPALETTE is invalid.",
    "Palettes are supported with up to 256 entries only.",
    "Invalid file handle.",
    "No palette. Transparency can not be create.",
    "Color needs to be of a value between 0x000000 and 0xFFFFFF.",
    "Color could not be found in the image.",
    "File not found.",
    "Error opening file.",
    "Can not retrieve DIB data from Clipboard.",
    "Not a decimal value.",
    "Missing value.",
    "Illegal size.",
    "Illegal number of colors.",
};
// Derived from the table so the range check follows any added message. The 27 entries give codes
// 0..26.
constexpr int kNumMessages = int(sizeof kMessages / sizeof kMessages[0]);

}  // namespace

void CvtReport_SetStatusHook(CVT_REPORT_HOOK hook) { s_statusHook = hook; }
void CvtReport_SetErrorHook(CVT_REPORT_HOOK hook) { s_errorHook = hook; }

void CvtReport_SetDetailHook(CVT_REPORT_HOOK hook) { s_detailHook = hook; }

// A null pointer is stored as an empty string, so CvtReport_GetReason never returns null.
void CvtReport_SetReason(const char *text) { s_reason = text ? text : ""; }
// The pointer stays valid only until the next CvtReport_SetReason, which reassigns the string.
const char *CvtReport_GetReason() { return s_reason.c_str(); }

void ShowErrorDetail(const char *text) {
  if (s_detailHook) {
    s_detailHook(text);
  } else {
    std::fprintf(stderr, "%s\n", text);
  }
}

void ShowStatus(const char *text) {
  if (s_statusHook) s_statusHook(text);
}

void ShowError(const char *text) {
  if (s_errorHook) {
    s_errorHook(text);
  } else {
    std::fprintf(stderr, "%s\n", text);
  }
}

const char *CvtReport_GetMessage(int code) {
  // Negative or too-large codes fall back to entry 0. For example, -1 or 27 both give "Unknown
  // error.".
  return (code >= 0 && code < kNumMessages) ? kMessages[code] : kMessages[0];
}

void ShowErrorCode(int code) { ShowError(CvtReport_GetMessage(code)); }
