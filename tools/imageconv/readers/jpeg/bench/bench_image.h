// A deterministic 12-megapixel test picture for the decoder benchmarks: smooth shading,
// edges and fine texture, roughly the coefficient statistics of a camera photo.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

inline bool WriteBenchPpm(const std::string &path, int w = 4000, int h = 3000) {
  FILE *f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  std::fprintf(f, "P6\n%d %d\n255\n", w, h);
  uint32_t seed = 1;
  std::string row(size_t(w) * 3, '\0');
  for (int y = 0; y < h; y++) {
    for (int x = 0; x < w; x++) {
      seed = seed * 1664525u + 1013904223u;
      double fx = x / double(w), fy = y / double(h);
      double shade = 0.5 + 0.5 * std::sin(fx * 7.0 + std::cos(fy * 5.0) * 2.0);
      double ring = std::sin(std::hypot(x - w * 0.6, y - h * 0.4) * 0.05);
      int grain = int(seed >> 27) - 16;
      int r = int(255 * shade * (0.6 + 0.4 * ring)) + grain;
      int g = int(200 * fy + 40 * ring) + grain / 2;
      int b = int(255 * (1.0 - shade) * fx + 60) - grain;
      int v[3] = {r, g, b};
      for (int c = 0; c < 3; c++) row[size_t(x) * 3 + size_t(c)] = char(v[c] < 0 ? 0 : v[c] > 255 ? 255 : v[c]);
    }
    std::fwrite(row.data(), 1, row.size(), f);
  }
  return std::fclose(f) == 0;
}
