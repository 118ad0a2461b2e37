/*
 * Input of the QR encoder: segmentation of the text into modes, the segments' bit
 * streams, version selection, terminator and padding.
 */
#include <string.h>

#include "GUI_QR_Private.h"

#define MODE_INDICATOR_BITS 4
// Pad codewords alternate starting from 0xEC: an even pad index gets 0xEC and an odd one gets
// 0x11.
#define PAD_WORD_0 0xEC
#define PAD_WORD_1 0x11
#define QR_MAX_CHARS 7089 /* digits in a 40-L symbol */

/*---- Bit costs ----*/

static int _BitsNum(int n) {
  // Three digits take 10 bits, a leftover single digit 4 and a leftover pair 7: n = 8 gives 10 * 2
  // + 7 = 27.
  static const U8 _aRest[3] = {0, 4, 7};
  return 10 * (n / 3) + _aRest[n % 3];
}

static int _BitsAn(int n) {
  // Pairs take 11 bits and a single last character 6: n = 5 gives 22 + 6 = 28.
  return 11 * (n / 2) + 6 * (n % 2);
}

static int _Bits8(int n) {
  return 8 * n;
}

static int _BitsKanji(int n) {
  // n counts bytes, two per 13-bit Kanji character; _CheckSegment keeps odd n out of every stored
  // segment.
  return 13 * (n / 2);
}

static int _DataBits(int Mode, int Size) {
  switch (Mode) {
  case QR_SEG_NUM: return _BitsNum(Size);
  case QR_SEG_AN:  return _BitsAn(Size);
  case QR_SEG_8:   return _Bits8(Size);
  default:          return _BitsKanji(Size);
  }
}

/* Characters (bytes for Kanji) a single segment can hold at Version. */
static int _MaxWords(int Mode, int Version) {
  // The largest count the mode's count field holds at Version, 2^bits - 1; Kanji segments are
  // sized in bytes, so their limit is doubled.
  int Words = (1 << GUI_QR__GetLengthBits(Mode, Version)) - 1;
  return (Mode == QR_SEG_KANJI) ? Words * 2 : Words;
}

/*---- Character classes ----*/

static int _IsDigit(U8 c) {
  return (c >= '0') && (c <= '9');
}

static int _IsKanji(const U8 *p) {
  unsigned Word;
  // p[1] is read only when p[0] is not the terminator, so a lone last byte never reads past the
  // text.
  if (p[0] == 0 || p[1] == 0) {
    return 0;
  }
  Word = ((unsigned)p[0] << 8) | p[1];
  // The two byte-pair ranges that Kanji mode encodes, the same test as in _CheckSegment.
  return ((Word >= 0x8140) && (Word <= 0x9FFC)) || ((Word >= 0xE040) && (Word <= 0xEBBF));
}

/* Mode that the character at p would start; -1 at the end of the text. */
static int _IdentifyMode(const U8 *p, int Hint) {
  if (*p == 0) {
    return -1;
  }
  if (_IsDigit(*p)) {
    return QR_SEG_NUM;
  }
  if (GUI_QR__IsAlnum(*p)) {
    return QR_SEG_AN;
  }
  // Kanji pairs are recognised only when Hint asks for Kanji; otherwise their bytes fall to 8-bit
  // mode.
  if ((Hint == QR_SEG_KANJI) && _IsKanji(p)) {
    return QR_SEG_KANJI;
  }
  return QR_SEG_8;
}

/*---- Segments ----*/

static int _CheckSegment(int Mode, int Size, const U8 *pData) {
  int i;
  if (Size <= 0) {
    return -1;
  }
  switch (Mode) {
  case QR_SEG_NUM:
    for (i = 0; i < Size; i++) {
      if (!_IsDigit(pData[i])) {
        return -1;
      }
    }
    return 0;
  case QR_SEG_AN:
    for (i = 0; i < Size; i++) {
      if (!GUI_QR__IsAlnum(pData[i])) {
        return -1;
      }
    }
    return 0;
  case QR_SEG_8:
    return 0;
  case QR_SEG_KANJI:
    // Each Kanji character is two bytes, so an odd size is refused; this also keeps pData[i + 1]
    // inside the data.
    if (Size & 1) {
      return -1;
    }
    for (i = 0; i < Size; i += 2) {
      unsigned Word = ((unsigned)pData[i] << 8) | pData[i + 1];
      if (!(((Word >= 0x8140) && (Word <= 0x9FFC)) || ((Word >= 0xE040) && (Word <= 0xEBBF)))) {
        return -1;
      }
    }
    return 0;
  default:
    return -1;
  }
}

static void _FreeStream(QR_BITSTREAM *pStream) {
  GUI_ALLOC_Free(pStream->hBits);
  // Reset so that a later _FreeStream or GUI_QR__DeleteInput does not free the handle again.
  pStream->hBits = 0;
  pStream->NumBits = 0;
}

GUI_HMEM GUI_QR__CreateInput(int Version, int Level) {
  GUI_HMEM  hInput;
  QR_INPUT *pInput;
  // Version 0 is accepted; GUI_QR__ConvertData treats Version as a lower bound and may raise it.
  if ((Version < 0) || (Version > QR_VERSION_MAX) || (Level < 0) || (Level > QR_LEVEL_H)) {
    return 0;
  }
  hInput = GUI_ALLOC_AllocZero(sizeof(QR_INPUT));
  if (hInput) {
    pInput = (QR_INPUT *)GUI_ALLOC_LockH(hInput);
    pInput->Version = Version;
    pInput->Level   = Level;
    GUI_ALLOC_UnlockH((void **)&pInput);
  }
  return hInput;
}

void GUI_QR__DeleteInput(GUI_HMEM hInput) {
  QR_INPUT   *pInput;
  QR_SEGMENT *pSeg;
  GUI_HMEM    hSeg, hNext;
  if (hInput == 0) {
    return;
  }
  pInput = (QR_INPUT *)GUI_ALLOC_LockH(hInput);
  hSeg   = pInput->hFirst;
  GUI_ALLOC_UnlockH((void **)&pInput);
  while (hSeg) {
    pSeg  = (QR_SEGMENT *)GUI_ALLOC_LockH(hSeg);
    hNext = pSeg->hNext;
    GUI_ALLOC_Free(pSeg->hData);
    GUI_ALLOC_Free(pSeg->Stream.hBits);
    GUI_ALLOC_UnlockH((void **)&pSeg);
    GUI_ALLOC_Free(hSeg);
    hSeg = hNext;
  }
  GUI_ALLOC_Free(hInput);
}

int GUI_QR__AppendSegment(QR_INPUT *pInput, int Mode, int Size, const U8 *pData) {
  GUI_HMEM    hSeg, hData;
  QR_SEGMENT *pSeg;
  void       *p;
  // Checked before any allocation, so a refused segment leaves the list as it was.
  if (_CheckSegment(Mode, Size, pData)) {
    return -1;
  }
  hSeg = GUI_ALLOC_AllocZero(sizeof(QR_SEGMENT));
  if (hSeg == 0) {
    return -1;
  }
  hData = GUI_ALLOC_AllocNoInit(Size);
  if (hData == 0) {
    GUI_ALLOC_Free(hSeg);
    return -1;
  }
  p = GUI_ALLOC_LockH(hData);
  memcpy(p, pData, (size_t)Size);
  GUI_ALLOC_UnlockH(&p);
  pSeg = (QR_SEGMENT *)GUI_ALLOC_LockH(hSeg);
  pSeg->Mode  = Mode;
  pSeg->Size  = Size;
  pSeg->hData = hData;
  GUI_ALLOC_UnlockH((void **)&pSeg);
  // Appended at the tail through hLast to keep the text's order; the first segment also becomes
  // hFirst.
  if (pInput->hLast) {
    pSeg = (QR_SEGMENT *)GUI_ALLOC_LockH(pInput->hLast);
    pSeg->hNext = hSeg;
    GUI_ALLOC_UnlockH((void **)&pSeg);
  } else {
    pInput->hFirst = hSeg;
  }
  pInput->hLast = hSeg;
  return 0;
}

/*---- Segmentation ----
   Each eater takes one segment from the start of the text and returns its length, or -1.
   The costs compare the bits of switching modes against staying in the current one. */

static int _Eat8(const U8 *pText, QR_INPUT *pInput, int Hint);
static int _EatAn(const U8 *pText, QR_INPUT *pInput, int Hint);

static int _Append(QR_INPUT *pInput, int Mode, int Run, const U8 *pText) {
  return (GUI_QR__AppendSegment(pInput, Mode, Run, pText) < 0) ? -1 : Run;
}

static int _EatNum(const U8 *pText, QR_INPUT *pInput, int Hint) {
  int Ln = GUI_QR__GetLengthBits(QR_SEG_NUM, pInput->Version);
  const U8 *p = pText;
  int Run, Mode;
  while (_IsDigit(*p)) {
    p++;
  }
  Run  = (int)(p - pText);
  Mode = _IdentifyMode(p, Hint);
  if (Mode == QR_SEG_8) {
    // Splitting costs the numeric segment with its header plus the next byte, while not splitting
    // costs Run + 1 bytes. With a 10-bit count field, Run = 2 gives 29 against 24 and goes to
    // 8-bit mode, while Run = 3 gives 32 against 32 and stays numeric.
    if (_BitsNum(Run) + MODE_INDICATOR_BITS + Ln + _Bits8(1) - _Bits8(Run + 1) > 0) {
      return _Eat8(pText, pInput, Hint);
    }
  }
  if (Mode == QR_SEG_AN) {
    // The same test against alphanumeric mode: with a 10-bit count field, Run = 6 gives 40 - 39 =
    // 1 and joins the alphanumeric segment, while Run = 7 gives 44 - 44 = 0 and stays numeric.
    if (_BitsNum(Run) + MODE_INDICATOR_BITS + Ln + _BitsAn(1) - _BitsAn(Run + 1) > 0) {
      return _EatAn(pText, pInput, Hint);
    }
  }
  return _Append(pInput, QR_SEG_NUM, Run, pText);
}

static int _EatAn(const U8 *pText, QR_INPUT *pInput, int Hint) {
  int La = GUI_QR__GetLengthBits(QR_SEG_AN,  pInput->Version);
  int Ln = GUI_QR__GetLengthBits(QR_SEG_NUM, pInput->Version);
  const U8 *p = pText;
  const U8 *q;
  int Run;
  while (GUI_QR__IsAlnum(*p)) {
    // At a digit run, the prefix in alphanumeric mode plus a numeric segment with its header is
    // weighed against keeping the run here; with a 10-bit count field, a prefix of 1 and 9 digits
    // give 6 + 30 + 14 = 50 against 55, so the segment ends before the digits.
    if (_IsDigit(*p)) {
      q = p;
      while (_IsDigit(*q)) {
        q++;
      }
      if (_BitsAn((int)(p - pText)) + _BitsNum((int)(q - p)) + MODE_INDICATOR_BITS + Ln
          - _BitsAn((int)(q - pText)) < 0) {
        break;
      }
      p = q;
    } else {
      p++;
    }
  }
  Run = (int)(p - pText);
  // Only a following 8-bit character is weighed; with a 9-bit count field a run of 1 costs 6 + 4 +
  // 9 + 8 = 27 against 16 as bytes, so it joins an 8-bit segment.
  if (*p && !GUI_QR__IsAlnum(*p)) {
    if (_BitsAn(Run) + MODE_INDICATOR_BITS + La + _Bits8(1) - _Bits8(Run + 1) > 0) {
      return _Eat8(pText, pInput, Hint);
    }
  }
  return _Append(pInput, QR_SEG_AN, Run, pText);
}

static int _EatKanji(const U8 *pText, QR_INPUT *pInput, int Hint) {
  const U8 *p = pText;
  // _IsKanji needs both bytes nonzero, so stepping by two never skips the terminator.
  while (_IdentifyMode(p, Hint) == QR_SEG_KANJI) {
    p += 2;
  }
  return _Append(pInput, QR_SEG_KANJI, (int)(p - pText), pText);
}

static int _Eat8(const U8 *pText, QR_INPUT *pInput, int Hint) {
  int La = GUI_QR__GetLengthBits(QR_SEG_AN,  pInput->Version);
  int Ln = GUI_QR__GetLengthBits(QR_SEG_NUM, pInput->Version);
  // The first character always goes into the segment, so each call consumes at least one byte.
  const U8 *p = pText + 1;
  const U8 *q;
  int Mode;
  while (*p) {
    Mode = _IdentifyMode(p, Hint);
    if (Mode == QR_SEG_KANJI) {
      break;
    }
    if (Mode == QR_SEG_NUM) {
      q = p;
      while (_IsDigit(*q)) {
        q++;
      }
      // A digit run is split off when its numeric segment with header costs fewer bits than the
      // same digits as bytes: with a 10-bit count field, 1 byte then 4 digits give 36 against 40,
      // while 3 digits give 32 against 32 and stay as bytes.
      if (_Bits8((int)(p - pText)) + _BitsNum((int)(q - p)) + MODE_INDICATOR_BITS + Ln
          - _Bits8((int)(q - pText)) < 0) {
        break;
      }
      p = q;
    } else if (Mode == QR_SEG_AN) {
      q = p;
      while (GUI_QR__IsAlnum(*q)) {
        q++;
      }
      // Alphanumeric runs are weighed the same way, using the alphanumeric count field.
      if (_Bits8((int)(p - pText)) + _BitsAn((int)(q - p)) + MODE_INDICATOR_BITS + La
          - _Bits8((int)(q - pText)) < 0) {
        break;
      }
      p = q;
    } else {
      p++;
    }
  }
  return _Append(pInput, QR_SEG_8, (int)(p - pText), pText);
}

static int _SplitString(const U8 *pText, QR_INPUT *pInput, int Hint) {
  int Run;
  while (*pText) {
    switch (_IdentifyMode(pText, Hint)) {
    case QR_SEG_NUM:   Run = _EatNum(pText, pInput, Hint);   break;
    case QR_SEG_AN:    Run = _EatAn(pText, pInput, Hint);    break;
    case QR_SEG_KANJI: Run = _EatKanji(pText, pInput, Hint); break;
    default:            Run = _Eat8(pText, pInput, Hint);     break;
    }
    // A run of 0 or less means an eater failed or made no progress; segments appended so far stay
    // in the list.
    if (Run <= 0) {
      return -1;
    }
    pText += Run;
  }
  return 0;
}

int GUI_QR__SplitString(const char *pText, QR_INPUT *pInput, int Hint) {
  int Len;
  if ((pText == NULL) || (*pText == 0)) {
    return -1;
  }
  /* No symbol holds more characters than 40-L holds digits: longer texts fail here
     before any copy is made. */
  for (Len = 0; pText[Len]; Len++) {
    if (Len == QR_MAX_CHARS) {
      return -1;
    }
  }
  return _SplitString((const U8 *)pText, pInput, Hint);
}

/*---- Size estimate ----*/

static int _EstimateSegmentBits(const QR_SEGMENT *pSeg, int Version) {
  int Bits, LengthBits, Size, Chunks;
  switch (pSeg->Mode) {
  case QR_SEG_STRUCTURE:
    return 20;
  case QR_SEG_ECI: {
    const U8 *pData = (const U8 *)GUI_ALLOC_LockH(pSeg->hData);
    U32 Value = 0;
    int i;
    // Uses up to the first four bytes, the first one lowest; 12, 20 and 28 bits are the indicator
    // plus an 8, 16 or 24-bit designator.
    for (i = (pSeg->Size < 4) ? pSeg->Size : 4; i > 0; i--) {
      Value = (Value << 8) | pData[i - 1];
    }
    GUI_ALLOC_UnlockH((void **)&pData);
    return (Value < 128) ? 12 : (Value < 16384) ? 20 : 28;
  }
  case QR_SEG_FNC1FIRST:
    return MODE_INDICATOR_BITS;
  case QR_SEG_FNC1SECOND:
    return MODE_INDICATOR_BITS + 8;
  default:
    break;
  }
  Bits       = _DataBits(pSeg->Mode, pSeg->Size);
  // Version 0 is costed with version 1's count fields.
  LengthBits = GUI_QR__GetLengthBits(pSeg->Mode, (Version == 0) ? 1 : Version);
  Size       = (pSeg->Mode == QR_SEG_KANJI) ? pSeg->Size / 2 : pSeg->Size;
  // Size divided by 2^LengthBits and rounded up gives the number of headers counted: 300
  // characters with 8 length bits count 2.
  Chunks     = (Size + (1 << LengthBits) - 1) >> LengthBits;
  return Bits + Chunks * (MODE_INDICATOR_BITS + LengthBits);
}

int GUI_QR__EstimateBits(const QR_INPUT *pInput, int Version) {
  GUI_HMEM    hSeg = pInput->hFirst;
  QR_SEGMENT *pSeg;
  int         Bits = 0;
  while (hSeg) {
    pSeg  = (QR_SEGMENT *)GUI_ALLOC_LockH(hSeg);
    Bits += _EstimateSegmentBits(pSeg, Version);
    hSeg  = pSeg->hNext;
    GUI_ALLOC_UnlockH((void **)&pSeg);
  }
  return Bits;
}

/* The estimate at a small version counts the short count fields of that version, so it
   may exceed every capacity although the text fits version 40: the largest version is
   then estimated again, and the encoding at it decides. */
static int _EstimateVersion(const QR_INPUT *pInput) {
  // Starts at version 0 and estimates again at each version found, since wider count fields can
  // need more bits, until the version stops growing; a failed lookup takes the largest version,
  // and the loop ends once that repeats.
  int Version = 0;
  int Prev;
  do {
    Prev    = Version;
    Version = GUI_QR__GetMinimumVersion((GUI_QR__EstimateBits(pInput, Prev) + 7) / 8,
                                        pInput->Level);
    if (Version < 0) {
      Version = QR_VERSION_MAX;
    }
  } while (Version > Prev);
  return Version;
}

/*---- Bit streams ----*/

static U8 *_AppendNum(U8 *p, int NumBits, unsigned Value) {
  while (NumBits--) {
    *p++ = (U8)((Value >> NumBits) & 1);
  }
  return p;
}

/* Bits of a segment at Version, long segments cut at the count field's maximum. */
static int _SegmentBits(int Mode, int Size, int Version) {
  // Exact size with one header per chunk of at most MaxWords, used to allocate the stream before
  // encoding.
  int LengthBits = GUI_QR__GetLengthBits(Mode, Version);
  int MaxWords   = _MaxWords(Mode, Version);
  int Bits       = 0;
  while (Size > MaxWords) {
    Bits += MODE_INDICATOR_BITS + LengthBits + _DataBits(Mode, MaxWords);
    Size -= MaxWords;
  }
  return Bits + MODE_INDICATOR_BITS + LengthBits + _DataBits(Mode, Size);
}

static U8 *_EncodeChunk(U8 *p, int Mode, int Size, const U8 *pData, int LengthBits) {
  static const U8 _aIndicator[4] = {0x1, 0x2, 0x4, 0x8};
  int i;
  p = _AppendNum(p, MODE_INDICATOR_BITS, _aIndicator[Mode]);
  p = _AppendNum(p, LengthBits, (unsigned)((Mode == QR_SEG_KANJI) ? Size / 2 : Size));
  switch (Mode) {
  case QR_SEG_NUM:
    // Three digits per 10-bit value, a leftover pair in 7 bits and a single digit in 4: 12345
    // gives 123 in 10 bits and 45 in 7.
    for (i = 0; i + 3 <= Size; i += 3) {
      p = _AppendNum(p, 10, (unsigned)((pData[i] - '0') * 100 + (pData[i + 1] - '0') * 10
                                       + (pData[i + 2] - '0')));
    }
    if (Size - i == 2) {
      p = _AppendNum(p, 7, (unsigned)((pData[i] - '0') * 10 + (pData[i + 1] - '0')));
    } else if (Size - i == 1) {
      p = _AppendNum(p, 4, (unsigned)(pData[i] - '0'));
    }
    break;
  case QR_SEG_AN:
    for (i = 0; i + 2 <= Size; i += 2) {
      // A pair is first * 45 + second over GUI_QR__aAN_Table values; 10 and 12, for example, give
      // 462.
      p = _AppendNum(p, 11, (unsigned)(GUI_QR__aAN_Table[pData[i]] * 45
                                       + GUI_QR__aAN_Table[pData[i + 1]]));
    }
    if (i < Size) {
      p = _AppendNum(p, 6, (unsigned)GUI_QR__aAN_Table[pData[i]]);
    }
    break;
  case QR_SEG_8:
    for (i = 0; i < Size; i++) {
      p = _AppendNum(p, 8, pData[i]);
    }
    break;
  default:
    for (i = 0; i < Size; i += 2) {
      unsigned Word = ((unsigned)pData[i] << 8) | pData[i + 1];
      // Subtracting 0x8140 or 0xC140 by range and folding the high byte by 0xC0 gives a 13-bit
      // value: 0x935F becomes 0x121F, then 18 * 192 + 31 = 3487.
      Word -= (Word <= 0x9FFC) ? 0x8140 : 0xC140;
      p = _AppendNum(p, 13, (Word >> 8) * 0xC0 + (Word & 0xFF));
    }
    break;
  }
  return p;
}

/* Replaces the segment's stream by its encoding at Version. Returns its bits, -1. */
static int _EncodeSegment(QR_SEGMENT *pSeg, int Version) {
  int LengthBits = GUI_QR__GetLengthBits(pSeg->Mode, Version);
  int MaxWords   = _MaxWords(pSeg->Mode, Version);
  int NumBits    = _SegmentBits(pSeg->Mode, pSeg->Size, Version);
  int Size       = pSeg->Size;
  const U8 *pData;
  U8 *pBits, *p;
  // The old stream is freed first so that encoding again at a higher version does not leak; after
  // a failed allocation the stream stays empty.
  _FreeStream(&pSeg->Stream);
  pSeg->Stream.hBits = GUI_ALLOC_AllocNoInit(NumBits);
  if (pSeg->Stream.hBits == 0) {
    return -1;
  }
  pSeg->Stream.NumBits = NumBits;
  pBits = (U8 *)GUI_ALLOC_LockH(pSeg->Stream.hBits);
  pData = (const U8 *)GUI_ALLOC_LockH(pSeg->hData);
  p = pBits;
  // Each chunk takes MaxWords data bytes; for Kanji MaxWords is even, so a chunk never splits a
  // character.
  while (Size > MaxWords) {
    p = _EncodeChunk(p, pSeg->Mode, MaxWords, pData, LengthBits);
    pData += MaxWords;
    Size  -= MaxWords;
  }
  _EncodeChunk(p, pSeg->Mode, Size, pData, LengthBits);
  GUI_ALLOC_UnlockH((void **)&pData);
  GUI_ALLOC_UnlockH((void **)&pBits);
  return NumBits;
}

static int _CreateBitStream(QR_INPUT *pInput) {
  GUI_HMEM    hSeg = pInput->hFirst;
  QR_SEGMENT *pSeg;
  int         Bits, Total = 0;
  while (hSeg) {
    pSeg = (QR_SEGMENT *)GUI_ALLOC_LockH(hSeg);
    Bits = _EncodeSegment(pSeg, pInput->Version);
    hSeg = pSeg->hNext;
    GUI_ALLOC_UnlockH((void **)&pSeg);
    if (Bits < 0) {
      return -1;
    }
    Total += Bits;
  }
  return Total;
}

/*---- Version selection ----*/

int GUI_QR__ConvertData(QR_INPUT *pInput) {
  int Version, Bits;
  if (pInput->hFirst == 0) {
    return -1;
  }
  // The estimate only raises the requested version and never lowers it.
  Version = _EstimateVersion(pInput);
  if (Version > pInput->Version) {
    pInput->Version = Version;
  }
  for (;;) {
    // Encodes at the current version, then moves to the smallest version that holds the real bits;
    // since that can widen count fields, it encodes again until the version holds.
    Bits = _CreateBitStream(pInput);
    if (Bits < 0) {
      return -1;
    }
    Version = GUI_QR__GetMinimumVersion((Bits + 7) / 8, pInput->Level);
    if (Version < 0) {
      return -1;
    }
    if (Version <= pInput->Version) {
      return Bits;
    }
    pInput->Version = Version;
  }
}

/*---- Data codewords ----*/

/* Terminator, zero bits to the byte boundary and alternating pad codewords. */
static void _AppendPadding(U8 *p, int NumBits, int MaxBits) {
  int Room = MaxBits - NumBits;
  int Words, i;
  // With 4 or fewer free bits they are all zero, so the terminator is either cut short or exact.
  if (Room < 5) {
    memset(p, 0, (size_t)Room);
    return;
  }
  // Otherwise the 4-bit terminator and zeros fill to a byte boundary, and pad codewords fill the
  // rest: 150 bits in 208 give 20 codewords, 10 zero bits and 6 pads.
  Words = (NumBits + 4 + 7) / 8;
  memset(p, 0, (size_t)(Words * 8 - NumBits));
  p += Words * 8 - NumBits;
  for (i = 0; i < MaxBits / 8 - Words; i++) {
    p = _AppendNum(p, 8, (i & 1) ? PAD_WORD_1 : PAD_WORD_0);
  }
}

GUI_HMEM GUI_QR__GetByteStream(QR_INPUT *pInput) {
  GUI_HMEM    hStream, hBytes, hSeg;
  QR_SEGMENT *pSeg;
  U8         *pStream, *p, *pBytes;
  const U8   *pBits;
  int         NumBits, MaxWords, i, j;
  NumBits = GUI_QR__ConvertData(pInput);
  if (NumBits < 0) {
    return 0;
  }
  MaxWords = GUI_QR__GetDataLength(pInput->Version, pInput->Level);
  if (NumBits > MaxWords * 8) {
    return 0;
  }
  hStream = GUI_ALLOC_AllocNoInit(MaxWords * 8);
  if (hStream == 0) {
    return 0;
  }
  /* Join the segments' streams, releasing each as soon as it is copied. */
  pStream = (U8 *)GUI_ALLOC_LockH(hStream);
  p = pStream;
  for (hSeg = pInput->hFirst; hSeg; ) {
    pSeg  = (QR_SEGMENT *)GUI_ALLOC_LockH(hSeg);
    pBits = (const U8 *)GUI_ALLOC_LockH(pSeg->Stream.hBits);
    memcpy(p, pBits, (size_t)pSeg->Stream.NumBits);
    p += pSeg->Stream.NumBits;
    GUI_ALLOC_UnlockH((void **)&pBits);
    // Each segment's stream is released once copied; a later call encodes again through
    // GUI_QR__ConvertData.
    _FreeStream(&pSeg->Stream);
    hSeg = pSeg->hNext;
    GUI_ALLOC_UnlockH((void **)&pSeg);
  }
  _AppendPadding(p, NumBits, MaxWords * 8);
  hBytes = GUI_ALLOC_AllocNoInit(MaxWords);
  if (hBytes) {
    pBytes = (U8 *)GUI_ALLOC_LockH(hBytes);
    for (i = 0, p = pStream; i < MaxWords; i++) {
      unsigned Byte = 0;
      for (j = 0; j < 8; j++) {
        Byte = (Byte << 1) | *p++;
      }
      pBytes[i] = (U8)Byte;
    }
    GUI_ALLOC_UnlockH((void **)&pBytes);
  }
  GUI_ALLOC_UnlockH((void **)&pStream);
  GUI_ALLOC_Free(hStream);
  return hBytes;
}
