// Status and error reporting of the image converter.
//
// The program binds the hooks: the window shows status texts in its status bar and errors
// in a message box; a batch run writes errors to the log and standard error. Without a
// hook, status texts are dropped and errors go to standard error.
#pragma once

typedef void (*CVT_REPORT_HOOK)(const char *text);

void CvtReport_SetStatusHook(CVT_REPORT_HOOK hook);
void CvtReport_SetErrorHook(CVT_REPORT_HOOK hook);

void ShowStatus(const char *text);
void ShowError(const char *text);
// Reports the message of `code` (0..26); an unknown code reports code 0's message.
void ShowErrorCode(int code);
const char *CvtReport_GetMessage(int code);
