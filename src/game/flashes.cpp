#include "game/flashes.h"

#include <cmath>
#include <cstring>

namespace {

constexpr float MIN_CHANGE = 0.1f;
constexpr float DARK_BELOW = 0.8f;

float Linear(int c) {
  const float v = static_cast<float>(c) / 255.0f;
  return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
}

float Luminance(uint32_t argb) {
  static float table[256];
  static bool made = false;
  if (!made) {
    for (int i = 0; i < 256; ++i) table[i] = Linear(i);
    made = true;
  }
  return 0.2126f * table[(argb >> 16) & 255] + 0.7152f * table[(argb >> 8) & 255] + 0.0722f * table[argb & 255];
}

}  // namespace

void ResetFlashMeter(FlashMeter& m) { std::memset(&m, 0, sizeof m); }

void AddFlashFrame(FlashMeter& m, const uint32_t* argb, int w, int h, int stride) {
  if (!argb || w < FLASH_COLUMNS || h < FLASH_ROWS) return;
  const int blocks = FLASH_COLUMNS * FLASH_ROWS;
  float level[FLASH_COLUMNS * FLASH_ROWS] = {};
  // Every second pixel of every second row is enough for a block's mean.
  for (int b = 0; b < blocks; ++b) {
    const int bx = b % FLASH_COLUMNS, by = b / FLASH_COLUMNS;
    const int x0 = bx * w / FLASH_COLUMNS, x1 = (bx + 1) * w / FLASH_COLUMNS;
    const int y0 = by * h / FLASH_ROWS, y1 = (by + 1) * h / FLASH_ROWS;
    float sum = 0;
    int n = 0;
    for (int y = y0; y < y1; y += 2)
      for (int x = x0; x < x1; x += 2) {
        sum += Luminance(argb[static_cast<long>(y) * stride + x]);
        ++n;
      }
    level[b] = n ? sum / static_cast<float>(n) : 0.0f;
  }
  int turned = 0;
  if (!m.started) {
    std::memcpy(m.anchor, level, sizeof level);
    m.started = true;
  } else {
    for (int b = 0; b < blocks; ++b) {
      const float d = level[b] - m.anchor[b];
      const int dir = d > 0 ? 1 : -1;
      if (std::fabs(d) >= MIN_CHANGE && (level[b] < DARK_BELOW || m.anchor[b] < DARK_BELOW) &&
          dir != m.direction[b]) {
        // A turn: the change went the other way (or was the first).
        m.direction[b] = static_cast<int8_t>(dir);
        m.anchor[b] = level[b];
        ++turned;
      } else if (d * m.direction[b] > 0) {
        m.anchor[b] = level[b];  // still going the same way: the turning point moves on
      }
    }
  }
  const float share = static_cast<float>(turned) / static_cast<float>(blocks);
  if (share > m.worstShare) m.worstShare = share;
  const int slot = static_cast<int>(m.frames % FLASH_WINDOW);
  m.bigInWindow -= m.big[slot];
  m.big[slot] = share >= 0.25f ? 1 : 0;
  m.bigInWindow += m.big[slot];
  // Two turns make a flash.
  const int flashes = m.bigInWindow / 2;
  if (flashes > m.worstFlashesPerSecond) {
    m.worstFlashesPerSecond = flashes;
    m.worstFrame = m.frames;
  }
  m.frames += 1;
}
