// Takes the reports made while it lives, in place of standard error.
#pragma once

#include <mutex>
#include <string>
#include <string_view>

#include "common/report.h"

namespace q47 {

class ReportCapture {
 public:
  ReportCapture() {
    clear();
    set_reporter("test", &take);
  }
  ~ReportCapture() { set_reporter({}, nullptr); }
  ReportCapture(const ReportCapture&) = delete;
  ReportCapture& operator=(const ReportCapture&) = delete;

  // Everything reported so far, as the sink received it.
  std::string text() const {
    std::lock_guard hold(mutex());
    return taken();
  }

 private:
  static void take(std::string_view text) {  // on any thread
    std::lock_guard hold(mutex());
    taken().append(text);
  }
  static void clear() {
    std::lock_guard hold(mutex());
    taken().clear();
  }
  static std::mutex& mutex() {
    static std::mutex guard;
    return guard;
  }
  static std::string& taken() {
    static std::string text;
    return text;
  }
};

}  // namespace q47
