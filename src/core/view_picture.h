// The picture the remote view shows, handed from the display loop to the view's thread. After
// a pass that changed the page, the loop publishes the drawn band of the visible page (a copy of
// its plane bytes under a short lock) together with the screen's mode and, while the password
// entry shows the dialled number, the area that covers it. The view's thread copies out the
// newest picture when it wants one, so a slow reader skips pictures and nothing queues. The
// operator's own page is never changed.
#pragma once

#include <array>
#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

#include "graphics/graphapi.h"
#include "graphics/presenter.h"
#include "graphics/viewport.h"
#include "graphics/vram.h"
#include "screens/screen.h"
#include "widgets/common.h"

namespace q47 {

inline constexpr PageBand kViewBand = kDrawnBand;
inline constexpr std::size_t kViewBandBytes = std::size_t{kRowBytes} * kViewBand.row_count;
inline constexpr std::uint8_t kCoverColour = widget::kLightGrey;

// What a remote picture shows: the whole band, or the operator's screen alone (its blue frame
// included, the drawn panel left out), for pages that show many terminals small.
enum class ViewPart : std::uint8_t { kBand, kScreen };
inline constexpr PageArea kViewScreenArea{kScreenFrameLeft, kScreenFrameTop,
                                          kScreenFrameRight - kScreenFrameLeft + 1,
                                          kScreenFrameBottom - kScreenFrameTop + 1};

struct ViewPicture {
  std::array<std::array<std::uint8_t, kViewBandBytes>, 4>
      planes{};                   // the band's rows of each plane
  std::optional<PageArea> cover;  // page pixels the remote picture paints over
  std::uint8_t REZIM = 0;
  std::uint64_t generation = 0;  // 1 for the first picture published, 0 before it
};

class PictureSlot {
 public:
  // Display loop: the band of `memory`'s visible page becomes the newest picture.
  void publish(const VideoMemory& memory, std::optional<PageArea> cover, std::uint8_t REZIM);
  // Any thread: the newest picture's generation (0 before the first).
  std::uint64_t generation() const;
  // Any thread: copies the newest picture into `out` when its generation differs from `have`.
  bool copy_newer(std::uint64_t have, ViewPicture& out) const;

 private:
  mutable std::mutex mutex_;
  ViewPicture picture_;
};

// Publishes what the terminal shows now: `VMEM`'s band, the password field the records select
// and `REZIM`.
void publish_screen(PictureSlot& slot);

// What one present of the display loop showed anew in the window: rows of the page, which the
// view shows too, and the status strip below it, which is the window's alone.
struct Presented {
  bool page = false;
  bool strip = false;
  bool any() const { return page || strip; }
};

// The display loop's side of the slot: after each pass it publishes the screen when the pass
// presented the page, and after the first pass whatever it presented, so that the view has a
// picture from the start. A change of the strip alone is no new picture: the view's picture
// number and its rate stay as they were.
class ScreenPublisher {
 public:
  void after_pass(const Presented& presented, PictureSlot& slot);

 private:
  bool published_ = false;
};

// The picture as one colour index per pixel, kPageWidth by the band's rows, top-left first,
// with the cover painted in kCoverColour.
std::vector<std::uint8_t> view_indexes(const ViewPicture& picture);

// `part` of it as a 4-bit palette PNG, as the view serves it; empty if the encoder fails.
std::vector<std::uint8_t> view_png(const ViewPicture& picture, ViewPart part = ViewPart::kBand);

}  // namespace q47
