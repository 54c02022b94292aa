// Font generator: builds the four font blocks and writes them as a C++ source file.
//
//   q47fontgen <fonts.def> <terminus dir> <output.cpp>
//
// fonts.def holds the metric table of every font (the width and height of all 256 codes) and
// says where each glyph comes from: rasterised from a Terminus bitmap strike with FreeType,
// copied from another font's glyph, drawn in a text-art file, or blank. Each glyph is fitted
// into exactly the cell its metrics give; anything that does not fit, a glyph without a source
// or a source for a code without a glyph is an error, so the blocks always match the tables.
// The output depends only on fonts.def, the art files and the installed Terminus fonts.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/report.h"
#include "graphics/kamenicky.h"

namespace {

constexpr int kRows = 24;
constexpr int kMaxWidth = 16;

struct Glyph {
  int width = 0;         // 0..16
  int height = 0;        // 0..24
  bool present = false;  // listed in the metric table (a width of 0 may still have a height)
  bool has_source = false;
  std::array<std::uint16_t, kRows> rows{};  // bit 15 = leftmost column
};

using Font = std::array<Glyph, 256>;

const std::array<std::string, 4> kFontNames{"SYSTEM", "SMALL", "LARGE", "SYMBOL"};

[[noreturn]] void fail(const std::string& where, const std::string& what) {
  throw std::runtime_error(where + ": " + what);
}

std::string hex2(int code) {
  char text[8];
  std::snprintf(text, sizeof text, "%02Xh", code);
  return text;
}

int parse_hex(const std::string& where, const std::string& text) {
  std::size_t used = 0;
  int value = -1;
  try {
    value = std::stoi(text, &used, 16);
  } catch (const std::exception&) {}
  if (used != text.size() || value < 0 || value > 255) fail(where, "bad code '" + text + "'");
  return value;
}

int parse_int(const std::string& where, const std::string& text) {
  std::size_t used = 0;
  int value = -1;
  try {
    value = std::stoi(text, &used, 10);
  } catch (const std::exception&) {}
  if (used != text.size()) fail(where, "bad number '" + text + "'");
  return value;
}

// "41" or "80-A9": an inclusive code range.
std::pair<int, int> parse_range(const std::string& where, const std::string& text) {
  const std::size_t dash = text.find('-');
  if (dash == std::string::npos) {
    const int code = parse_hex(where, text);
    return {code, code};
  }
  const int first = parse_hex(where, text.substr(0, dash));
  const int last = parse_hex(where, text.substr(dash + 1));
  if (last < first) fail(where, "empty range " + text);
  return {first, last};
}

class Fonts {
 public:
  explicit Fonts(std::filesystem::path terminus_dir) : terminus_dir_(std::move(terminus_dir)) {
    if (FT_Init_FreeType(&library_)) fail("freetype", "cannot initialise");
  }
  ~Fonts() { FT_Done_FreeType(library_); }

  void read_definitions(const std::filesystem::path& path);
  void check_complete() const;
  void write_source(const std::filesystem::path& path) const;

 private:
  Font& font(const std::string& where, const std::string& name);
  Glyph& glyph_with_metrics(const std::string& where, Font& font, int code);
  void metrics_line(const std::string& where, std::istringstream& in);
  void raster_line(const std::string& where, std::istringstream& in);
  void read_art(const std::filesystem::path& path);
  FT_Face face(const std::string& where, const std::string& style, const std::string& strike);
  void fit(const std::string& where, Glyph& glyph, const std::vector<std::vector<bool>>& cell,
           int first_row);

  std::filesystem::path terminus_dir_;
  FT_Library library_{};
  std::map<std::string, FT_Face> faces_;
  std::array<Font, 4> fonts_{};
};

Font& Fonts::font(const std::string& where, const std::string& name) {
  for (std::size_t i = 0; i < kFontNames.size(); ++i)
    if (kFontNames[i] == name) return fonts_[i];
  fail(where, "unknown font '" + name + "'");
}

Glyph& Fonts::glyph_with_metrics(const std::string& where, Font& f, int code) {
  Glyph& glyph = f[code];
  if (!glyph.present) fail(where, "code " + hex2(code) + " has no glyph in the metric table");
  return glyph;
}

// metrics FONT FIRST HEIGHT e0 .. e15, each entry "-" (no glyph), "w" or "w/h".
void Fonts::metrics_line(const std::string& where, std::istringstream& in) {
  std::string name, first_text, height_text;
  in >> name >> first_text >> height_text;
  Font& f = font(where, name);
  const int first = parse_hex(where, first_text);
  const int line_height = parse_int(where, height_text);
  for (int i = 0; i < 16; ++i) {
    std::string entry;
    if (!(in >> entry)) fail(where, "fewer than 16 entries");
    if (entry == "-") continue;
    Glyph& glyph = f[first + i];
    const std::size_t slash = entry.find('/');
    glyph.width = parse_int(where, entry.substr(0, slash));
    glyph.height =
        slash == std::string::npos ? line_height : parse_int(where, entry.substr(slash + 1));
    if (glyph.width < 0 || glyph.width > kMaxWidth || glyph.height < 1 || glyph.height > kRows)
      fail(where, "metrics out of range: " + entry);
    glyph.present = true;
  }
  std::string extra;
  if (in >> extra) fail(where, "more than 16 entries");
}

FT_Face Fonts::face(const std::string& where, const std::string& style, const std::string& strike) {
  const std::string key = style + " " + strike;
  if (const auto it = faces_.find(key); it != faces_.end()) return it->second;
  const std::filesystem::path file = terminus_dir_ / ("terminus-" + style + ".otb");
  FT_Face face{};
  if (FT_New_Face(library_, file.c_str(), 0, &face)) fail(where, "cannot open " + file.string());
  const std::size_t x = strike.find('x');
  if (x == std::string::npos) fail(where, "strike must be WxH: " + strike);
  const int height = parse_int(where, strike.substr(x + 1));
  int index = -1;
  for (int i = 0; i < face->num_fixed_sizes; ++i)
    if (face->available_sizes[i].height == height) index = i;
  if (index < 0 || FT_Select_Size(face, index)) fail(where, "no strike " + strike);
  faces_[key] = face;
  return face;
}

// Places a rasterised cell into the glyph: rows first_row .. first_row + height - 1 of the cell,
// the ink centred in the width less one column of spacing on the right.
void Fonts::fit(const std::string& where, Glyph& glyph, const std::vector<std::vector<bool>>& cell,
                int first_row) {
  const int cell_rows = static_cast<int>(cell.size());
  const int cell_width = cell.empty() ? 0 : static_cast<int>(cell[0].size());
  int left = cell_width, right = -1;
  for (int r = 0; r < cell_rows; ++r)
    for (int c = 0; c < cell_width; ++c) {
      if (!cell[r][c]) continue;
      if (r < first_row || r >= first_row + glyph.height)
        fail(where, "ink in row " + std::to_string(r) + " lies outside the glyph's rows");
      left = std::min(left, c);
      right = std::max(right, c);
    }
  glyph.rows = {};
  if (right < 0) return;
  const int ink = right - left + 1;
  if (ink > glyph.width)
    fail(where,
         "ink " + std::to_string(ink) + " wide does not fit width " + std::to_string(glyph.width));
  const int shift = ink < glyph.width ? (glyph.width - 1 - ink) / 2 - left : -left;
  for (int r = 0; r < glyph.height; ++r)
    for (int c = left; c <= right; ++c)
      if (cell[first_row + r][c])
        glyph.rows[r] |= static_cast<std::uint16_t>(0x8000u >> (c + shift));
}

// raster FONT RANGE STYLE STRIKE FIRST_ROW [U+XXXX]: codes of the range that the metric table
// lists, from the Kamenický character of each code (or from U+XXXX onwards).
void Fonts::raster_line(const std::string& where, std::istringstream& in) {
  std::string name, range_text, style, strike, row_text, unicode_text;
  in >> name >> range_text >> style >> strike >> row_text >> unicode_text;
  Font& f = font(where, name);
  const auto [first, last] = parse_range(where, range_text);
  const int first_row = parse_int(where, row_text);
  std::optional<char32_t> first_unicode;
  if (!unicode_text.empty()) {
    if (unicode_text.rfind("U+", 0) != 0) fail(where, "expected U+XXXX: " + unicode_text);
    first_unicode = static_cast<char32_t>(std::stoul(unicode_text.substr(2), nullptr, 16));
  }
  FT_Face ft = face(where, style, strike);
  const int ascender = static_cast<int>(ft->size->metrics.ascender >> 6);
  const int cell_rows = static_cast<int>(ft->size->metrics.height >> 6);
  const int cell_width = ft->available_sizes[0].width * 2;  // wide enough for any advance
  for (int code = first; code <= last; ++code) {
    Glyph& glyph = f[code];
    if (!glyph.present) continue;
    const std::string at = where + " code " + hex2(code);
    const char32_t unicode = first_unicode
                                 ? *first_unicode + static_cast<char32_t>(code - first)
                                 : q47::kamenicky_to_unicode(static_cast<std::uint8_t>(code));
    const FT_UInt index = FT_Get_Char_Index(ft, unicode);
    if (unicode == 0 || index == 0) fail(at, "no such character in Terminus");
    if (FT_Load_Glyph(ft, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO))
      fail(at, "FreeType cannot render it");
    const FT_GlyphSlot slot = ft->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    std::vector<std::vector<bool>> cell(cell_rows, std::vector<bool>(cell_width, false));
    for (unsigned r = 0; r < bitmap.rows; ++r)
      for (unsigned c = 0; c < bitmap.width; ++c) {
        if (!((bitmap.buffer[r * bitmap.pitch + c / 8] >> (7 - c % 8)) & 1)) continue;
        const int row = ascender - slot->bitmap_top + static_cast<int>(r);
        const int column = slot->bitmap_left + static_cast<int>(c);
        if (row < 0 || row >= cell_rows || column < 0 || column >= cell_width)
          fail(at, "bitmap outside its cell");
        cell[row][column] = true;
      }
    fit(at, glyph, cell, first_row);
    glyph.has_source = true;
  }
}

// Art file: a header "@ FONT CODE [COUNT]" and then one text line per glyph row, holding the
// rows of COUNT consecutive codes side by side, separated by one space; '#' is ink, '.' blank.
// Every glyph is exactly as wide and as tall as the metric table says. ';' starts a comment line.
void Fonts::read_art(const std::filesystem::path& path) {
  std::ifstream in(path);
  if (!in) fail(path.string(), "cannot open");
  std::string line;
  int line_number = 0;
  const auto next_line = [&]() -> bool {
    while (std::getline(in, line)) {
      ++line_number;
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (!line.empty() && line[0] != ';') return true;
    }
    return false;
  };
  while (next_line()) {
    const std::string where = path.filename().string() + ":" + std::to_string(line_number);
    std::istringstream header(line);
    std::string at_sign, name, code_text, count_text;
    header >> at_sign >> name >> code_text >> count_text;
    if (at_sign != "@") fail(where, "expected a glyph header '@ FONT CODE [COUNT]'");
    Font& f = font(where, name);
    const int first = parse_hex(where, code_text);
    const int count = count_text.empty() ? 1 : parse_int(where, count_text);
    if (count < 1 || first + count > 256) fail(where, "bad glyph count");
    std::vector<Glyph*> glyphs;
    int rows = 0;
    std::size_t line_length = 0;
    for (int i = 0; i < count; ++i) {
      Glyph& glyph = glyph_with_metrics(where, f, first + i);
      if (i > 0 && glyph.height != rows) fail(where, "glyphs of one band differ in height");
      rows = glyph.height;
      line_length += static_cast<std::size_t>(glyph.width) + (i > 0 ? 1 : 0);
      glyph.rows = {};
      glyph.has_source = true;
      glyphs.push_back(&glyph);
    }
    for (int r = 0; r < rows; ++r) {
      if (!next_line()) fail(where, "file ends inside the glyph");
      const std::string row_where = path.filename().string() + ":" + std::to_string(line_number);
      if (line.size() != line_length)
        fail(row_where, "row is " + std::to_string(line.size()) + " characters, expected " +
                            std::to_string(line_length));
      std::size_t column = 0;
      for (int i = 0; i < count; ++i) {
        if (i > 0 && line[column++] != ' ') fail(row_where, "expected a space between glyphs");
        for (int c = 0; c < glyphs[i]->width; ++c, ++column) {
          const char pixel = line[column];
          if (pixel == '#')
            glyphs[i]->rows[r] |= static_cast<std::uint16_t>(0x8000u >> c);
          else if (pixel != '.')
            fail(row_where, std::string("unexpected character '") + pixel + "'");
        }
      }
    }
  }
}

void Fonts::read_definitions(const std::filesystem::path& path) {
  std::ifstream in(path);
  if (!in) fail(path.string(), "cannot open");
  std::string line;
  int line_number = 0;
  while (std::getline(in, line)) {
    ++line_number;
    const std::string where = path.filename().string() + ":" + std::to_string(line_number);
    if (const std::size_t comment = line.find(';'); comment != std::string::npos)
      line.erase(comment);
    std::istringstream words(line);
    std::string command;
    if (!(words >> command)) continue;
    if (command == "metrics") {
      metrics_line(where, words);
    } else if (command == "raster") {
      raster_line(where, words);
    } else if (command == "art") {
      std::string file;
      words >> file;
      read_art(path.parent_path() / file);
    } else if (command == "blank" || command == "copy") {
      std::string name, range_text, from_name, from_text;
      words >> name >> range_text >> from_name >> from_text;
      Font& f = font(where, name);
      const auto [first, last] = parse_range(where, range_text);
      for (int code = first; code <= last; ++code) {
        Glyph& glyph = glyph_with_metrics(where, f, code);
        glyph.rows = {};
        glyph.has_source = true;
        if (command == "blank") continue;
        // copy FONT RANGE FROM_FONT FROM_FIRST: the same bitmap, which must fit the cell.
        const Glyph& from = font(where, from_name)[parse_hex(where, from_text) + code - first];
        if (!from.has_source) fail(where, "copy from a glyph that has no bitmap yet");
        const std::uint16_t outside_width = static_cast<std::uint16_t>(0xFFFFu >> glyph.width);
        for (int r = 0; r < kRows; ++r) {
          if (from.rows[r] && (r >= glyph.height || (from.rows[r] & outside_width)))
            fail(where, "copied bitmap of " + hex2(code) + " does not fit its cell");
          glyph.rows[r] = from.rows[r];
        }
      }
    } else {
      fail(where, "unknown command '" + command + "'");
    }
  }
}

void Fonts::check_complete() const {
  for (std::size_t i = 0; i < fonts_.size(); ++i)
    for (int code = 0; code < 256; ++code) {
      const Glyph& glyph = fonts_[i][code];
      if (glyph.present && !glyph.has_source)
        fail(kFontNames[i], "code " + hex2(code) + " has metrics but no bitmap");
    }
}

void Fonts::write_source(const std::filesystem::path& path) const {
  std::ostringstream out;
  out << "// Generated by tools/fontgen from tools/fonts/fonts.def; do not edit.\n"
         "//\n"
         "// The letter, digit and sign glyphs rasterised here are bitmaps of Terminus Font,\n"
         "// Copyright (c) 2010-2014 Dimitar Toshkov Zhekov, with Reserved Font Name \"Terminus\n"
         "// Font\", licensed under the SIL Open Font License, Version 1.1 "
         "(LICENSES/OFL-1.1.txt).\n"
         "// The pictograms and compact glyphs come from the text-art files in tools/fonts.\n"
         "#include \"graphics/fonts.h\"\n\nnamespace q47 {\n";
  for (std::size_t i = 0; i < fonts_.size(); ++i) {
    out << "\nconst FontBlock " << kFontNames[i] << " = {{\n";
    for (int code = 0; code < 256; ++code) {
      const Glyph& glyph = fonts_[i][code];
      std::array<std::uint16_t, 32> words{};
      if (glyph.present) {
        words[0] = static_cast<std::uint16_t>(glyph.width);
        words[1] = static_cast<std::uint16_t>(glyph.height);
        for (int r = 0; r < kRows; ++r) words[8 + r] = glyph.rows[r];
      }
      out << "    // " << hex2(code) << " " << words[0] << " x " << words[1] << "\n   ";
      for (std::size_t w = 0; w < words.size(); ++w) {
        char text[16];
        std::snprintf(text, sizeof text, " 0x%02X, 0x%02X,", words[w] & 0xFF, words[w] >> 8);
        out << text;
        if (w % 8 == 7) out << (w + 1 < words.size() ? "\n   " : "\n");
      }
    }
    out << "}};\n";
  }
  out << "\n}  // namespace q47\n";
  // Written only when changed, so an unchanged font does not rebuild the library.
  const std::string text = out.str();
  std::ifstream old(path, std::ios::binary);
  const std::string old_text((std::istreambuf_iterator<char>(old)),
                             std::istreambuf_iterator<char>());
  if (old_text == text) return;
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << text;
  if (!file) fail(path.string(), "cannot write");
}

}  // namespace

int main(int argc, char** argv) {
  q47::set_reporter("q47fontgen", q47::stderr_sink);
  if (argc != 4) {
    q47::report("Usage: q47fontgen <fonts.def> <terminus dir> <output.cpp>");
    return 2;
  }
  try {
    Fonts fonts(argv[2]);
    fonts.read_definitions(argv[1]);
    fonts.check_complete();
    fonts.write_source(argv[3]);
  } catch (const std::exception& error) {
    q47::report(error.what());
    return 1;
  }
  return 0;
}
