// Font specimen: writes the full code chart of each font, and a page of sample texts, as PNG
// files for review.
//
//   q47fonts [folder]      writes font_SYSTEM.png, font_SMALL.png, font_LARGE.png,
//                          font_SYMBOL.png, text_samples.png and pictures.png (the
//                          pictograms assembled in colour); default: the current folder
//   q47fonts folder 80 AF  charts of the rows of codes 80h..AFh only, enlarged twice as much,
//                          for a close look
//
// Every glyph is drawn with Char_ into the virtual display, read back from the planes and
// enlarged; its cell (width x height) is outlined, and its code is written above it.
#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <string>
#include <vector>

#include "common/report.h"
#include "graphics/fonts.h"
#include "graphics/kamenicky.h"
#include "graphics/text.h"
#include "graphics/vram.h"

namespace {

using q47::FontBlock;

struct Rgb {
  std::uint8_t r, g, b;
};

constexpr Rgb kPaper{255, 255, 255};
constexpr Rgb kInk{0, 0, 0};
constexpr Rgb kCell{255, 224, 160};  // the glyph's cell
constexpr Rgb kGrid{200, 200, 200};
constexpr Rgb kLabel{0, 0, 160};
constexpr Rgb kEmpty{170, 170, 170};  // label of a code without a glyph

class Image {
 public:
  Image(int width, int height) : width_(width), height_(height), pixels_(width * height, kPaper) {}
  void set(int x, int y, Rgb colour) {
    if (x >= 0 && y >= 0 && x < width_ && y < height_) pixels_[y * width_ + x] = colour;
  }
  void fill(int x, int y, int w, int h, Rgb colour) {
    for (int j = 0; j < h; ++j)
      for (int i = 0; i < w; ++i) set(x + i, y + j, colour);
  }
  bool write_png(const std::string& path) const;

 private:
  int width_, height_;
  std::vector<Rgb> pixels_;
};

bool Image::write_png(const std::string& path) const {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  bool ok = png && info && !setjmp(png_jmpbuf(png));
  if (ok) {
    png_init_io(png, file);
    png_set_IHDR(png, info, width_, height_, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height_; ++y)
      png_write_row(png, reinterpret_cast<png_const_bytep>(&pixels_[y * width_]));
    png_write_end(png, nullptr);
  }
  png_destroy_write_struct(&png, &info);
  return std::fclose(file) == 0 && ok;
}

// Colour index of pixel (x, y) of the virtual display.
unsigned virtual_pixel(unsigned x, unsigned y) {
  const std::uint16_t offset = q47::pixel_offset(q47::kVirtualBase, x, y);
  unsigned colour = 0;
  for (unsigned k = 0; k < 4; ++k)
    colour |= ((q47::VMEM.plane[k][offset] >> (7 - x % 8)) & 1u) << k;
  return colour;
}

// Draws text with Char_/Text_ at (0, 0) of a cleared virtual display and copies the pixels of
// the w x h area, enlarged by `scale`, into the image at (left, top).
void copy_virtual(Image& image, int left, int top, int w, int h, int scale) {
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (virtual_pixel(x, y) != 0)
        image.fill(left + x * scale, top + y * scale, scale, scale, kInk);
}

void draw_label(Image& image, int left, int top, const std::string& text, Rgb colour) {
  q47::VMEM = {};
  q47::Text_(0, 0, text.c_str(), q47::SYSTEM, 15, -1);
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 8 * static_cast<int>(text.size()); ++x)
      if (virtual_pixel(x, y) != 0) image.set(left + x, top + y, colour);
}

constexpr int kLabelRows = 14;
constexpr int kMargin = 10;

// Chart of the rows of 16 codes that hold first..last, each glyph enlarged `scale` times.
Image font_chart(const FontBlock& font, int first, int last, int scale) {
  const int pitch_x = 16 * scale + 10;
  const int pitch_y = kLabelRows + 24 * scale + 8;
  const int first_row = first / 16;
  const int rows = last / 16 - first_row + 1;
  Image image(2 * kMargin + 16 * pitch_x, 2 * kMargin + rows * pitch_y);
  for (int code = first_row * 16; code < (first_row + rows) * 16; ++code) {
    const int left = kMargin + (code % 16) * pitch_x;
    const int top = kMargin + (code / 16 - first_row) * pitch_y;
    const auto c = static_cast<std::uint8_t>(code);
    const int width = q47::glyph_width(font, c);
    const int height = q47::glyph_height(font, c);
    char label[16];
    std::snprintf(label, sizeof label, "%02X %d", code, width);
    draw_label(image, left, top, label, width || height ? kLabel : kEmpty);
    const int cell_top = top + kLabelRows;
    image.fill(left - 1, cell_top - 1, 16 * scale + 2, 24 * scale + 2, kGrid);
    image.fill(left, cell_top, 16 * scale, 24 * scale, kPaper);
    image.fill(left, cell_top, width * scale, height * scale, kCell);
    if (width == 0 && height > 0) image.fill(left, cell_top, 1, height * scale, kLabel);
    q47::VMEM = {};
    q47::Char_(0, 0, c, font, 15, -1);
    copy_virtual(image, left, cell_top, width, height, scale);
  }
  return image;
}

// The system's kind of texts, with every Czech letter the fonts hold, in SMALL and LARGE.
Image text_samples() {
  using q47::operator""_kam;
  struct Sample {
    const char* text;
    std::int8_t font;
  };
  const Sample samples[] = {
      {"Obrazovka není aktualizována"_kam, 1},
      {"Přední poloha kuličkového šroubu"_kam, 1},
      {"Šířka kotouče  Čekání 1  Špatné heslo"_kam, 1},
      {"Objížďka je příliš malá, Ťukání Ňadra Ďábel"_kam, 1},
      {"ČüéďäĎŤčěĚÍÄÁÉžŽöÓůÚýÜŠÝŘťáíóúňŇŮšřß"_kam, 1},
      {"Šířka kotouče"_kam, 2},
      {"Přední poloha"_kam, 2},
      {"ČéďĎŤčěĚÍÁÉžŽÓůÚýŠÝŘť"_kam, 2},
      {"áíóúňŇŮšř"_kam, 2},
      {"Skupinový program 0  ERROR 2: Přední poloha"_kam, 0},
      {"\xB1\xB2\xB3\xAE\xB4\xB5\xB6 \xAD\xB7\xB8\xB9\xAE\xB0 \xA5 \xA6", 0},
      {"\xB1\xB2\xB3\xAE\xB4\xB5\xB6 \xAD\xB7\xB8\xB9\xAE\xB0 \xBD \xC1\xD6\xD8\xDA", 2},
      {"\xB1\xB2\xB3\xAE\xB4\xB5\xB6 \xAD\xB7\xB8\xB9 \xBD \xC1\xC2\xD8\xDA \xF0\xF1", 1},
      {"\x81\x01P3 \x44\x7F\x41 \xAA\xBC\xBD\xBE\xCD", 2},
  };
  constexpr int scale = 2;
  Image image(2 * kMargin + 640 * scale, 2 * kMargin + 330 * scale);
  q47::VMEM = {};
  unsigned y = 0;
  for (const Sample& sample : samples) {
    q47::Text_(0, static_cast<std::uint16_t>(y), sample.text, q47::font_block(sample.font), 15, -1);
    y += q47::GetTextHeight(sample.text, sample.font) + 2;
  }
  copy_virtual(image, kMargin, kMargin, 640, static_cast<int>(y), scale);
  return image;
}

// The multi-glyph pictures in their colours, as the screens assemble them: hand wheels with each
// legend, the help symbol and the screen pictograms, on the light grey screen background.
Image pictures() {
  // The 16 colours at 8 bits per channel.
  static constexpr Rgb kColours[16] = {
      {0, 0, 0},     {130, 130, 130}, {0, 0, 162},     {0, 117, 255},  {0, 162, 0},   {0, 255, 0},
      {0, 162, 162}, {0, 255, 255},   {162, 0, 0},     {255, 0, 0},    {162, 0, 162}, {255, 0, 255},
      {162, 162, 0}, {255, 255, 0},   {194, 194, 194}, {255, 255, 255}};
  constexpr int scale = 5, w = 240, h = 60;
  q47::VMEM = {};
  for (unsigned y = 0; y < h; ++y)
    for (unsigned x = 0; x < w; x += 8)
      q47::solid_write(q47::pixel_offset(q47::kVirtualBase, x, y), 0xFF, 14);
  for (unsigned mode = 0; mode < 4; ++mode) {  // the hand wheel with no legend and each legend
    const auto x = static_cast<std::uint16_t>(2 + 20 * mode);
    q47::Char(x, 9, 0x10, 3, 0);
    q47::Char(x, 9, 0x11, 3, 13);
    if (mode != 0) q47::Char(x, 2, static_cast<std::uint8_t>(0x11 + mode), 3, 0);
  }
  q47::Text(90, 2, "\x16\x17", 3, 0);  // the help symbol's five layers
  q47::Text(90, 2, "\x18\x19", 3, 11);
  q47::Char(90, 2, 0x1A, 3, 7);
  q47::Char(104, 2, 0x1B, 3, 6);
  q47::Text(90, 2, "\x1C\x1D", 3, 13);
  q47::Text(2, 30, "\x20\x21\x15\x30\x15\x22\x23\x15\x31\x32\x15\x24\x25", 3, 0);
  q47::Text(2 + 170, 30, "\x36", 3, 0);
  q47::Text(122, 2, "\x37\x38\x15\x33\x34\x35", 3, 0);
  Image image(2 * kMargin + w * scale, 2 * kMargin + h * scale);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      image.fill(kMargin + x * scale, kMargin + y * scale, scale, scale,
                 kColours[virtual_pixel(x, y)]);
  return image;
}

}  // namespace

int main(int argc, char** argv) {
  q47::set_reporter("q47fonts", q47::stderr_sink);
  const std::string folder = argc > 1 ? std::string(argv[1]) + "/" : "";
  const bool close_look = argc > 3;
  const int first = close_look ? static_cast<int>(std::strtoul(argv[2], nullptr, 16) & 0xFF) : 0;
  const int last = close_look ? static_cast<int>(std::strtoul(argv[3], nullptr, 16) & 0xFF) : 255;
  struct Chart {
    const char* name;
    const FontBlock& font;
  };
  const Chart charts[] = {{"SYSTEM", q47::SYSTEM},
                          {"SMALL", q47::SMALL},
                          {"LARGE", q47::LARGE},
                          {"SYMBOL", q47::SYMBOL}};
  int failures = 0;
  for (const Chart& chart : charts) {
    const std::string path = folder + "font_" + chart.name + (close_look ? "_part" : "") + ".png";
    if (!font_chart(chart.font, first, std::max(first, last), close_look ? 6 : 3).write_png(path)) {
      q47::report("cannot write " + path);
      ++failures;
    }
  }
  const std::string samples = folder + "text_samples.png", pictures_path = folder + "pictures.png";
  if (!text_samples().write_png(samples)) {
    q47::report("cannot write " + samples);
    ++failures;
  }
  if (!pictures().write_png(pictures_path)) {
    q47::report("cannot write " + pictures_path);
    ++failures;
  }
  return failures == 0 ? 0 : 1;
}
