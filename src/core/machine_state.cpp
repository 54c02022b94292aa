/*
 * Turns the controller's status record and the link's status into one comparable state with the
 * times of its last changes. A constant table of screens is looked up once per mode byte, and the
 * row found then shapes the program label, while the message ranking gives the condition, its
 * Kamenický text made UTF-8. The tracker builds a fresh state on each update, compares it with the
 * one it holds to move the change times, and only then replaces it. The remaining functions format
 * dates and clean machine names.
 */
#include "core/machine_state.h"

#include <array>
#include <cstdio>
#include <utility>

#include "core/utf8.h"
#include "graphics/kamenicky.h"
#include "link/format.h"
#include "screens/screen.h"

namespace q47 {

namespace {

using K = ScreenKind;

// Every screen that a mode byte can select, by the screens' own names.
constexpr std::array<ScreenInfo, 28> kScreens = {{
    {"A1", "Ruční režim", "Manual mode", K::kManual, "", false},
    {"B1", "Parametry programu P", "P program parameters", K::kParameters, "P", true},
    {"B2", "Parametry programu A", "A program parameters", K::kParameters, "A", true},
    {"B3", "Učení cyklu TCH, zápich", "TCH cycle teaching, plunge", K::kTeaching, "#", true},
    {"B4", "Učení cyklu TCH, podélně", "TCH cycle teaching, traverse", K::kTeaching, "#", true},
    {"B5", "Parametry programu W", "W program parameters", K::kParameters, "W", true},
    {"B6", "Parametry programu P (zápich)", "Program P parameters (plunge)", K::kParameters, "P",
     false},
    {"B7", "Parametry programu A (podélně)", "Program A parameters (traverse)", K::kParameters, "A",
     false},
    {"B10", "Skupinový program", "Group program", K::kParameters, "G", false},
    {"B11", "Parametry orovnávání", "Dressing parameters", K::kParameters, "DIA", false},
    {"C", "Volba programu", "Program selection", K::kProgramList, "", false},
    {"D1", "Cyklus programu P", "P program cycle", K::kCycle, "P", true},
    {"D2", "Cyklus programu A", "A program cycle", K::kCycle, "A", true},
    {"D3", "Cyklus TCH, zápich", "TCH cycle, plunge", K::kCycle, "#", true},
    {"D4", "Cyklus TCH, podélně", "TCH cycle, traverse", K::kCycle, "#", true},
    {"D5", "Cyklus programu W", "W program cycle", K::kCycle, "W", true},
    {"D6", "Cyklus programu P (zápich)", "Program P cycle (plunge)", K::kCycle, "P", false},
    {"D7", "Cyklus programu A (podélně)", "Program A cycle (traverse)", K::kCycle, "A", false},
    {"D10", "Cyklus skupinového programu", "Group program cycle", K::kCycle, "G", false},
    {"E1", "Orovnávání", "Dressing", K::kDressing, "DIA", false},
    {"J1", "Hodnota a sloupcový graf", "Value and bar graph", K::kValue, "", false},
    {"J2", "Čeká na obsluhu", "Waiting for the operator", K::kWaiting, "", false},
    {"J3", "Čas seřízení", "Set-up time", K::kSetup, "", false},
    {"J4", "Seřízení diamantu", "Diamond adjustment", K::kSetup, "", false},
    {"J5", "Čeká na GO", "Waiting for GO", K::kWaiting, "", false},
    {"J6", "Diagnostický režim", "Diagnostic mode", K::kDiagnostic, "", false},
    {"J7", "Úvodní obrázek", "Start picture", K::kStart, "", false},
    {"X", "Neznámý režim", "Unknown mode", K::kUnknown, "", false},
}};

// A name that the table lacks gets the last row, so "X" must stay at the end of kScreens.
const ScreenInfo& screen_named(std::string_view name) {
  for (const ScreenInfo& screen : kScreens)
    if (screen.name == name) return screen;
  return kScreens.back();
}

// One entry per mode byte, through the screens' own dispatch. It is filled before main from
// the screens' constant table and never changes after.
const std::array<const ScreenInfo*, 256> kScreenOfMode = [] {
  // The entries point into kScreens, which lives as long as the program, so a state may keep the
  // pointer and compare it by address.
  std::array<const ScreenInfo*, 256> table{};
  // The counter must be wider than a byte: a u8 would wrap from 255 to 0 and the loop would not
  // end.
  for (unsigned rezim = 0; rezim < table.size(); ++rezim)
    table[rezim] = &screen_named(screen_name(static_cast<u8>(rezim)));
  return table;
}();

// The program screen's number tiles of the programs beyond 9 that have one.
std::string_view program_screen_tile(u8 program) {
  switch (program) {
    case 10: return "A";
    case 11: return "P";
    case 13: return "G";
    case 16: return "DIA";
    default: return {};
  }
}

// Encodes one code point in one to three bytes, enough up to U+FFFF. U+010D (č) takes the middle
// branch: 0x10D >> 6 is 4, which gives 0xC4, and the low six bits, 0x0D, give 0x8D.
void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// The box's one or two lines as one: the carriage return and the blanks around it become a
// single blank.
std::string one_line(std::string_view text) {
  std::string line;
  for (char c : text) {
    if (c == '\r') c = ' ';
    // A blank is kept only after a non-blank, which drops leading ones and squeezes runs, even
    // those within a line. Comparing single bytes is enough in UTF-8, since the bytes of a longer
    // character are all 0x80 or above.
    if (c == ' ' && (line.empty() || line.back() == ' ')) continue;
    line += c;
  }
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

}  // namespace

const ScreenInfo& screen_info(std::uint8_t rezim) { return *kScreenOfMode[rezim]; }

std::span<const ScreenInfo> all_screens() { return kScreens; }

std::string clean_machine_name(std::string_view given) {
  std::string name;
  while (!given.empty()) {
    const std::size_t length = utf8_character_length(given);
    // Length 0 means that no character starts here; dropping just one byte lets the scan pick up
    // again at the next one that does.
    if (length == 0) {
      given.remove_prefix(1);
      continue;
    }
    const bool control =
        length == 1 && (static_cast<unsigned char>(given[0]) < 0x20 || given[0] == 0x7F);
    if (!control) {
      // The first character that does not fit ends the name, even if a shorter one follows: with
      // 63 bytes held, a two-byte letter would make 65, so the name stays at 63. The trim after
      // the loop removes a blank that the cut left at the end.
      if (name.size() + length > kMachineNameBytes) break;
      if (given[0] != ' ' || !name.empty()) name.append(given.substr(0, length));
    }
    given.remove_prefix(length);
  }
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return name;
}

std::string kamenicky_to_utf8(std::string_view text) {
  std::string out;
  // Accented letters take more than one byte in UTF-8; the extra quarter is only an estimate, and
  // the string still grows when it is exceeded.
  out.reserve(text.size() + text.size() / 4);
  for (char c : text) {
    const char32_t unicode = kamenicky_to_unicode(static_cast<std::uint8_t>(c));
    append_utf8(out, unicode == 0 ? U'\uFFFD' : unicode);
  }
  return out;
}

MachineCondition machine_condition(const data3& status) {
  const ControllerMsg message = controller_msg(status.BITY, status.ERROD);
  MachineCondition condition;
  condition.level = message.level;
  // Without a message the code, the bit and the text keep their defaults, so two such conditions
  // compare equal and `since.condition` stays put.
  if (message.level == MsgLevel::kNone) return condition;
  condition.code = message.code;
  condition.warning_bit = message.warning_bit;
  // Only a text from the table is in Kamenický and needs converting. Either way one_line returns a
  // string of its own, so nothing points into the temporaries afterwards.
  condition.text = one_line(message.text != nullptr ? kamenicky_to_utf8(message.text)
                                                    : untabled_msg_text(message).data());
  return condition;
}

std::string program_label(const data3& status) {
  const ScreenInfo& screen = screen_info(status.REZIM);
  if (screen.kind == ScreenKind::kProgramList) {
    // Below 10 the label is built from the type letter, if there is one, and the digit; from 10 on
    // it comes from the fixed tiles, and a number without a tile, such as 12, gives an empty
    // label.
    if (status.PROGRAM < 10) {
      const char type = program_type_character(status.TYP_PGM);
      std::string label;
      if (type != ' ') label += type;
      label += static_cast<char>('0' + status.PROGRAM);
      return label;
    }
    return std::string(program_screen_tile(status.PROGRAM));
  }
  // With PROGRAM 3, screen D1 gives "P3" but D6 only "P", as its row has no digit. Screens with no
  // family letters and no digit end up with an empty label.
  std::string label(screen.family);
  if (screen.with_digit) {
    // The tile draws one digit; a number the controller should not send is given whole.
    if (status.PROGRAM < 10) {
      label += static_cast<char>('0' + status.PROGRAM);
    } else {
      label += std::to_string(status.PROGRAM);
    }
  }
  return label;
}

MachineStateTracker::MachineStateTracker(std::string name) { state_.name = std::move(name); }

// The reference returned is to the tracker's own state, which the next update overwrites; a caller
// that needs the old values must copy them.
const MachineState& MachineStateTracker::update(MonoTime now, const data3& status,
                                                const LinkStatus& link) {
  MachineState next;
  next.rezim = status.REZIM;
  next.screen = &screen_info(status.REZIM);
  next.program = status.PROGRAM;
  next.program_label = program_label(status);
  next.x_um = ldt(status.XOSA);
  next.z_um = ldt(status.ZOSA);
  next.override_percent = status.OVRD;
  next.condition = machine_condition(status);
  next.link = link.state;
  // The text is taken over only in this state, so a leftover problem in the link's status cannot
  // count as a change.
  if (link.state == LinkState::kDeviceError) next.link_problem = link.device_error;

  // This refers into `state_`, so the times are updated in place, and all comparisons must be done
  // before `state_` is replaced below.
  MachineSince& since = state_.since;
  const auto mark = [&](bool changed, MonoTime& at) {
    if (!started_ || changed) at = now;
  };
  mark(next.rezim != state_.rezim, since.screen);
  // The label can change while the number does not, for instance from "P3" to "P" when the screen
  // changes, and that restarts the program's time as well.
  mark(next.program != state_.program || next.program_label != state_.program_label, since.program);
  mark(next.x_um != state_.x_um || next.z_um != state_.z_um, since.axes);
  mark(next.override_percent != state_.override_percent, since.override_percent);
  mark(next.condition != state_.condition, since.condition);
  mark(next.link != state_.link || next.link_problem != state_.link_problem, since.link);
  started_ = true;

  // `next` started without a name or times; both must be carried over here or the assignment below
  // would lose them.
  next.name = std::move(state_.name);
  next.since = since;
  state_ = std::move(next);
  return state_;
}

WallTime wall_time(MonoTime at, std::chrono::nanoseconds wall_minus_mono) {
  // The cast is needed where the system clock counts in coarser units than nanoseconds; the
  // remainder is cut off.
  return WallTime(std::chrono::duration_cast<WallTime::duration>(at + wall_minus_mono));
}

std::string iso8601_utc(WallTime at) {
  using namespace std::chrono;
  // Rounding down, here and to the day, keeps the time of day from going negative before 1970: one
  // millisecond before the epoch gives 1969-12-31T23:59:59.999Z.
  const auto ms = floor<milliseconds>(at);
  const auto day = floor<days>(ms);
  const year_month_day date{day};
  const hh_mm_ss time{ms - day};
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ", int{date.year()},
                unsigned{date.month()}, unsigned{date.day()},
                static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                static_cast<int>(time.seconds().count()),
                static_cast<int>(time.subseconds().count()));
  return text;
}

}  // namespace q47
