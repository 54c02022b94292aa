/*
 * Draws the keys and the switch knob cell by cell, and one-colour pictures pixel by pixel.
 * `DispPnl` compares each state with the one last drawn and writes an image only on a change.
 * `reset_panel` forgets those states, so the next call redraws everything valid.
 */
#include "panel/panel.h"

#include "graphics/blit.h"
#include "graphics/graphapi.h"

namespace q47 {

// Released and pressed images alternate: key k in state s is entry 2 * k + s, so F3 pressed is 5.
const std::array<const KeyImage*, 8> FKP{&F1Key, &F1KeyP, &F2Key, &F2KeyP,
                                         &F3Key, &F3KeyP, &F4Key, &F4KeyP};
const std::array<const KnobImage*, 5> FSP{&FnSwA, &FnSwB, &FnSwC, &FnSwD, &FnSwE};

std::int16_t Fn1F = -1, Fn2F = -1, Fn3F = -1, Fn4F = -1, FnSwF = -1;

namespace {

constexpr std::array<std::int16_t*, 4> kKeyLastDrawn{&Fn1F, &Fn2F, &Fn3F, &Fn4F};

// Cells run row by row from the top left; with 3 per row, cell 7 lands in row 2, column 1.
template <std::size_t N>
void write_image(std::uint16_t offset, const std::array<PlaneCell, N>& image,
                 unsigned cells_per_row) {
  for (std::size_t i = 0; i < N; ++i) {
    const unsigned row = static_cast<unsigned>(i) / cells_per_row;
    const unsigned column = static_cast<unsigned>(i) % cells_per_row;
    Write_(static_cast<std::uint16_t>(offset + kRowBytes * row + column), image[i]);
  }
}

}  // namespace

void DispPnl(std::int16_t fn1, std::int16_t fn2, std::int16_t fn3, std::int16_t fn4,
             std::int16_t fn_sw) {
  const std::array<std::int16_t, 4> keys{fn1, fn2, fn3, fn4};
  for (std::size_t k = 0; k < keys.size(); ++k) {
    const std::int16_t state = keys[k];
    // A state other than 0 or 1 is skipped unrecorded, because it would index the wrong image.
    if (state == *kKeyLastDrawn[k] || (state != 0 && state != 1)) continue;
    *kKeyLastDrawn[k] = state;
    write_image(kKeyOffsets[k], *FKP[2 * k + static_cast<std::size_t>(state)], kKeyCells);
  }
  if (fn_sw != FnSwF && fn_sw >= 0 && fn_sw < static_cast<std::int16_t>(FSP.size())) {
    FnSwF = fn_sw;
    write_image(kKnobOffset, *FSP[static_cast<std::size_t>(fn_sw)], kKnobCells);
  }
}

// `x` counts steps of eight pixels, `y` single rows: x 2, j 1, bit 3 gives column 27. Clear bits
// draw nothing, leaving the background.
void Logo(std::uint8_t x, std::uint8_t y, std::span<const std::uint8_t> logo) {
  if (logo.size() < 3) return;
  const unsigned row_bytes = logo[0], rows = logo[1];
  const auto colour = static_cast<std::int8_t>(logo[2]);
  const std::span<const std::uint8_t> bitmap = logo.subspan(3);
  for (unsigned i = 0; i < rows; ++i)
    for (unsigned j = 0; j < row_bytes; ++j) {
      const std::size_t index = std::size_t{i} * row_bytes + j;
      // A bitmap shorter than its header announces ends the drawing early.
      if (index >= bitmap.size()) return;
      for (unsigned bit = 0; bit < 8; ++bit)
        if (bitmap[index] & (0x80u >> bit))
          Pixel(static_cast<std::uint16_t>(8 * (x + j) + bit), static_cast<std::uint8_t>(y + i),
                colour);
    }
}

void reset_panel() { Fn1F = Fn2F = Fn3F = Fn4F = FnSwF = -1; }

}  // namespace q47
