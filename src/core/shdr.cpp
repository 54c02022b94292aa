/*
 * Writes item values as SHDR lines, queues such lines for sending and answers pings. The snapshot
 * and the change list both walk the item table twice, first for the plain values and then for the
 * conditions, and append to the caller's string. Values are looked up by the item's number, so a
 * value must exist for every item in the table. ShdrInput keeps its partial line between calls,
 * because bytes may arrive cut anywhere.
 */
#include "core/shdr.h"

namespace q47 {

namespace {

// A value or text as one SHDR field: a '|' or a line end inside would split it.
void append_field(std::string& out, std::string_view text) {
  // Each such character becomes one space, so a|b goes out as "a b" and the number of fields stays
  // fixed.
  for (char c : text) out += c == '|' || c == '\n' || c == '\r' ? ' ' : c;
}

void append_pair(std::string& out, const MtcItemInfo& item, const MtcValue& value) {
  out += '|';
  out += item.name;
  out += '|';
  append_field(out, value.value);
}

// "TIMESTAMP|key|LEVEL|nativeCode|nativeSeverity|qualifier|text".
void append_condition_line(std::string& out, const MtcTimestamp& at, const MtcItemInfo& item,
                           MtcLevel level, std::string_view native_code, std::string_view text) {
  out += at.view();
  out += '|';
  out += item.name;
  out += '|';
  out += mtc_level_word(level);
  out += '|';
  append_field(out, native_code);
  // The three bars end the native code and leave the severity and the qualifier empty.
  out += "|||";
  append_field(out, text);
  out += '\n';
}

void append_condition(std::string& out, const MtcTimestamp& at, const MtcItemInfo& item,
                      const MtcValue& value) {
  append_condition_line(out, at, item, value.level, value.native_code, value.text);
}

bool active(const MtcValue& value) {
  return value.level == MtcLevel::kWarning || value.level == MtcLevel::kFault;
}

}  // namespace

void append_shdr_snapshot(std::string& out, const MtcTimestamp& at, const MtcValues& values) {
  out += at.view();
  for (const MtcItemInfo& item : mtc_items())
    if (item.category != MtcCategory::kCondition)
      append_pair(out, item, values[static_cast<std::size_t>(item.item)]);
  out += '\n';
  for (const MtcItemInfo& item : mtc_items())
    if (item.category == MtcCategory::kCondition)
      append_condition(out, at, item, values[static_cast<std::size_t>(item.item)]);
}

void append_shdr_changes(std::string& out, const MtcTimestamp& at, const MtcValues& before,
                         const MtcValues& after) {
  bool plain = false;
  for (const MtcItemInfo& item : mtc_items()) {
    const auto i = static_cast<std::size_t>(item.item);
    if (item.category == MtcCategory::kCondition || before[i] == after[i]) continue;
    // The timestamp waits for the first changed plain value, so a change in conditions alone
    // writes no line with a bare timestamp.
    if (!plain) out += at.view();
    plain = true;
    append_pair(out, item, after[i]);
  }
  if (plain) out += '\n';
  for (const MtcItemInfo& item : mtc_items()) {
    const auto i = static_cast<std::size_t>(item.item);
    if (item.category != MtcCategory::kCondition || before[i] == after[i]) continue;
    // Going from fault 12 to fault 15 writes a normal line with an empty code, which clears the
    // condition, and then fault 15. If only the text or the level changes under the same code, the
    // new line alone is enough.
    if (active(before[i]) && active(after[i]) && before[i].native_code != after[i].native_code)
      append_condition_line(out, at, item, MtcLevel::kNormal, {}, {});
    append_condition(out, at, item, after[i]);
  }
}

std::size_t ShdrInput::feed(std::string_view bytes, std::string& replies) {
  std::size_t pings = 0;
  for (char c : bytes) {
    if (c != '\n') {
      // Byte 1025 of a line is not stored but sets the flag, and the rest is passed over until the
      // line end.
      if (line_.size() < kMaxLine) {
        line_ += c;
      } else {
        overlong_ = true;
      }
      continue;
    }
    if (!line_.empty() && line_.back() == '\r') line_.pop_back();
    if (!overlong_ && line_ == "* PING") {
      replies += "* PONG " + std::to_string(kShdrPongMs) + "\n";
      ++pings;
    }
    // Both are reset only at a line end, so "* PI" in one call and "NG" with its line end in the
    // next still count as one ping.
    line_.clear();
    overlong_ = false;
  }
  return pings;
}

bool ShdrOutbox::add(std::string_view lines) {
  // The lines go in whole or not at all, so no half line is ever queued. A total of exactly the
  // limit still fits.
  if (waiting_.size() + lines.size() > limit_) return false;
  waiting_ += lines;
  return true;
}

void ShdrOutbox::take(std::string& sending) {
  // The swap passes the text on without copying it; clearing must follow, as it then removes what
  // `sending` held before.
  sending.swap(waiting_);
  waiting_.clear();
}

}  // namespace q47
