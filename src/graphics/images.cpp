// The panel pictures, painted at compile time from geometry and text art and packed into plane
// cells. Keys: a light-grey cap with a black outline whose corners are cut at 45 degrees, a
// two-pixel bevel and a black legend. Switch: a dark-grey knob with a lit rim, five position marks
// with their pictograms above it; each knob image is the face's knob region with the indicator
// disc turned to one position, so writing it over the face moves only the indicator.
#include "graphics/images.h"

#include <algorithm>

#include "graphics/canvas.h"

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
constexpr int kCornerCut = 4;       // outline runs diagonally across this many pixels per corner
constexpr int kBevelWidth = 2;
constexpr int kLegendLeft = 16, kLegendTop = 20;
constexpr int kDigitLeft = kLegendLeft + 9;  // 'F' is 7 wide, then two blank columns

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
      const int depth = std::min({left, top, right, bottom, left + top - kCornerCut,
                                  right + top - kCornerCut, left + bottom - kCornerCut,
                                  right + bottom - kCornerCut});
      if (depth < 0) continue;
      if (depth == 0) {
        c.set(x, y, kBlack);
      } else if (depth <= kBevelWidth) {
        const int near_lit = std::min(left, top), near_shaded = std::min(right, bottom);
        const bool on_lit_side = near_lit < near_shaded || (near_lit == near_shaded && top <= right);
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

constexpr int kFaceWidth = 8 * kFaceCells, kFaceHeight = kFaceRows;
constexpr int kKnobLeft = 40, kKnobTop = 53;  // where the knob images sit on the face

// Lengths in half pixels.
constexpr Half kKnobCentre{160, 178};  // between columns 79 and 80, at row 88.5
constexpr int kKnobRadius = 72;
constexpr int kRimWidth = 4;
constexpr int kIndicatorDistance = 50, kIndicatorRadius = 10;
constexpr int kMarkDistance = 88, kMarkRadius = 6;
constexpr int kPictogramDistance = 124;
constexpr int kPictogramSize = 13;

// Positions 0 to 4 from the left over the top to the right, 30 degrees apart.
constexpr std::array<Direction, 5> kPositions{{
    {-866, -500}, {-500, -866}, {0, -1000}, {500, -866}, {866, -500}}};

// Manual (a hand), program and parameters (a list), cycle start, dressing (a diamond dresser),
// information.
constexpr std::array<Art13, 5> kPictograms{{
    {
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
    },
    {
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
    },
    {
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
    },
    {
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
    },
    {
        "....#####....",
        "..##.....##..",
        ".#....##...#.",
        ".#....##...#.",
        "#...........#",
        "#....###....#",
        "#.....##....#",
        "#.....##....#",
        "#.....##....#",
        ".#....##...#.",
        ".#...####..#.",
        "..##.....##..",
        "....#####....",
    },
}};

// The face without an indicator: the knob with its rim (white where the rim faces up and left,
// black where it faces down and right), the marks and the pictograms.
constexpr Canvas<kFaceWidth, kFaceHeight> face_picture() {
  Canvas<kFaceWidth, kFaceHeight> c(kLightGrey);
  constexpr int inner = kKnobRadius - kRimWidth;
  for (int y = 0; y < kFaceHeight; ++y)
    for (int x = 0; x < kFaceWidth; ++x) {
      if (!canvas::inside_disc(x, y, kKnobCentre, kKnobRadius)) continue;
      const Half p = canvas::pixel_centre(x, y);
      const bool faces_up_left = (p.x2 - kKnobCentre.x2) + (p.y2 - kKnobCentre.y2) < 0;
      const std::uint8_t rim = faces_up_left ? kWhite : kBlack;
      c.set(x, y, canvas::inside_disc(x, y, kKnobCentre, inner) ? kDarkGrey : rim);
    }
  for (std::size_t p = 0; p < kPositions.size(); ++p) {
    c.fill_disc(canvas::towards(kKnobCentre, kPositions[p], kMarkDistance), kMarkRadius, kBlack);
    const Half centre = canvas::towards(kKnobCentre, kPositions[p], kPictogramDistance);
    c.stamp(centre.x2 / 2 - kPictogramSize / 2, centre.y2 / 2 - kPictogramSize / 2, kPictograms[p],
            kBlack);
  }
  return c;
}

constexpr KnobImage knob_image(int position) {
  Canvas<kFaceWidth, kFaceHeight> c = face_picture();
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
