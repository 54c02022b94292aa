/*
 * Lays out and draws a strip of text lines below the picture in the window. strip_layout picks the
 * place and scale, and StripPicture::update redraws its own pixel buffer when the lines or the
 * layout change. For each line draw_strip shortens the UTF-8 text to the width, turns it into font
 * codes and draws them centred. Measuring and drawing share font_characters, so both count the
 * same glyphs.
 */
#include "graphics/status_strip.h"

#include <algorithm>
#include <string_view>

#include "graphics/fonts.h"
#include "graphics/kamenicky.h"

namespace q47 {

namespace {

constexpr int kGlyphHeight = 12;  // of SMALL's text
constexpr int kLinePitch = 14;    // rows from one line to the next, at scale 1
constexpr int kGap = 2;           // rows above and below the lines at least, at scale 1
// The last line counts only its glyph rows, so the text block ends without spacing below it.
constexpr int kTextRows = kLinePitch * (kStripLines - 1) + kGlyphHeight;
constexpr std::uint32_t kBlack = 0xFF000000;

std::uint32_t colour_of(StripTone tone) {
  switch (tone) {
    case StripTone::kPlain: return 0xFFE0E0E0;
    case StripTone::kGood: return 0xFF55FF55;
    case StripTone::kWarning: return 0xFFFFFF55;
    case StripTone::kQuiet: return 0xFFA8A8A8;
  }
  return 0xFFE0E0E0;
}

// A character of a UTF-8 text as the font draws it, and the bytes it takes in the text.
struct FontCharacter {
  std::uint8_t code;
  std::size_t bytes;
};

// The characters of a UTF-8 text as Kamenický codes, "?" for what the font lacks or malformed
// bytes (one for each).
std::vector<FontCharacter> font_characters(std::string_view text) {
  std::vector<FontCharacter> characters;
  for (std::size_t at = 0; at < text.size();) {
    const auto lead = static_cast<unsigned char>(text[at]);
    const std::size_t length = lead < 0x80             ? 1
                               : (lead & 0xE0) == 0xC0 ? 2
                               : (lead & 0xF0) == 0xE0 ? 3
                               : (lead & 0xF8) == 0xF0 ? 4
                                                       : 0;
    // Continuation bytes are gathered first and the lead byte's bits are added after the loop. For
    // C4h 8Dh the loop gives 0Dh, the lead adds 100h, and 10Dh is found in the table as code 87h.
    char32_t unicode = length == 1 ? lead : 0;
    // A sequence cut off by the end of the text is not whole, which also keeps the loop from
    // reading past it.
    bool whole = length > 0 && at + length <= text.size();
    for (std::size_t k = 1; whole && k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[at + k]);
      whole = (next & 0xC0) == 0x80;
      unicode = unicode << 6 | (next & 0x3F);
    }
    if (whole && length > 1)
      unicode |= static_cast<char32_t>(lead & (0x7F >> length)) << (6 * (length - 1));
    std::uint8_t code = '?';
    if (whole && unicode >= 0x20 && unicode < 0x7F) code = static_cast<std::uint8_t>(unicode);
    for (const KamenickyLetter& letter : kKamenickyLetters)
      if (whole && letter.unicode == unicode) code = letter.code;
    // A character may be in the code table and still have no width in SMALL.
    if (glyph_width(SMALL, code) == 0) code = '?';
    // After a malformed sequence only one byte is skipped, so C4h 41h gives "?" and then "A". At
    // least one byte is consumed each time, so the loop ends.
    const std::size_t bytes = whole ? length : 1;
    characters.push_back({code, bytes});
    at += bytes;
  }
  return characters;
}

int columns_of(std::string_view text) {
  int columns = 0;
  for (const FontCharacter& character : font_characters(text))
    columns += glyph_width(SMALL, character.code);
  return columns;
}

std::vector<std::uint8_t> font_codes(std::string_view text) {
  std::vector<std::uint8_t> codes;
  for (const FontCharacter& character : font_characters(text)) codes.push_back(character.code);
  return codes;
}

void draw_line(const std::vector<std::uint8_t>& codes, int y, int scale, std::uint32_t colour,
               const PixelArea& area) {
  int width = 0;
  for (const std::uint8_t code : codes) width += glyph_width(SMALL, code);
  // A text wider than the area starts at column 0 and loses its right end.
  int x = std::max(0, (area.width - width * scale) / 2);
  for (const std::uint8_t code : codes) {
    const int glyph_columns = glyph_width(SMALL, code);
    const int glyph_rows = std::min<int>(glyph_height(SMALL, code), kGlyphRows);
    for (int row = 0; row < glyph_rows; ++row) {
      const std::uint16_t bits = glyph_row(SMALL, code, static_cast<unsigned>(row));
      for (int column = 0; column < glyph_columns; ++column) {
        // Bit 15 is the leftmost column of the glyph.
        if ((bits & (0x8000 >> column)) == 0) continue;
        for (int dy = 0; dy < scale; ++dy) {
          const int py = y + row * scale + dy;
          // Rows and columns are clipped pixel by pixel, so a glyph partly outside the area writes
          // only its inner part. The pitch counts pixels, not bytes.
          if (py < 0 || py >= area.height) continue;
          std::uint32_t* line = area.pixels + static_cast<std::ptrdiff_t>(py) * area.pitch;
          for (int dx = 0; dx < scale; ++dx) {
            const int px = x + column * scale + dx;
            if (px >= 0 && px < area.width) line[px] = colour;
          }
        }
      }
    }
    x += glyph_columns * scale;
    if (x >= area.width) return;
  }
}

}  // namespace

// Cuts characters from the middle of the line's shortenable part and puts an ellipsis there,
// keeping as many as fit in `columns`, which are font columns at scale 1. The result can still be
// too wide when the rest of the line alone exceeds the limit; draw_line then clips it.
std::string fitted_text(const StripLine& line, int columns) {
  const std::string& text = line.text;
  const int whole = columns_of(text);
  // Offset and length count bytes. The offset is limited first, so that the subtraction for the
  // length cannot wrap.
  const std::size_t offset = std::min(line.shortenable.offset, text.size());
  const std::size_t length = std::min(line.shortenable.length, text.size() - offset);
  if (whole <= columns || length == 0) return text;
  const std::string_view part = std::string_view(text).substr(offset, length);
  // ends[i] and widths[i]: the bytes and the columns of the part's first i characters.
  std::vector<std::size_t> ends{0};
  std::vector<int> widths{0};
  for (const FontCharacter& character : font_characters(part)) {
    ends.push_back(ends.back() + character.bytes);
    widths.push_back(widths.back() + glyph_width(SMALL, character.code));
  }
  constexpr std::string_view kEllipsis = "...";
  const std::size_t count = ends.size() - 1;
  // Columns that stay whatever is cut: the text around the part, plus the ellipsis.
  const int others = whole - widths.back() + columns_of(kEllipsis);
  // The line's columns with `kept` of the part's characters, half of them before the ellipsis
  // (the odd one there too) and half after it.
  const auto columns_keeping = [&](std::size_t kept) {
    // Glyph widths vary, hence the running sums. With ten characters of 6 columns and kept = 5,
    // three stay in front (18) and two behind (60 - 48 = 12).
    return others + widths[(kept + 1) / 2] + widths.back() - widths[count - kept / 2];
  };
  // The part is not empty here, so count is at least 1. Keeping all its characters is not tried,
  // as the ellipsis would only widen the line.
  std::size_t kept = count - 1;
  while (kept > 0 && columns_keeping(kept) > columns) --kept;
  if (columns_keeping(kept) >= whole) return text;  // a part too short to gain from it
  const std::size_t head = (kept + 1) / 2, tail = kept / 2;
  std::string fitted = text.substr(0, offset);
  fitted += part.substr(0, ends[head]);
  fitted += kEllipsis;
  // Both cuts use byte positions from ends, so neither splits a character that was decoded whole.
  fitted += part.substr(ends[count - tail]);
  fitted += text.substr(offset + length);
  return fitted;
}

// Tries the viewport's scale first and then smaller ones, taking the largest that leaves kGap
// rows, scaled, above and below the text. The strip is centred in the margin under the viewport;
// if not even scale 1 fits, a default layout is returned.
StripLayout strip_layout(int window_width, int window_height, const Viewport& viewport) {
  const int below = viewport.top + viewport.height;
  const int margin = window_height - std::max(below, 0);
  for (int scale = std::max(1, viewport.scale); scale >= 1; --scale) {
    const int height = kTextRows * scale;
    if (height + 2 * kGap * scale > margin || below < 0) continue;
    return {{0, below + (margin - height) / 2, window_width, height}, scale};
  }
  return {};
}

void draw_strip(std::span<const StripLine, kStripLines> lines, int scale, const PixelArea& area) {
  clear_area(area);
  for (int i = 0; i < kStripLines; ++i) {
    const StripLine& line = lines[static_cast<std::size_t>(i)];
    // Dividing by the scale turns pixels into font columns, rounded down so that a fitted line
    // never exceeds the area.
    draw_line(font_codes(fitted_text(line, area.width / scale)), i * kLinePitch * scale, scale,
              colour_of(line.tone), area);
  }
}

// Returns true only when a new picture was drawn; false means either no change or no room for a
// strip.
bool StripPicture::update(const StripLines& lines, const StripLayout& layout) {
  // The buffer is checked too, so that a picture not yet drawn is not taken for an unchanged one.
  if (lines == lines_ && layout == layout_ && !pixels_.empty()) return false;
  lines_ = lines;
  layout_ = layout;
  if (layout.empty()) {
    pixels_.clear();
    return false;
  }
  pixels_.assign(static_cast<std::size_t>(layout.place.width) * layout.place.height, kBlack);
  draw_strip(lines_, layout.scale,
             {pixels_.data(), layout.place.width, layout.place.width, layout.place.height});
  return true;
}

}  // namespace q47
