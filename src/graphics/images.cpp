// The panel pictures, painted at compile time from geometry and text art and packed into plane
// cells. Keys: a light-grey cap with a black outline whose corners are cut at 45 degrees, a
// two-pixel bevel and a black legend. Switch: a dark-grey knob with a lit rim, five position marks
// with the pictograms of the functions they select above it (geometry in switch_face.h); each
// knob image is the face's knob region with the indicator disc turned to one position, so
// writing it over the face moves only the indicator.
#include "graphics/images.h"

#include <algorithm>

#include "graphics/canvas.h"
#include "graphics/switch_face.h"
#include "link/switch_functions.h"

namespace q47 {
namespace {

using canvas::Canvas;
using canvas::Direction;
using canvas::Half;
using Art9 = std::array<std::string_view, 9>;
using Art13 = std::array<std::string_view, 13>;

constexpr std::uint8_t kBlack = 0, kDarkGrey = 1, kLightGrey = 14, kWhite = 15;

// ---- Function keys ----------------------------------------------------------------------------

constexpr int kKeyWidth = 8 * kKeyCells, kKeyHeight = kKeyRows;
constexpr int kCornerCut = 4;  // outline runs diagonally across this many pixels per corner
constexpr int kBevelWidth = 2;
constexpr int kLegendLeft = 16, kLegendTop = 20;
constexpr int kDigitLeft = kLegendLeft + 9;  // 'F' is 7 wide, then two blank columns

// clang-format off
constexpr Art9 kLetterF{
    "#######",
    "#######",
    "##.....",
    "##.....",
    "######.",
    "######.",
    "##.....",
    "##.....",
    "##.....",
};

constexpr std::array<Art9, 4> kDigits{{
    {
        "...##..",
        "..###..",
        ".####..",
        "...##..",
        "...##..",
        "...##..",
        "...##..",
        "...##..",
        ".######",
    },
    {
        ".#####.",
        "##...##",
        ".....##",
        "....##.",
        "...##..",
        "..##...",
        ".##....",
        "##.....",
        "#######",
    },
    {
        ".#####.",
        "##...##",
        ".....##",
        ".....##",
        "..####.",
        ".....##",
        ".....##",
        "##...##",
        ".#####.",
    },
    {
        "....##.",
        "...###.",
        "..####.",
        ".##.##.",
        "##..##.",
        "#######",
        "....##.",
        "....##.",
        "....##.",
    },
}};
// clang-format on

enum class KeyState { released, pressed };

// Key `number` (1 to 4). A pixel's depth is its distance inside the outline, counting the cut
// corners as edges; depth 0 is the outline, 1 and 2 the bevel. Bevel pixels nearer the top or
// left edge are on the lit side; the corners top-right and bottom-left split along the diagonal.
constexpr Canvas<kKeyWidth, kKeyHeight> key_picture(int number, KeyState state) {
  Canvas<kKeyWidth, kKeyHeight> c(kLightGrey);
  const bool pressed = state == KeyState::pressed;
  const std::uint8_t lit = pressed ? kDarkGrey : kWhite;
  const std::uint8_t shaded = pressed ? kWhite : kDarkGrey;
  for (int y = 0; y < kKeyHeight; ++y)
    for (int x = 0; x < kKeyWidth; ++x) {
      const int left = x, top = y, right = kKeyWidth - 1 - x, bottom = kKeyHeight - 1 - y;
      const int depth =
          std::min({left, top, right, bottom, left + top - kCornerCut, right + top - kCornerCut,
                    left + bottom - kCornerCut, right + bottom - kCornerCut});
      if (depth < 0) continue;
      if (depth == 0) {
        c.set(x, y, kBlack);
      } else if (depth <= kBevelWidth) {
        const int near_lit = std::min(left, top), near_shaded = std::min(right, bottom);
        const bool on_lit_side =
            near_lit < near_shaded || (near_lit == near_shaded && top <= right);
        c.set(x, y, on_lit_side ? lit : shaded);
      }
    }
  const int shift = pressed ? 1 : 0;
  c.stamp(kLegendLeft + shift, kLegendTop, kLetterF, kBlack);
  c.stamp(kDigitLeft + shift, kLegendTop, kDigits[number - 1], kBlack);
  return c;
}

constexpr KeyImage key_image(int number, KeyState state) {
  return canvas::plane_cells<kKeyCells, kKeyRows>(key_picture(number, state));
}

// ---- Function switch --------------------------------------------------------------------------

using namespace switch_face;

// Manual mode: a hand.
// clang-format off
constexpr Art13 kHand{
    "......#......",
    "....#.#.#....",
    "....#.#.#.#..",
    "....#.#.#.#..",
    "....#.#.#.#..",
    "#...#######..",
    "##..#######..",
    ".##.#######..",
    "..#########..",
    "...########..",
    "....######...",
    "....######...",
    "....######...",
};

// Program selection: a list.
constexpr Art13 kList{
    ".............",
    "##.##########",
    "##.##########",
    ".............",
    "##.##########",
    "##.##########",
    ".............",
    "##.##########",
    "##.##########",
    ".............",
    "##.##########",
    "##.##########",
    ".............",
};

// Parameters: three sliders.
constexpr Art13 kSliders{
    "..###........",
    "..###........",
    "#############",
    "..###........",
    "..###........",
    "........###..",
    "#############",
    "........###..",
    "........###..",
    ".....###.....",
    "#############",
    ".....###.....",
    ".....###.....",
};

// Cycle: the start triangle.
constexpr Art13 kStart{
    "..##.........",
    "..####.......",
    "..######.....",
    "..########...",
    "..##########.",
    "..###########",
    "..###########",
    "..###########",
    "..##########.",
    "..########...",
    "..######.....",
    "..####.......",
    "..##.........",
};

// Dressing: a diamond dresser on its holder.
constexpr Art13 kDresser{
    "...#######...",
    "...#######...",
    ".....###.....",
    ".....###.....",
    ".....###.....",
    ".....###.....",
    "......#......",
    ".....###.....",
    "....#####....",
    "...#######...",
    "....#####....",
    ".....###.....",
    "......#......",
};
// clang-format on

// The pictogram of each function the switch selects (link/switch_functions.h).
constexpr const Art13& pictogram(SwitchFunction function) {
  switch (function) {
    case SwitchFunction::kManual: return kHand;
    case SwitchFunction::kProgramSelection: return kList;
    case SwitchFunction::kParameters: return kSliders;
    case SwitchFunction::kCycle: return kStart;
    case SwitchFunction::kDressing: return kDresser;
  }
  return kHand;
}

static_assert(kPositions.size() == kSwitchFunctions.size());

// The face without an indicator: the knob with its rim (white where the rim faces up and left,
// black where it faces down and right), the marks and the pictograms.
constexpr Canvas<kWidth, kHeight> face_picture() {
  Canvas<kWidth, kHeight> c(kLightGrey);
  constexpr int inner = kKnobRadius - kRimWidth;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      if (!canvas::inside_disc(x, y, kKnobCentre, kKnobRadius)) continue;
      const Half p = canvas::pixel_centre(x, y);
      const bool faces_up_left = (p.x2 - kKnobCentre.x2) + (p.y2 - kKnobCentre.y2) < 0;
      const std::uint8_t rim = faces_up_left ? kWhite : kBlack;
      c.set(x, y, canvas::inside_disc(x, y, kKnobCentre, inner) ? kDarkGrey : rim);
    }
  for (std::size_t p = 0; p < kPositions.size(); ++p) {
    c.fill_disc(canvas::towards(kKnobCentre, kPositions[p], kMarkDistance), kMarkRadius, kBlack);
    const Half centre = canvas::towards(kKnobCentre, kPositions[p], kPictogramDistance);
    c.stamp(centre.x2 / 2 - kPictogramSize / 2, centre.y2 / 2 - kPictogramSize / 2,
            pictogram(kSwitchFunctions[p]), kBlack);
  }
  return c;
}

constexpr KnobImage knob_image(int position) {
  Canvas<kWidth, kHeight> c = face_picture();
  c.fill_disc(canvas::towards(kKnobCentre, kPositions[position], kIndicatorDistance),
              kIndicatorRadius, kBlack);
  return canvas::plane_cells<kKnobCells, kKnobRows>(c, kKnobLeft, kKnobTop);
}

}  // namespace

constexpr KeyImage F1Key = key_image(1, KeyState::released);
constexpr KeyImage F2Key = key_image(2, KeyState::released);
constexpr KeyImage F3Key = key_image(3, KeyState::released);
constexpr KeyImage F4Key = key_image(4, KeyState::released);
constexpr KeyImage F1KeyP = key_image(1, KeyState::pressed);
constexpr KeyImage F2KeyP = key_image(2, KeyState::pressed);
constexpr KeyImage F3KeyP = key_image(3, KeyState::pressed);
constexpr KeyImage F4KeyP = key_image(4, KeyState::pressed);

constexpr KnobImage FnSwA = knob_image(0);
constexpr KnobImage FnSwB = knob_image(1);
constexpr KnobImage FnSwC = knob_image(2);
constexpr KnobImage FnSwD = knob_image(3);
constexpr KnobImage FnSwE = knob_image(4);

constexpr FaceImage FnSw = canvas::plane_cells<kFaceCells, kFaceRows>(face_picture());

}  // namespace q47
