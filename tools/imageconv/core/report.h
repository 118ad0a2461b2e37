// Status and error reporting of the image converter.
//
// The program binds the hooks: the window shows status texts in its status bar and errors
// in a message box; a batch run writes errors to the log and standard error. Without a
// hook, status texts are dropped and errors go to standard error.
#pragma once

typedef void (*CVT_REPORT_HOOK)(const char *text);

void CvtReport_SetStatusHook(CVT_REPORT_HOOK hook);
void CvtReport_SetErrorHook(CVT_REPORT_HOOK hook);

// Receives the explanation that follows an error (see ShowErrorDetail); without a hook it
// goes to standard error.
void CvtReport_SetDetailHook(CVT_REPORT_HOOK hook);

// A reader that refuses a file without a message of its own records why (nullptr clears);
// the loader shows it after its own message, and clears it before each read.
void CvtReport_SetReason(const char *text);
const char *CvtReport_GetReason();  // "" when none is recorded

void ShowStatus(const char *text);
void ShowError(const char *text);
// Reports the message of `code` (0..26); an unknown code reports code 0's message.
void ShowErrorCode(int code);
const char *CvtReport_GetMessage(int code);
// Reports the reason behind the error just shown. It is a detail of that error, not an error
// of its own: it leaves the error's code (and the program's exit code) as they are.
void ShowErrorDetail(const char *text);
