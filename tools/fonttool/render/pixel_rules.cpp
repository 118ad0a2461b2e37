// Grey-to-index mapping, gamma tables, display palettes and the 4 x 4 oversampling of
// the internal antialiasing.
#include <cmath>
#include <cstring>
#include <mutex>
#include <vector>

#include "font_render.h"

namespace {

// Process-wide render options: FONT_SetRenderOptions copies a whole struct in, and
// FONT_GetRenderOptions returns a reference to this same object.
FONT_RENDER_OPTIONS g_options;

// t2 maps grey 0..255 to a 2 bpp index 0..3, and t4 maps it to a 4 bpp index 0..15.
struct GammaTables {
  uint8_t t2[256];
  uint8_t t4[256];
};

// Levels L[i] = trunc(255 (i / n)^0.4); grey g goes to n minus the nearest level's index,
// a truncated midpoint going to the upper level.
void BuildGamma(int n, uint8_t *table) {
  // level holds n + 1 entries, so n is at most 15. For n = 3 the levels are 0, 164, 216 and 255,
  // and the cut points are 82, 190 and 235. Greys 0..81 give 3, 82..189 give 2, 190..234 give 1
  // and 235..255 give 0.
  int level[16];
  for (int i = 0; i <= n; ++i) level[i] = int(255.0 * std::pow(double(i) / n, 0.4));
  for (int g = 0; g < 256; ++g) {
    int i = 0;
    while (i < n && g >= level[i] + (level[i + 1] - level[i]) / 2) ++i;
    table[g] = uint8_t(n - i);
  }
}

// Built once, thread-safely, on first use, and only read afterwards.
const GammaTables &Gamma() {
  static GammaTables tables;
  static std::once_flag once;
  std::call_once(once, [] {
    BuildGamma(3, tables.t2);
    BuildGamma(15, tables.t4);
  });
  return tables;
}

// ---- oversampling state ----

const uint8_t kCountToIntensity[17] = {0, 1, 2, 3, 4, 5, 6, 7, 7, 8, 9, 10, 11, 12, 13, 14, 15};
// Counts 7 and 8 share intensity 7, which folds 0..16 lit sub-pixels onto 0..15. kCost peaks at
// half-covered cells and is 0 for empty or full ones.
const uint8_t kCost[16] = {0, 1, 2, 3, 4, 5, 6, 7, 7, 6, 5, 4, 3, 2, 1, 0};

// A phase (px, py) shifts the 4 x 4 cell grid by 0..3 sub-pixels. The flags choose the phases that
// Count fills and FONT_Oversample compares, and vPhase stays -1 until a vertical shift is fixed.
struct Oversampling {
  bool vEnabled[4] = {true, true, true, true};
  bool hEnabled[4] = {true, false, false, false};
  int vPhase = -1;
  std::vector<uint8_t> counts;  // [px][py][cell column][cell row], 256 x 256 per phase
  // Phase (px, py) owns block px * 4 + py.
  Oversampling() : counts(size_t(16) * FONT_OVS_MAX_CELLS * FONT_OVS_MAX_CELLS) {}
  uint8_t *Phase(int px, int py) {
    return counts.data() + size_t(px * 4 + py) * FONT_OVS_MAX_CELLS * FONT_OVS_MAX_CELLS;
  }
};

Oversampling &Ovs() {
  static Oversampling *state = new Oversampling();  // lives for the whole run
  return *state;
}

// Counts lit sub-pixels per cell for every enabled phase pair and turns counts into
// intensities. Cells are addressed [column * 256 + row].
void Count(Oversampling &s, const uint8_t *lit, int cx, int cy) {
  int w = (cx + 3) / 4, h = (cy + 3) / 4;
  for (int px = 0; px < 4; ++px)
    for (int py = 0; py < 4; ++py) {
      // Only the w x h cells used by this call are cleared, and later reads stop at the same
      // bounds.
      if (!s.hEnabled[px] || !s.vEnabled[py]) continue;
      uint8_t *cells = s.Phase(px, py);
      for (int cxi = 0; cxi < w; ++cxi)
        std::memset(cells + size_t(cxi) * FONT_OVS_MAX_CELLS, 0, size_t(h));
    }
  for (int y = 0; y < cy; ++y) {
    const uint8_t *row = lit + size_t(y) * cx;
    for (int x = 0; x < cx; ++x) {
      if (!row[x]) continue;
      // Phase (px, py) puts sub-pixel (x, y) in cell ((x - px) / 4, (y - py) / 4) and skips it
      // when px > x or py > y. For example, x = 5 lands in column 1 for px 0 and 1, and in column
      // 0 for px 2 and 3.
      for (int py = 0; py <= (y < 3 ? y : 3); ++py) {
        if (!s.vEnabled[py]) continue;
        for (int px = 0; px <= (x < 3 ? x : 3); ++px) {
          if (!s.hEnabled[px]) continue;
          ++s.Phase(px, py)[size_t((x - px) / 4) * FONT_OVS_MAX_CELLS + (y - py) / 4];
        }
      }
    }
  }
  for (int px = 0; px < 4; ++px)
    for (int py = 0; py < 4; ++py) {
      if (!s.hEnabled[px] || !s.vEnabled[py]) continue;
      uint8_t *cells = s.Phase(px, py);
      for (int cxi = 0; cxi < w; ++cxi)
        for (int cyi = 0; cyi < h; ++cyi) {
          uint8_t &c = cells[size_t(cxi) * FONT_OVS_MAX_CELLS + cyi];
          c = kCountToIntensity[c];
        }
    }
}

// Needs Count to have filled this phase for the same w and h.
long Cost(Oversampling &s, int px, int py, int w, int h) {
  const uint8_t *cells = s.Phase(px, py);
  long cost = 0;
  for (int cxi = 0; cxi < w; ++cxi)
    for (int cyi = 0; cyi < h; ++cyi) cost += kCost[cells[size_t(cxi) * FONT_OVS_MAX_CELLS + cyi]];
  return cost;
}

}  // namespace

void FONT_SetRenderOptions(const FONT_RENDER_OPTIONS &options) { g_options = options; }
const FONT_RENDER_OPTIONS &FONT_GetRenderOptions() { return g_options; }

const uint8_t *FONT_GetGammaTable(int bitsPerPixel) {
  return bitsPerPixel == 2 ? Gamma().t2 : Gamma().t4;
}

int FONT_GetPaletteGrey(int n, int k) { return int(255.0 * std::pow(double(n - k) / n, 0.7)); }

int FONT_Level65ToGrey(int v) { return 255 - v * 255 / 64; }

int FONT_GreyToIndex(int type, int g, int enableGamma) {
  // White is index 0 for every type.
  if (g >= 255) return 0;
  switch (type) {
    case FONT_TYPE_AA2:
      // Without gamma, g = 64 gives 2 and g = 254 gives 0.
      return enableGamma ? Gamma().t2[g] : 3 - (4 * g) / 255;
    case FONT_TYPE_EXT_AA2:
      return 3 - (4 * g) / 255;
    case FONT_TYPE_AA4:
      return enableGamma ? Gamma().t4[g] : 15 - g / 17;
    case FONT_TYPE_EXT_AA4:
      return 15 - (g + 8) / 17;
    default:
      return 1;
  }
}

int FONT_CountToIntensity(int count) {
  if (count < 0) count = 0;
  if (count > 16) count = 16;
  return kCountToIntensity[count];
}

bool FONT_Oversample(const uint8_t *lit, int cx, int cy, bool suppressOpt, uint8_t *out) {
  // out needs w * h bytes; zero sizes write nothing and return true.
  if (cx < 0 || cy < 0 || cx > 4 * FONT_OVS_MAX_CELLS || cy > 4 * FONT_OVS_MAX_CELLS) return false;
  Oversampling &s = Ovs();
  int w = (cx + 3) / 4, h = (cy + 3) / 4;
  int bestPx = 0, bestPy = s.vPhase < 0 ? 0 : s.vPhase;
  if (suppressOpt) {
    // Only phase (0, global vertical) is needed.
    bool saved[4];
    // The flags are shared state left by FONT_ChooseVerticalPhase, so they are restored after the
    // one-phase count.
    std::memcpy(saved, s.hEnabled, sizeof saved);
    bool savedV[4];
    std::memcpy(savedV, s.vEnabled, sizeof savedV);
    for (int i = 0; i < 4; ++i) {
      s.hEnabled[i] = i == 0;
      s.vEnabled[i] = i == bestPy;
    }
    Count(s, lit, cx, cy);
    std::memcpy(s.hEnabled, saved, sizeof saved);
    std::memcpy(s.vEnabled, savedV, sizeof savedV);
  } else {
    Count(s, lit, cx, cy);
    long best = -1;
    // The strict < keeps the first of equal costs, in py-then-px order.
    for (int py = 0; py < 4; ++py)
      for (int px = 0; px < 4; ++px) {
        if (!s.hEnabled[px] || !s.vEnabled[py]) continue;
        long cost = Cost(s, px, py, w, h);
        if (best < 0 || cost < best) {
          best = cost;
          bestPx = px;
          bestPy = py;
        }
      }
  }
  const uint8_t *cells = s.Phase(bestPx, bestPy);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) out[size_t(y) * w + x] = cells[size_t(x) * FONT_OVS_MAX_CELLS + y];
  return true;
}

// A fixed vPhase is returned until FONT_ResetOversampling. Otherwise each vertical shift at
// horizontal shift 0 is costed over all samples, and the lowest total wins, with the lowest py
// taking ties.
int FONT_ChooseVerticalPhase(const FONT_OVS_SAMPLE *samples, int numSamples) {
  Oversampling &s = Ovs();
  if (s.vPhase >= 0) return s.vPhase;
  for (int i = 0; i < 4; ++i) {
    s.vEnabled[i] = true;
    s.hEnabled[i] = i == 0;
  }
  long total[4] = {0, 0, 0, 0};
  for (int n = 0; n < numSamples; ++n) {
    const FONT_OVS_SAMPLE &sample = samples[n];
    if (sample.cx > 4 * FONT_OVS_MAX_CELLS || sample.cy > 4 * FONT_OVS_MAX_CELLS) continue;
    Count(s, sample.lit, sample.cx, sample.cy);
    for (int py = 0; py < 4; ++py)
      total[py] += Cost(s, 0, py, (sample.cx + 3) / 4, (sample.cy + 3) / 4);
  }
  int best = 0;
  for (int py = 1; py < 4; ++py)
    if (total[py] < total[best]) best = py;
  s.vPhase = best;
  // Later FONT_Oversample calls then search all four horizontal shifts at this vertical one.
  for (int i = 0; i < 4; ++i) {
    s.hEnabled[i] = true;
    s.vEnabled[i] = i == best;
  }
  return best;
}

int FONT_GetVerticalPhase() { return Ovs().vPhase; }

// The counts are left as they are.
void FONT_ResetOversampling() {
  Oversampling &s = Ovs();
  s.vPhase = -1;
  for (int i = 0; i < 4; ++i) {
    s.vEnabled[i] = true;
    s.hEnabled[i] = i == 0;
  }
}
