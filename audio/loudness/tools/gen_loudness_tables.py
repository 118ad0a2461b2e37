#!/usr/bin/python3
"""Generates src/loudness_tables.inc, the loudness contours of the loudness control.

Design
------
Each contour is one biquad, y = b0 x + b1 x1 + b2 x2 + a1 y1 + a2 y2, for a volume L from
-36 dB to +36 dB in 6 dB steps and for nine sample rates.

* 0 dB is the reference volume: the filter is flat there (numerator equal to denominator).
* The contours at -36 dB and +36 dB are fixed (at 48000 Hz; -36 dB also at 16000 Hz). Both
  are bass shelves made of two real poles and two real zeros (-36 dB: zeros near 51 and
  693 Hz, poles near 14 and 196 Hz, about +18 dB at 20 Hz; +36 dB: the mirror image, about
  -15 dB at 20 Hz) and flat above 2 kHz.
* Between them the contour keeps that shape and its depth follows the ISO 226:2003
  equal-loudness contours: at volume L the target response (dB) is the fixed contour of the
  same sign scaled by
      k(L) = C(100 Hz, L) / C(100 Hz, +-36),
      C(f, L) = [Lp(f, 70 + L) - (70 + L)] - [Lp(f, 70) - 70],
  the extra level needed at f, relative to 1 kHz, when listening L dB away from a 70 phon
  reference.
* For every rate the biquad is fitted to that target (least squares in dB, 20 Hz to
  10 kHz or 0.45 fs) with two real poles and two real zeros, started from the neighbouring
  contour; the flat 0 dB contour keeps the poles of the fixed one at 48000 Hz.
* The nine rates share one set of averaged coefficients (flt_coeffs_avg, Q30); each row holds
  the deviation from it in units of 2^30 / (32767 / 4), the scale of the interpolation
  (avg + ((w_lo row_lo + w_hi row_hi) * 2 >> 3), w_lo + w_hi = 32767). The averages are
  chosen so that the fixed 0 dB contour at 48000 Hz is met exactly.
* The five fixed contours are kept as they are; the script reports how far the fitted
  design is from them.

Every filter is stable (poles inside the unit circle), and because the stability region of
(a1, a2) is convex, so is every blend of two neighbouring contours; the unit tests check
each interpolated gain of every rate.

Needs numpy only. Run from anywhere: it writes ../src/loudness_tables.inc next to itself;
with --check it only compares that file with the design and exits 1 when they differ.
"""
import os
import sys

import numpy as np

RATES = [48000, 44100, 32000, 24000, 22050, 16000, 12000, 11025, 8000]
POINTS_DB = list(range(-36, 37, 6))
Q30 = 2 ** 30
ROW_UNIT = 32767 * 2 / 8  # realized deviation scale at a table point

FIXED = {
    (48000, -36): [2999, -8864, 5664, 8857, -8670],
    (48000, 0): [-1537, -7570, 8850, 7527, -7356],
    (48000, 36): [-3113, -7573, 10411, 7517, -7354],
    (16000, -36): [11820, -1722, -9688, 1996, -1857],
    (16000, 0): [-1537, 1797, -347, -1839, 1841],
}

REF_PHON = 70.0
ZERO_DB_POLES = (100.08007149, 0.34671062)  # centre and Q whose poles the flat contour keeps

# ISO 226:2003 table 1: frequency, alpha_f, L_U, T_f
ISO_F = [20, 25, 31.5, 40, 50, 63, 80, 100, 125, 160, 200, 250, 315, 400, 500, 630, 800,
         1000, 1250, 1600, 2000, 2500, 3150, 4000, 5000, 6300, 8000, 10000, 12500]
ISO_AF = [0.532, 0.506, 0.480, 0.455, 0.432, 0.409, 0.387, 0.367, 0.349, 0.330, 0.315,
          0.301, 0.288, 0.276, 0.267, 0.259, 0.253, 0.250, 0.246, 0.244, 0.243, 0.243,
          0.243, 0.242, 0.242, 0.245, 0.254, 0.271, 0.301]
ISO_LU = [-31.6, -27.2, -23.0, -19.1, -15.9, -13.0, -10.3, -8.1, -6.2, -4.5, -3.1, -2.0,
          -1.1, -0.4, 0.0, 0.3, 0.5, 0.0, -2.7, -4.1, -1.0, 1.7, 2.5, 1.2, -2.1, -7.1,
          -11.2, -10.7, -3.1]
ISO_TF = [78.5, 68.7, 59.5, 51.1, 44.0, 37.5, 31.5, 26.5, 22.1, 17.9, 14.4, 11.4, 8.6,
          6.2, 4.4, 3.0, 2.2, 2.4, 3.5, 1.7, -1.3, -4.2, -6.0, -5.4, -1.5, 6.0, 12.6,
          13.9, 12.3]


def iso226_spl(freq, phon):
    """Sound pressure level (dB) of the equal-loudness contour `phon` at `freq` (Hz)."""
    lf = np.log10(ISO_F)
    af = np.interp(np.log10(freq), lf, ISO_AF)
    lu = np.interp(np.log10(freq), lf, ISO_LU)
    tf = np.interp(np.log10(freq), lf, ISO_TF)
    a = 4.47e-3 * (10 ** (0.025 * phon) - 1.15) + (0.4 * 10 ** ((tf + lu) / 10 - 9)) ** af
    return 10 / af * np.log10(a) - lu + 94


def compensation(freq, level_db):
    return (iso226_spl(freq, REF_PHON + level_db) - (REF_PHON + level_db)) - \
           (iso226_spl(freq, REF_PHON) - REF_PHON)


def flat(fs):
    """Flat contour: numerator = denominator, poles of a 100 Hz, Q 0.347 resonator."""
    fc, q = ZERO_DB_POLES
    w = 2 * np.pi * fc / fs
    al = np.sin(w) / (2 * q)
    a1, a2 = 2 * np.cos(w) / (1 + al), -(1 - al) / (1 + al)
    return np.array([1.0, -a1, -a2, a1, a2])


def response_db(c, f, fs):
    z = np.exp(-2j * np.pi * np.asarray(f) / fs)
    return 20 * np.log10(np.abs((c[0] + c[1] * z + c[2] * z * z) / (1 - c[3] * z - c[4] * z * z)))


def from_pole_zero(p, fs):
    """Biquad from log-Hz positions of two real zeros and two real poles and a gain in dB."""
    z1, z2, p1, p2 = (np.exp(-2 * np.pi * np.exp(v) / fs) for v in p[:4])
    g = 10 ** (p[4] / 20)
    return np.array([g, -g * (z1 + z2), g * z1 * z2, p1 + p2, -p1 * p2])


def to_pole_zero(c, fs):
    zs = np.sort(np.roots([c[0], c[1], c[2]]).real)[::-1]
    ps = np.sort(np.roots([1, -c[3], -c[4]]).real)[::-1]
    hz = [np.log(-np.log(v) * fs / (2 * np.pi)) for v in (zs[0], zs[1], ps[0], ps[1])]
    return np.array(hz + [20 * np.log10(c[0])])


def fit(target_db, grid, fs, start):
    """Levenberg-Marquardt fit of from_pole_zero() to target_db on grid."""
    def resid(p):
        return response_db(from_pole_zero(p, fs), grid, fs) - target_db
    p, lam = start.copy(), 1e-3
    for _ in range(300):
        r = resid(p)
        jac = np.empty((len(r), len(p)))
        for k in range(len(p)):
            d = np.zeros(len(p))
            d[k] = 1e-6
            jac[:, k] = (resid(p + d) - r) / 1e-6
        h = jac.T @ jac
        step = np.linalg.solve(h + lam * np.diag(np.diag(h)) + 1e-12 * np.eye(len(p)), -jac.T @ r)
        if np.sum(resid(p + step) ** 2) < np.sum(r ** 2):
            p, lam = p + step, lam / 3
        else:
            lam *= 5
    return p, float(np.sqrt(np.mean(resid(p) ** 2)))


def depth(level_db):
    end = -36 if level_db < 0 else 36
    return compensation(100.0, level_db) / compensation(100.0, end)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    q30 = lambda c: np.round(c * Q30)
    realized = lambda row: (avg + np.floor(np.asarray(row) * 65534 / 8)) / Q30
    avg = q30(flat(48000)) - np.floor(np.array(FIXED[(48000, 0)]) * 65534 / 8)
    table = np.zeros((len(RATES), len(POINTS_DB), 5), dtype=np.int64)
    shape = {end: realized(FIXED[(48000, end)]) for end in (-36, 36)}
    worst_rms = 0.0
    for r, fs in enumerate(RATES):
        grid = np.exp(np.linspace(np.log(20), np.log(min(10000, 0.45 * fs)), 60))
        rows = {0: np.round((flat(fs) * Q30 - avg) / ROW_UNIT)}
        for end in (-36, 36):
            start = to_pole_zero(shape[end], 48000)
            levels = range(end, 0, 6) if end < 0 else range(end, 0, -6)
            for level in levels:
                target = depth(level) * response_db(shape[end], grid, 48000)
                start, rms = fit(target, grid, fs, start)
                worst_rms = max(worst_rms, rms)
                rows[level] = np.round((from_pole_zero(start, fs) * Q30 - avg) / ROW_UNIT)
        for p, level in enumerate(POINTS_DB):
            row = rows[level]
            if (fs, level) in FIXED:
                fixed = np.array(FIXED[(fs, level)])
                err = np.max(np.abs(response_db(realized(fixed), grid, fs) -
                                    response_db(realized(row), grid, fs)))
                print(f"fixed contour {fs} Hz {level:+d} dB: fitted design within {err:.2f} dB of it")
                row = fixed
            assert np.all(np.abs(row) <= 32767), (fs, level, row)
            c = realized(row)
            assert abs(c[4]) < 1 and abs(c[3]) < 1 - c[4], ("unstable", fs, level)
            table[r, p] = row
    print(f"largest rms error of a fit to its target: {worst_rms:.3f} dB")
    out = [
        "/* Generated by tools/gen_loudness_tables.py: loudness contours (bass shelves whose depth",
        " * follows the ISO 226 equal-loudness contours), deviations from flt_coeffs_avg. */",
        "",
        "/* b0, b1, b2, a1, a2 in Q30 */",
        "const int32_t flt_coeffs_avg[5] = {" + ", ".join(str(int(v)) for v in avg) + "};",
        "",
        "/* [rate][gain point][b0 b1 b2 a1 a2], rates as in sf, gain points as in flt_bounds_dB */",
        "const int16_t flt_coeffs[9][13][5] = {",
    ]
    for r, fs in enumerate(RATES):
        out.append(f"  {{ /* {fs} Hz */")
        for p, level in enumerate(POINTS_DB):
            vals = ", ".join(f"{int(v):6d}" for v in table[r, p])
            out.append(f"    {{{vals}}},  /* {level:+d} dB */")
        out.append("  },")
    out.append("};")
    path = os.path.join(here, "..", "src", "loudness_tables.inc")
    text = "\n".join(out) + "\n"
    if "--check" in sys.argv[1:]:
        with open(path) as f:
            same = f.read() == text
        print(os.path.normpath(path), "is up to date" if same else "differs from the design")
        sys.exit(0 if same else 1)
    with open(path, "w") as f:
        f.write(text)
    print("wrote", os.path.normpath(path))


if __name__ == "__main__":
    main()
