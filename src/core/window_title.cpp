#include "core/window_title.h"

namespace q47 {

void WindowTitle::show_notice(std::string notice, MonoTime now) {
  notice_ = std::move(notice);
  notice_until_ = now + kNoticeShown;
}

std::string WindowTitle::text(MonoTime now) const {
  if (notice_.empty() || now >= notice_until_) return base_;
  return base_.empty() ? notice_ : notice_ + " · " + base_;
}

}  // namespace q47
