// What the status strip below the picture says (graphics/status_strip.h draws it): the
// machine's name where one is set, the device and the link's state in the words of the title
// (core/link_status.h), the notice the title shows (a screenshot saved or not) while it lasts,
// and the keys while none was used for a minute. Pure, on the monotonic time the caller gives.
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "common/clock.h"
#include "core/link_status.h"
#include "graphics/status_strip.h"

namespace q47 {

inline constexpr const char* kStripKeysHint =
    "Left/Right or K/M: switch   F5: screenshot   F11: full screen   Esc: quit";

struct StripFacts {
  std::string machine_name;  // empty where none is set
  LinkStatus link;
  std::optional<std::string> notice;
  bool keys_hint = true;
};

// Line 1 the machine, the device and the link's state, the device's path giving way where the
// line is too wide; line 2 the notice; line 3 the keys.
StripLines status_strip_lines(const StripFacts& facts);

// Whether the keys are worth a hint: until a key or pointer is used, and again a minute after.
class KeysHint {
 public:
  static constexpr MonoTime kQuiet = std::chrono::minutes(1);

  void used(MonoTime now) { last_use_ = now; }
  bool shown(MonoTime now) const { return !last_use_ || now - *last_use_ >= kQuiet; }

 private:
  std::optional<MonoTime> last_use_;
};

}  // namespace q47
