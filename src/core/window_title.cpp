/*
 * Puts a timed notice before the base title; at exactly 4 s after its start it is already gone,
 * and an empty notice counts as none.
 */
#include "core/window_title.h"

namespace q47 {

void WindowTitle::show_notice(std::string notice, MonoTime now) {
  notice_ = std::move(notice);
  notice_until_ = now + kNoticeShown;
}

std::string WindowTitle::text(MonoTime now) const {
  const auto shown = notice(now);
  if (!shown) return base_;
  return base_.empty() ? *shown : *shown + " · " + base_;
}

std::optional<std::string> WindowTitle::notice(MonoTime now) const {
  if (notice_.empty() || now >= notice_until_) return std::nullopt;
  return notice_;
}

}  // namespace q47
