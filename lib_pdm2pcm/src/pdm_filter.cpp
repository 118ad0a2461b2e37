/*
 * PDM to PCM decimation: sinc^3 by 8 through a byte table, sinc^3 by N = D / 8 in running
 * partial sums, DC removal, optional high-pass, gain and saturation.
 */
#include "pdm_filter.h"

#include <math.h>
#include <stdint.h>

/*---- Shared table ----*/

/* Entry b packs, for the 24-tap kernel h = (1 + z + ... + z^7)^3 padded with zeros,
 * bits 20-29: sum b_k h[7-k], bits 10-19: sum b_k h[15-k], bits 0-9: sum b_k h[23-k]. */
uint32_t T_0_1_2[256] = {  /* C linkage from the header */
  0x00000000, 0x01C09000, 0x0150A801, 0x03113801, 0x00F0B803, 0x02B14803,
  0x02416004, 0x0401F004, 0x00A0C006, 0x02615006, 0x01F16807, 0x03B1F807,
  0x01917809, 0x03520809, 0x02E2200A, 0x04A2B00A, 0x0060C00A, 0x0221500A,
  0x01B1680B, 0x0371F80B, 0x0151780D, 0x0312080D, 0x02A2200E, 0x0462B00E,
  0x01018010, 0x02C21010, 0x02522811, 0x0412B811, 0x01F23813, 0x03B2C813,
  0x0342E014, 0x05037014, 0x0030B80F, 0x01F1480F, 0x01816010, 0x0341F010,
  0x01217012, 0x02E20012, 0x02721813, 0x0432A813, 0x00D17815, 0x02920815,
  0x02222016, 0x03E2B016, 0x01C23018, 0x0382C018, 0x0312D819, 0x04D36819,
  0x00917819, 0x02520819, 0x01E2201A, 0x03A2B01A, 0x0182301C, 0x0342C01C,
  0x02D2D81D, 0x0493681D, 0x0132381F, 0x02F2C81F, 0x0282E020, 0x04437020,
  0x0222F022, 0x03E38022, 0x03739823, 0x05342823, 0x0010A815, 0x01D13815,
  0x01615016, 0x0321E016, 0x01016018, 0x02C1F018, 0x02520819, 0x04129819,
  0x00B1681B, 0x0271F81B, 0x0202101C, 0x03C2A01C, 0x01A2201E, 0x0362B01E,
  0x02F2C81F, 0x04B3581F, 0x0071681F, 0x0231F81F, 0x01C21020, 0x0382A020,
  0x01622022, 0x0322B022, 0x02B2C823, 0x04735823, 0x01122825, 0x02D2B825,
  0x0262D026, 0x04236026, 0x0202E028, 0x03C37028, 0x03538829, 0x05141829,
  0x00416024, 0x0201F024, 0x01920825, 0x03529825, 0x01321827, 0x02F2A827,
  0x0282C028, 0x04435028, 0x00E2202A, 0x02A2B02A, 0x0232C82B, 0x03F3582B,
  0x01D2D82D, 0x0393682D, 0x0323802E, 0x04E4102E, 0x00A2202E, 0x0262B02E,
  0x01F2C82F, 0x03B3582F, 0x0192D831, 0x03536831, 0x02E38032, 0x04A41032,
  0x0142E034, 0x03037034, 0x02938835, 0x04541835, 0x02339837, 0x03F42837,
  0x03844038, 0x0544D038, 0x0000901C, 0x01C1201C, 0x0151381D, 0x0311C81D,
  0x00F1481F, 0x02B1D81F, 0x0241F020, 0x04028020, 0x00A15022, 0x0261E022,
  0x01F1F823, 0x03B28823, 0x01920825, 0x03529825, 0x02E2B026, 0x04A34026,
  0x00615026, 0x0221E026, 0x01B1F827, 0x03728827, 0x01520829, 0x03129829,
  0x02A2B02A, 0x0463402A, 0x0102102C, 0x02C2A02C, 0x0252B82D, 0x0413482D,
  0x01F2C82F, 0x03B3582F, 0x03437030, 0x05040030, 0x0031482B, 0x01F1D82B,
  0x0181F02C, 0x0342802C, 0x0122002E, 0x02E2902E, 0x0272A82F, 0x0433382F,
  0x00D20831, 0x02929831, 0x0222B032, 0x03E34032, 0x01C2C034, 0x03835034,
  0x03136835, 0x04D3F835, 0x00920835, 0x02529835, 0x01E2B036, 0x03A34036,
  0x0182C038, 0x03435038, 0x02D36839, 0x0493F839, 0x0132C83B, 0x02F3583B,
  0x0283703C, 0x0444003C, 0x0223803E, 0x03E4103E, 0x0374283F, 0x0534B83F,
  0x00113831, 0x01D1C831, 0x0161E032, 0x03227032, 0x0101F034, 0x02C28034,
  0x02529835, 0x04132835, 0x00B1F837, 0x02728837, 0x0202A038, 0x03C33038,
  0x01A2B03A, 0x0363403A, 0x02F3583B, 0x04B3E83B, 0x0071F83B, 0x0232883B,
  0x01C2A03C, 0x0383303C, 0x0162B03E, 0x0323403E, 0x02B3583F, 0x0473E83F,
  0x0112B841, 0x02D34841, 0x02636042, 0x0423F042, 0x02037044, 0x03C40044,
  0x03541845, 0x0514A845, 0x0041F040, 0x02028040, 0x01929841, 0x03532841,
  0x0132A843, 0x02F33843, 0x02835044, 0x0443E044, 0x00E2B046, 0x02A34046,
  0x02335847, 0x03F3E847, 0x01D36849, 0x0393F849, 0x0324104A, 0x04E4A04A,
  0x00A2B04A, 0x0263404A, 0x01F3584B, 0x03B3E84B, 0x0193684D, 0x0353F84D,
  0x02E4104E, 0x04A4A04E, 0x01437050, 0x03040050, 0x02941851, 0x0454A851,
  0x02342853, 0x03F4B853, 0x0384D054, 0x05456054,
};
uint8_t LT_Initialization = 0;

/*---- Handler state ----*/

namespace {

/* Lives in the handler's aInternal words; all fields are 32-bit so it aliases them. */
struct PDM__STATE {
  int32_t  z0, z1;        /* stage-2 partial sums for the next two outputs */
  int32_t  HpY, HpX;      /* high-pass previous output and input */
  uint32_t Carry;         /* stage-1 pending partial sums of the last two bytes */
  uint32_t HpCoeff;
  uint32_t DecCode;
  uint32_t OutCount;
  int32_t  GainDb;
  uint32_t InCh, OutCh;
  uint32_t Volume;
  uint32_t Status;
  uint32_t Routine;       /* index into _apRoutine */
};
static_assert(sizeof(PDM__STATE) <= sizeof(((PDM_FILTER_HANDLER *)0)->aInternal),
              "state must fit the handler's internal area");

inline PDM__STATE * _State(PDM_FILTER_HANDLER * p) {
  return reinterpret_cast<PDM__STATE *>(p->aInternal);
}

/* Stage-2 weights over the last 3N first-stage values, oldest first: the coefficients of
 * (1 + z + ... + z^(N-1))^3 with a zero at each end; for N = 2 the four taps 1 3 3 1 end
 * at the newest value. */
template <unsigned N>
struct _Weights {
  int32_t w[3 * N];
  constexpr _Weights() : w() {
    unsigned Offset = (N == 2) ? 2 : 1;
    for (unsigned i = 0; i < N; i++)
      for (unsigned j = 0; j < N; j++)
        for (unsigned k = 0; k < N; k++) w[Offset + i + j + k] += 1;
  }
};

template <unsigned N> struct _Family;
template <> struct _Family<2>  { static constexpr unsigned Shift = 16; };
template <> struct _Family<3>  { static constexpr unsigned Shift = 14; };
template <> struct _Family<4>  { static constexpr unsigned Shift = 13; };
template <> struct _Family<6>  { static constexpr unsigned Shift = 11; };
template <> struct _Family<8>  { static constexpr unsigned Shift = 10; };
template <> struct _Family<10> { static constexpr unsigned Shift = 9; };
template <> struct _Family<16> { static constexpr unsigned Shift = 7; };

inline int16_t _Sat16(int64_t v) {
  if (v > 32767)  return 32767;
  if (v < -32768) return -32768;
  return (int16_t)v;
}

/*
 * One decimation routine. kFast: one input and one output channel, swapped endianness and
 * the high-pass on, all fixed at compile time; otherwise every setting is read from the state.
 */
template <unsigned N, bool kFast>
void _Decimate(const uint8_t * pIn, int16_t * pOut, PDM__STATE * s) {
  static constexpr _Weights<N> W{};
  const uint32_t Count = s->OutCount;
  const bool Hp = kFast || (s->Status & PDM_FILTER_STATUS_HIGH_PASS);
  const uint32_t InStride = kFast ? 1 : s->InCh;
  const uint32_t Swap = (kFast || (InStride == 1 && (s->Status & PDM_FILTER_STATUS_SWAPPED))) ? 1u : 0u;
  const uint32_t OutStride = kFast ? 1 : s->OutCh;
  const int32_t Dc = 256 * (int32_t)(N * N * N);
  const int64_t Volume = s->Volume;
  const uint32_t HpCoeff = s->HpCoeff;
  uint32_t Carry = s->Carry;
  int32_t z0 = s->z0, z1 = s->z1, HpY = s->HpY, HpX = s->HpX;
  /* Swapped words pair bytes by their memory address, so a call may start in the middle of
   * a word (after a call that consumed an odd number of bytes) and the pairing goes on. */
  const uint32_t Odd = Swap & (uint32_t)(uintptr_t)pIn;
  pIn -= Odd;
  uint32_t j = Odd;                     /* byte index from the word-aligned start */
  for (uint32_t n = 0; n < Count; n++) {
    int32_t Now = 0, Next = 0, After = 0;
    for (unsigned i = 0; i < N; i++, j++) {
      uint8_t Byte = (InStride == 1) ? pIn[j ^ Swap] : pIn[j * InStride];
      Carry = T_0_1_2[Byte] + (Carry >> 10);
      int32_t v = (int32_t)(Carry & 0x3FFu);
      Now   += W.w[2 * N + i] * v;
      Next  += W.w[N + i] * v;
      After += W.w[i] * v;
    }
    int32_t x = z0 + Now - Dc;
    z0 = z1 + Next;
    z1 = After;
    int32_t y = x;
    if (Hp) {
      int32_t u = (int32_t)((uint32_t)x + (uint32_t)HpY - (uint32_t)HpX);
      int64_t p = (int64_t)HpCoeff * u + ((int64_t)1 << 31);
      HpY = (int32_t)((uint32_t)(int32_t)(p >> 32) * 2u);
      HpX = x;
      y = HpY;
    }
    int32_t Scaled = (int32_t)((uint32_t)y << _Family<N>::Shift);
    int64_t p = Volume * Scaled;
    pOut[n * OutStride] = _Sat16(((p + ((int64_t)1 << 31)) >> 32) >> 2);
  }
  s->Carry = Carry;
  s->z0 = z0; s->z1 = z1; s->HpY = HpY; s->HpX = HpX;
}

typedef void (*_ROUTINE)(const uint8_t *, int16_t *, PDM__STATE *);

void D16_GENERIC(const uint8_t * i, int16_t * o, PDM__STATE * s)           { _Decimate<2, false>(i, o, s); }
void D16_1CH_HTONS_VOL_HP(const uint8_t * i, int16_t * o, PDM__STATE * s)  { _Decimate<2, true>(i, o, s); }
void D24_GENERIC(const uint8_t * i, int16_t * o, PDM__STATE * s)           { _Decimate<3, false>(i, o, s); }
void D24_1CH_HTONS_VOL_HP(const uint8_t * i, int16_t * o, PDM__STATE * s)  { _Decimate<3, true>(i, o, s); }
void D32_GENERIC(const uint8_t * i, int16_t * o, PDM__STATE * s)           { _Decimate<4, false>(i, o, s); }
void D32_1CH_HTONS_VOL_HP(const uint8_t * i, int16_t * o, PDM__STATE * s)  { _Decimate<4, true>(i, o, s); }
void D48_GENERIC(const uint8_t * i, int16_t * o, PDM__STATE * s)           { _Decimate<6, false>(i, o, s); }
void D48_1CH_HTONS_VOL_HP(const uint8_t * i, int16_t * o, PDM__STATE * s)  { _Decimate<6, true>(i, o, s); }
void D64_GENERIC(const uint8_t * i, int16_t * o, PDM__STATE * s)           { _Decimate<8, false>(i, o, s); }
void D64_1CH_HTONS_VOL_HP(const uint8_t * i, int16_t * o, PDM__STATE * s)  { _Decimate<8, true>(i, o, s); }
void D80_GENERIC(const uint8_t * i, int16_t * o, PDM__STATE * s)           { _Decimate<10, false>(i, o, s); }
void D80_1CH_HTONS_VOL_HP(const uint8_t * i, int16_t * o, PDM__STATE * s)  { _Decimate<10, true>(i, o, s); }
void D128_GENERIC(const uint8_t * i, int16_t * o, PDM__STATE * s)          { _Decimate<16, false>(i, o, s); }
void D128_1CH_HTONS_VOL_HP(const uint8_t * i, int16_t * o, PDM__STATE * s) { _Decimate<16, true>(i, o, s); }

/* Indexed by decimation code (1..7); [code][1] is the fast path. */
const _ROUTINE _apRoutine[8][2] = {
  {nullptr, nullptr},
  {D48_GENERIC, D48_1CH_HTONS_VOL_HP},
  {D64_GENERIC, D64_1CH_HTONS_VOL_HP},
  {D80_GENERIC, D80_1CH_HTONS_VOL_HP},
  {D128_GENERIC, D128_1CH_HTONS_VOL_HP},
  {D16_GENERIC, D16_1CH_HTONS_VOL_HP},
  {D24_GENERIC, D24_1CH_HTONS_VOL_HP},
  {D32_GENERIC, D32_1CH_HTONS_VOL_HP},
};

/* Per decimation code: headroom shift a and (64 / D)^3 as single-precision values. */
const uint8_t _aShift[8] = {0, 11, 10, 9, 7, 16, 14, 13};
const float   _aCube[8]  = {0.0f, 2.3703704f, 1.0f, 0.512f, 0.125f, 64.0f, 18.962963f, 8.0f};

const uint32_t _FAST_FLAGS = PDM_FILTER_STATUS_HIGH_PASS | PDM_FILTER_STATUS_SWAPPED |
                             PDM_FILTER_STATUS_ONE_CHANNEL;

}  // namespace

/*---- Public API ----*/

extern "C" uint32_t PDM_Filter_Init(PDM_FILTER_HANDLER * pHandler) {
  PDM__STATE * s = _State(pHandler);
  for (unsigned i = 0; i < 16; i++) {
    pHandler->aInternal[i] = 0;
  }
  s->InCh = pHandler->InChannels;
  s->OutCh = pHandler->OutChannels;
  uint32_t Err = 0;
  if (pHandler->BitOrder == PDM_FILTER_BIT_ORDER_LSB || pHandler->BitOrder == PDM_FILTER_BIT_ORDER_MSB) {
    uint8_t Want = (pHandler->BitOrder == PDM_FILTER_BIT_ORDER_LSB) ? 1 : 0;
    if (LT_Initialization != Want) {
      /* The kernel is symmetric, so swapping the outer fields gives the table of the
       * bit-reversed byte. */
      for (unsigned i = 0; i < 256; i++) {
        uint32_t v = T_0_1_2[i];
        T_0_1_2[i] = (v & 0x000FFC00u) | ((v & 0x3FFu) << 20) | ((v >> 20) & 0x3FFu);
      }
      LT_Initialization = Want;
    }
  } else {
    Err |= PDM_FILTER_BIT_ORDER_ERROR;
  }
  if (pHandler->Endianness == PDM_FILTER_ENDIAN_SWAPPED) {
    s->Status |= PDM_FILTER_STATUS_SWAPPED;
  } else if (pHandler->Endianness != PDM_FILTER_ENDIAN_BYTES) {
    Err |= PDM_FILTER_ENDIANNESS_ERROR;
  }
  if (pHandler->InChannels == 1 && pHandler->OutChannels == 1) {
    s->Status |= PDM_FILTER_STATUS_ONE_CHANNEL;
  }
  if (pHandler->HighPassCoeff != 0) {
    s->Status |= PDM_FILTER_STATUS_HIGH_PASS;
    s->HpCoeff = pHandler->HighPassCoeff;
  }
  s->GainDb = 0;
  if (Err == 0) {
    s->Status |= PDM_FILTER_STATUS_INITIALISED;
  }
  return Err;
}

extern "C" uint32_t PDM_Filter_setConfig(PDM_FILTER_HANDLER * pHandler, PDM_FILTER_CONFIG * pConfig) {
  PDM__STATE * s = _State(pHandler);
  uint32_t Err = 0;
  s->Status &= ~PDM_FILTER_STATUS_CONFIGURED;
  uint32_t Code = pConfig->DecimationCode;
  if (Code >= 1 && Code <= 7) {
    if (Code != s->DecCode) {
      s->Status = (s->Status & ~PDM_FILTER_STATUS_DEC_MASK) | Code;
      s->Routine = Code * 2 + (((s->Status & _FAST_FLAGS) == _FAST_FLAGS) ? 1u : 0u);
    }
  } else {
    Err |= PDM_FILTER_CONFIG_ERROR;
  }
  int32_t Gain = pConfig->MicGainDb;
  if (Code != s->DecCode || Gain != s->GainDb) {
    if (Gain < PDM_FILTER_MIC_GAIN_MIN) {
      pConfig->MicGainDb = PDM_FILTER_MIC_GAIN_MIN;
      Err |= PDM_FILTER_GAIN_ERROR;
    } else if (Gain > PDM_FILTER_MIC_GAIN_MAX) {
      pConfig->MicGainDb = PDM_FILTER_MIC_GAIN_MAX;
      Err |= PDM_FILTER_GAIN_ERROR;
    } else {
      uint32_t Active = s->Status & PDM_FILTER_STATUS_DEC_MASK;
      if (Active >= 1 && Active <= 7) {  /* no valid code seen yet: nothing to scale */
        float Scale = (float)(1u << (32u - _aShift[Active])) * _aCube[Active];
        float Volume = Scale * powf(10.0f, (float)Gain / 20.0f);
        s->Volume = (uint32_t)round((double)Volume);
      }
      s->GainDb = Gain;
    }
    s->DecCode = Code;
  }
  s->OutCount = pConfig->OutputSamples;
  if (Err == 0) {
    s->Status |= PDM_FILTER_STATUS_CONFIGURED;
  }
  return Err;
}

extern "C" uint32_t PDM_Filter_getConfig(PDM_FILTER_HANDLER * pHandler, PDM_FILTER_CONFIG * pConfig) {
  PDM__STATE * s = _State(pHandler);
  pConfig->DecimationCode = (uint16_t)s->DecCode;
  pConfig->OutputSamples = (uint16_t)s->OutCount;
  pConfig->MicGainDb = (int16_t)s->GainDb;
  return 0;
}

extern "C" uint32_t PDM_Filter(const uint8_t * pIn, int16_t * pOut, PDM_FILTER_HANDLER * pHandler) {
  PDM__STATE * s = _State(pHandler);
  if (!(s->Status & PDM_FILTER_STATUS_CONFIGURED)) {
    return (s->Status & PDM_FILTER_STATUS_INITIALISED) ? PDM_FILTER_NOT_CONFIGURED
                                                      : PDM_FILTER_NOT_CONFIGURED | PDM_FILTER_NOT_INITIALISED;
  }
  _apRoutine[s->Routine >> 1][s->Routine & 1](pIn, pOut, s);
  return 0;
}
