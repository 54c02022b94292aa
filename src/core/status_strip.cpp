/*
 * Builds the three text lines of the status strip from the given facts, leaving a line at its
 * default when it has nothing to say.
 */
#include "core/status_strip.h"

namespace q47 {

namespace {
constexpr const char* kSeparator = "   ";
}

StripLines status_strip_lines(const StripFacts& facts) {
  StripLines lines;
  std::string& status = lines[0].text;
  if (!facts.machine_name.empty()) status = facts.machine_name + kSeparator;
  // Start and length of the device's path, taken before it is appended: a machine name of 4
  // characters and the separator of 3 put the start at 7.
  lines[0].shortenable = {status.size(), facts.link.device.size()};
  status += facts.link.device + kSeparator + link_state_text(facts.link);
  lines[0].tone =
      facts.link.state == LinkState::kConnected ? StripTone::kGood : StripTone::kWarning;
  if (facts.notice) lines[1] = {*facts.notice, StripTone::kPlain};
  if (facts.keys_hint) lines[2] = {kStripKeysHint, StripTone::kQuiet};
  return lines;
}

}  // namespace q47
