// The window's title: a notice for a few seconds (a screenshot saved or not, a recording that
// stopped) in front of the base title (the program and its link's status, core/link_status.h),
// then the base alone again. Pure, on the monotonic time the caller gives; the platform shows
// what `text` returns whenever it changes. The title is presentation only: it never changes the
// emulated page.
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "common/clock.h"

namespace q47 {

class WindowTitle {
 public:
  static constexpr std::chrono::nanoseconds kNoticeShown = std::chrono::seconds(4);

  void set_base(std::string base) { base_ = std::move(base); }
  // Shows `notice` in front of the base from `now` for kNoticeShown; a later notice replaces it.
  void show_notice(std::string notice, MonoTime now);
  // "SCR_1F.BMP saved · q47term · /dev/ttyS0 · connected" while the notice lasts, the base alone
  // after.
  std::string text(MonoTime now) const;
  // The notice while it lasts.
  std::optional<std::string> notice(MonoTime now) const;

 private:
  std::string base_;
  std::string notice_;
  MonoTime notice_until_{};
};

}  // namespace q47
