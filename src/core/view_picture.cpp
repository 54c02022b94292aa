/*
 * Hands the screen picture from the terminal's passes to readers and turns it into PNG.
 * ScreenPublisher decides after a pass whether to publish, PictureSlot keeps the latest copy under
 * a mutex, and readers fetch it by generation number. view_png then works on the reader's own
 * copy, so the slow encoding holds no lock. The planes are stored without the cover, which
 * view_indexes paints when it builds the pixels.
 */
#include "core/view_picture.h"

#include <algorithm>
#include <cstring>

#include "graphics/blit.h"
#include "graphics/png.h"
#include "link/records.h"

namespace q47 {

void PictureSlot::publish(const VideoMemory& memory, std::optional<PageArea> cover,
                          std::uint8_t REZIM) {
  constexpr std::size_t kFirstByte =
      std::size_t{kVisibleBase} + std::size_t{kRowBytes} * kViewBand.first_row;
  // Planes, cover, REZIM and generation change under one lock, so a reader never gets parts of two
  // pictures.
  const std::lock_guard<std::mutex> hold(mutex_);
  for (std::size_t k = 0; k < 4; ++k) {
    std::memcpy(picture_.planes[k].data(), memory.plane[k].data() + kFirstByte, kViewBandBytes);
  }
  picture_.cover = cover;
  picture_.REZIM = REZIM;
  ++picture_.generation;
}

std::uint64_t PictureSlot::generation() const {
  const std::lock_guard<std::mutex> hold(mutex_);
  return picture_.generation;
}

bool PictureSlot::copy_newer(std::uint64_t have, ViewPicture& out) const {
  const std::lock_guard<std::mutex> hold(mutex_);
  // Any other generation counts as newer; on false `out` stays as it was.
  if (picture_.generation == have) return false;
  out = picture_;
  return true;
}

// The slot's mutex does not guard VMEM or DATA3, so call this where no other thread is changing
// them.
void publish_screen(PictureSlot& slot) { slot.publish(VMEM, password_field(), DATA3.REZIM); }

void ScreenPublisher::after_pass(const Presented& presented, PictureSlot& slot) {
  // The first pass publishes in any case, so readers have a picture even before a page is
  // presented.
  if (published_ && !presented.page) return;
  publish_screen(slot);
  published_ = true;
}

std::vector<std::uint8_t> view_indexes(const ViewPicture& picture) {
  std::vector<std::uint8_t> indexes(std::size_t{kPageWidth} * kViewBand.row_count);
  for (std::size_t byte = 0; byte < kViewBandBytes; ++byte) {
    PlaneCell cell = 0;
    // Plane k goes into bits 8k to 8k + 7: the bytes 0x01, 0x02, 0, 0 make the cell 0x0201.
    for (unsigned k = 0; k < 4; ++k) cell |= PlaneCell{picture.planes[k][byte]} << (8 * k);
    // Each plane byte covers eight pixels, so byte 3 fills indexes 24 to 31.
    for (unsigned i = 0; i < 8; ++i)
      indexes[byte * 8 + i] = static_cast<std::uint8_t>(cell_pixel(cell, i));
  }
  if (picture.cover) {
    const PageArea& area = *picture.cover;
    const unsigned band_end = kViewBand.first_row + kViewBand.row_count;
    // The cover is in page rows and is cut to the band here. If it lies wholly outside, the loop
    // does not run; inside the loop y is never below the first row, so the unsigned subtraction
    // cannot wrap.
    const unsigned top = std::max(area.y, kViewBand.first_row);
    const unsigned bottom = std::min(area.y + area.height, band_end);
    const unsigned left = std::min(area.x, kPageWidth);
    const unsigned right = std::min(area.x + area.width, kPageWidth);
    for (unsigned y = top; y < bottom; ++y) {
      std::uint8_t* row = indexes.data() + std::size_t{y - kViewBand.first_row} * kPageWidth;
      // The maximum keeps the range from running backwards if area.x + area.width wraps.
      std::fill(row + left, row + std::max(left, right), kCoverColour);
    }
  }
  return indexes;
}

std::vector<std::uint8_t> view_png(const ViewPicture& picture, ViewPart part) {
  const std::vector<std::uint8_t> band = view_indexes(picture);
  if (part == ViewPart::kBand) return encode_indexed_png(kPageWidth, kViewBand.row_count, band);
  const PageArea& area = kViewScreenArea;
  std::vector<std::uint8_t> screen;
  screen.reserve(std::size_t{area.width} * area.height);
  // Nothing is clamped here: the screen area has to lie inside the band and the page width, or the
  // iterators leave `band`.
  for (unsigned y = area.y; y < area.y + area.height; ++y) {
    const auto row = band.begin() + std::size_t{y - kViewBand.first_row} * kPageWidth + area.x;
    screen.insert(screen.end(), row, row + area.width);
  }
  return encode_indexed_png(area.width, area.height, screen);
}

}  // namespace q47
