/*
 * Internals of the QR code encoder shared between its stages:
 *   GUI_QR_Tables.cpp   standard tables (capacities, blocks, count fields, patterns)
 *   GUI_QR_Input.cpp    segmentation, bit streams, version selection, padding
 *   GUI_QR_RS.cpp       Reed-Solomon codecs and block interleaving
 *   GUI_QR_Frame.cpp    function patterns and the base frame cache
 *   GUI_QR_Mask.cpp     masks, format information, penalty
 *   GUI_QR_MaskChoice.cpp  mask selection on bit planes
 *   GUI_QR_Encode.cpp   data placement and the encoder's entry
 *   GUI_QR.cpp          the public objects
 *
 * All working memory comes from the core's allocator. The encoder runs with the
 * allocator lock held by its caller, so pointers of locked blocks stay put.
 */
#ifndef GUI_QR_PRIVATE_H
#define GUI_QR_PRIVATE_H

#include "GUI.h"

#ifdef __cplusplus
extern "C" {
#endif

/*---- Constants ----*/

#define QR_VERSION_MAX 40

#define QR_LEVEL_L 0
#define QR_LEVEL_M 1
#define QR_LEVEL_Q 2
#define QR_LEVEL_H 3

#define QR_SEG_NUM       0
#define QR_SEG_AN        1
#define QR_SEG_8         2
#define QR_SEG_KANJI     3
#define QR_SEG_STRUCTURE 4 /* known to the size estimator only */
#define QR_SEG_ECI       5
#define QR_SEG_FNC1FIRST 6
#define QR_SEG_FNC1SECOND 7

/* Mask arguments of GUI_QR__EncodeMask besides 0..7. */
#define QR_MASK_AUTO  (-1)
#define QR_MASK_NONE  (-2)

/* Module bytes of the matrix. Bit 7: function module (never masked); bit 0 of a
   function module: 1 dark. Bit 1: data or error-correction module, bit 0 is the codeword
   bit before masking and 1 for light after masking. */
#define QR_MODULE_FINDER    0xC0
#define QR_MODULE_ALIGNMENT 0xA0
#define QR_MODULE_TIMING    0x90
#define QR_MODULE_VERSION   0x88
#define QR_MODULE_FORMAT    0x84
#define QR_MODULE_DARK      0x81
#define QR_MODULE_DATA      0x02

/*---- Records ----*/

/* One byte per bit, each 0 or 1. */
typedef struct {
  int      NumBits;
  GUI_HMEM hBits;
} QR_BITSTREAM;

typedef struct {
  int          Mode;
  int          Size;    /* bytes */
  GUI_HMEM     hData;   /* copy of the bytes */
  QR_BITSTREAM Stream;  /* made on demand, replaced by each encoding */
  GUI_HMEM     hNext;   /* QR_SEGMENT */
} QR_SEGMENT;

typedef struct {
  int      Version;     /* 0..40; a lower bound for the encoder */
  int      Level;       /* QR_LEVEL_* */
  GUI_HMEM hFirst;      /* QR_SEGMENT */
  GUI_HMEM hLast;
  int      Special;     /* 0: no FNC1 leading segments (1 first, 2 second) */
} QR_INPUT;

typedef struct {
  int      Version;
  int      Width;
  GUI_HMEM hMatrix;     /* Width * Width module bytes, row-major, masked */
} QR_CODE;

/* Per version (index 0 unused). */
typedef struct {
  U8  Width;
  U16 NumWords;         /* total codewords */
  U8  NumRemainderBits;
  U16 aNumEcc[4];       /* error-correction codewords by level */
} QR_CAPACITY;

/*---- Tables (GUI_QR_Tables.cpp) ----*/

extern const QR_CAPACITY GUI_QR__aCapacity[QR_VERSION_MAX + 1];
/* Blocks in the first and second group by version and level. */
extern const U8  GUI_QR__aaaEccTable[QR_VERSION_MAX + 1][4][2];
/* Count-field widths by version range (1-9, 10-26, 27-40) and mode (num, an, 8, kanji). */
extern const U8  GUI_QR__aaLengthTableBits[3][4];
/* Alphanumeric value of each 7-bit character, -1 outside the set. */
extern const I8  GUI_QR__aAN_Table[128];
/* Distance between alignment pattern centres (0 for version 1). */
extern const U8  GUI_QR__aAlignmentStep[QR_VERSION_MAX + 1];
/* 18-bit version information, versions 7..40. */
extern const U32 GUI_QR__aVersionInfo[QR_VERSION_MAX - 6];
/* 15-bit format information by level and mask, masking pattern applied. */
extern const U16 GUI_QR__aaFormatInfo[4][8];

/* Count-field width of Mode for Version (0 counts as 1). */
int GUI_QR__GetLengthBits(int Mode, int Version);
/* Data codewords of Version at Level. */
int GUI_QR__GetDataLength(int Version, int Level);
/* Smallest version whose data capacity holds NumBytes at Level, -1 when none. */
int GUI_QR__GetMinimumVersion(int NumBytes, int Level);
/* Non-zero for digits, upper-case letters and " $%*+-./:". */
int GUI_QR__IsAlnum(U8 c);

/*---- Input (GUI_QR_Input.cpp) ----*/

/* New input record without segments; 0 when out of memory or arguments are out of range. */
GUI_HMEM GUI_QR__CreateInput(int Version, int Level);
/* Frees the record, its segments and their streams. h = 0 is ignored. */
void     GUI_QR__DeleteInput(GUI_HMEM hInput);
/* Appends a segment with a copy of Size bytes; 0 on success, -1 on an invalid segment or
   out of memory. */
int      GUI_QR__AppendSegment(QR_INPUT *pInput, int Mode, int Size, const U8 *pData);
/* Splits the zero-terminated text into segments; Hint QR_SEG_8 or QR_SEG_KANJI.
   0 on success, -1 on failure (segments appended so far stay in the record). */
int      GUI_QR__SplitString(const char *pText, QR_INPUT *pInput, int Hint);
/* Chooses the version (raising pInput->Version) and encodes the segments' streams at it.
   Returns the number of data bits, -1 on failure. */
int      GUI_QR__ConvertData(QR_INPUT *pInput);
/* Estimated bits of all segments at Version (0 counts as 1). */
int      GUI_QR__EstimateBits(const QR_INPUT *pInput, int Version);
/* Converts the input and returns its data codewords (terminator and padding included) in
   a new block of GUI_QR__GetDataLength(version, level) bytes; 0 on failure. The segments'
   streams are released. */
GUI_HMEM GUI_QR__GetByteStream(QR_INPUT *pInput);

/*---- Reed-Solomon (GUI_QR_RS.cpp) ----*/

/* Parity of NumData bytes into NumRoots bytes with a cached codec; 0 success, -1 no memory. */
int      GUI_QR__RS_Encode(const U8 *pData, int NumData, U8 *pParity, int NumRoots);
/* Interleaved data and error-correction codewords of the symbol in a new block of
   total-codeword size; 0 when out of memory. */
GUI_HMEM GUI_QR__RAW_Create(const U8 *pData, int Version, int Level);
/* Frees the codec cache. */
void     GUI_QR__RS_FreeCache(void);

/*---- Frames (GUI_QR_Frame.cpp) ----*/

/* New matrix with the function patterns of Version, copied from the frame cache (the
   frame is built on first use); 0 when out of memory. */
GUI_HMEM GUI_QR__NewFrame(int Version);
/* Frees the frame cache. */
void     GUI_QR__FreeFrames(void);

/*---- Masks (GUI_QR_Mask.cpp) ----*/

/* Writes into pDst the matrix pSrc with mask Mask (0..7) applied; pDst may be pSrc.
   Returns the number of modules whose bit 0 is 1. */
int  GUI_QR__MaskGen(int Mask, int Width, const U8 *pSrc, U8 *pDst);
/* Writes both copies of the format information of Level and Mask; returns twice the
   number of its one bits. */
int  GUI_QR__WriteFormatInformation(int Width, U8 *pFrame, int Mask, int Level);
/* Module positions of format bit i (0..14): first copy at (aXY[0], aXY[1]), second at
   (aXY[2], aXY[3]). */
void GUI_QR__FormatPositions(int Width, int i, int *aXY);
/* Pattern penalty (2x2 blocks, runs and finder-like patterns) of bit 0 of every module. */
int  GUI_QR__EvaluateSymbol(int Width, const U8 *pFrame);
/* Penalty of one line's run-length list (runs of value 1 at odd positions). */
int  GUI_QR__CalcN1N3(int NumRuns, const int *pRuns);
/* Balance penalty of a matrix with Count ones (modules plus format count). */
int  GUI_QR__CalcBalance(int Count, int Width);
/* Masks the unmasked matrix *phFrame in place or by search (QR_MASK_AUTO) and writes
   the format information. On success *phFrame is the masked matrix and 0 is returned;
   on failure -1 and *phFrame is unchanged. */
int  GUI_QR__Mask(GUI_HMEM *phFrame, int Width, int Level, int Mask);

/*---- Mask choice (GUI_QR_MaskChoice.cpp) ----*/

/* The mask (0..7) of least penalty for the unmasked matrix pFrame, the first of equals:
   the same choice as masking with each mask, writing the format information and adding
   GUI_QR__CalcBalance and GUI_QR__EvaluateSymbol. aPenalty, when not NULL, receives the
   eight penalties. Returns -1 when out of memory. */
int  GUI_QR__ChooseMask(int Width, const U8 *pFrame, int Level, int *aPenalty);

/*---- Encoder (GUI_QR_Encode.cpp) ----*/

/* Encodes the input with Mask (QR_MASK_AUTO, 0..7 forced, QR_MASK_NONE unmasked).
   Returns a QR_CODE block, 0 on failure (version above 40, level above 3, no memory,
   invalid or too much data). */
GUI_HMEM GUI_QR__EncodeMask(QR_INPUT *pInput, int Mask);
/* Frees a QR_CODE block and its matrix. */
void     GUI_QR__FreeCode(GUI_HMEM hCode);
/* Fills the matrix's data modules with the codewords, then the remainder bits. */
void     GUI_QR__PlaceCodewords(U8 *pFrame, int Width, const U8 *pWords, int NumWords);
/* Frees the per-creation caches (frames and codecs). */
void     GUI_QR__FreeCaches(void);

#ifdef __cplusplus
}
#endif

#endif /* GUI_QR_PRIVATE_H */
