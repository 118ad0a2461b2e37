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

// The numbered messages (CvtReport_GetMessage); a batch run exits with code + 1. Free texts
// (ShowError) carry CVT_ERR_UNKNOWN.
enum CVT_ERROR_CODE {
  CVT_ERR_UNKNOWN = 0,  // "Unknown error."
  CVT_ERR_ILLEGAL_FORMAT = 1,  // "Illegal FORMAT parameter."
  CVT_ERR_CMDLINE_PARSING = 2,  // "Error during command line parsing."
  CVT_ERR_NOT_HEX = 3,  // "The passed parameter is not a hex value."
  CVT_ERR_HEX_MISSING = 4,  // "Hex value missing."
  CVT_ERR_STRING_TOO_LONG = 5,  // "String too long."
  CVT_ERR_STRING_MISSING = 6,  // "String missing."
  CVT_ERR_SIZE_MISMATCH = 7,  // "The images are not of the same size."
  CVT_ERR_NO_IMAGE = 8,  // "An image needs to be opened before it can be saved."
  CVT_ERR_SEPARATOR = 9,  // "Invalid separator."
  CVT_ERR_ILLEGAL_TYPE = 10,  // "Illegal TYPE parameter."
  CVT_ERR_FORMAT_MISMATCH = 11,  // "FORMAT does not match image."
  CVT_ERR_ILLEGAL_NOPALETTE = 12,  // "Illegal NOPALETTE parameter."
  CVT_ERR_NOPALETTE_MUST_BE_1 = 13,  // "Parameter NOPALETTE must be set to 1."
  CVT_ERR_NOPALETTE_INVALID = 14,  // "Parameter NOPALETTE is invalid."
  CVT_ERR_PALETTE_TOO_LARGE = 15,  // "Palettes are supported with up to 256 entries only."
  CVT_ERR_INVALID_FILE_HANDLE = 16,  // "Invalid file handle."
  CVT_ERR_NO_PALETTE_FOR_TRANS = 17,  // "No palette. Transparency can not be create."
  CVT_ERR_COLOR_RANGE = 18,  // "Color needs to be of a value between 0x000000 and 0xFFFFFF."
  CVT_ERR_COLOR_NOT_FOUND = 19,  // "Color could not be found in the image."
  CVT_ERR_FILE_NOT_FOUND = 20,  // "File not found."
  CVT_ERR_OPENING_FILE = 21,  // "Error opening file."
  CVT_ERR_CLIPBOARD = 22,  // "Can not retrieve DIB data from Clipboard."
  CVT_ERR_NOT_DECIMAL = 23,  // "Not a decimal value."
  CVT_ERR_VALUE_MISSING = 24,  // "Missing value."
  CVT_ERR_ILLEGAL_SIZE = 25,  // "Illegal size."
  CVT_ERR_ILLEGAL_NUM_COLORS = 26,  // "Illegal number of colors."
  CVT_ERR_NUM_CODES
};

// Receives every error with its code: the numbered messages with theirs, free texts with
// CVT_ERR_UNKNOWN. Setting either error hook replaces the other: the one set last is called.
typedef void (*CVT_CODED_REPORT_HOOK)(int code, const char *text);
void CvtReport_SetCodedErrorHook(CVT_CODED_REPORT_HOOK hook);

void ShowStatus(const char *text);
void ShowError(const char *text);
// Reports the message of `code` (0..26); an unknown code reports code 0's message.
void ShowErrorCode(int code);
const char *CvtReport_GetMessage(int code);
// Reports the reason behind the error just shown. It is a detail of that error, not an error
// of its own: it leaves the error's code (and the program's exit code) as they are.
void ShowErrorDetail(const char *text);
