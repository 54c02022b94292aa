/*
 * Sets the terminal's global state from actions or received bytes and draws it by passes. start()
 * comes first, since it resets the modules and initialises the graphics that later passes draw
 * with. Actions other than RunPasses only store values, which reach the page at the next pass();
 * the two output methods save what the last pass left there.
 */
#include "render/headless.h"

#include "core/terminal_state.h"
#include "graphics/driver.h"
#include "graphics/graphapi.h"
#include "graphics/png.h"
#include "graphics/vram.h"
#include "link/panel_state.h"
#include "link/receiver.h"
#include "link/tick.h"
#include "link/transmitter.h"
#include "panel/panel.h"
#include "screens/screen.h"

namespace q47::render {
namespace {

constexpr u8 kWatchdogFull = 90;

// Joins the lambdas' call operators so that std::visit picks one by the action's type; a
// StateAction alternative that no lambda accepts fails to compile.
template <class... Ts>
struct Overloaded : Ts... {
  using Ts::operator()...;
};
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;  // clang 14 deduces no aggregate template arguments

void set_terminal(const SetTerminal& set) {
  switch (set.setting) {
    case Setting::kLCDOn: LCDOn = set.value; break;
    case Setting::kBflag: bflag.store(set.value); break;
    case Setting::kFn1: Fn1.store(set.value); break;
    case Setting::kFn2: Fn2.store(set.value); break;
    case Setting::kFn3: Fn3.store(set.value); break;
    case Setting::kFn4: Fn4.store(set.value); break;
    case Setting::kPrep: Prep = set.value; break;
  }
}

// Copies the bytes into the record, as far as the record reaches.
void write_record(const sim::SetBytes& set) {
  // An unknown record number is ignored. Bytes past the record's end are dropped singly: with a
  // length of 10, four bytes at offset 8 write 8 and 9 only.
  if (set.record >= LEN.size()) return;
  u8* record = record_bytes()[set.record];
  for (std::size_t i = 0; i < set.bytes.size(); ++i) {
    const std::size_t at = set.offset + i;
    if (at < LEN[set.record]) record[at] = set.bytes[i];
  }
}

}  // namespace

bool HeadlessTerminal::start() {
  link_on_ = true;
  frames_ = false;
  reset_terminal_state();
  if (InitGraph() != 0) return false;
  InitScr();
  return true;
}

void HeadlessTerminal::apply(const StateAction& action) {
  std::visit(Overloaded{
                 [](const sim::SetBytes& set) { write_record(set); },
                 [this](const sim::LinkSwitch& link) { link_on_ = link.on; },
                 [](const SetTerminal& set) { set_terminal(set); },
                 [this](const RunPasses& run) { passes(run.count); },
             },
             action);
}

void HeadlessTerminal::apply_all(std::span<const StateAction> actions) {
  for (const StateAction& action : actions) apply(action);
}

void HeadlessTerminal::feed_frames(std::span<const std::uint8_t> bytes) {
  // Set even for an empty stream, and cleared only by start().
  frames_ = true;
  for (const std::uint8_t byte : bytes) {
    // A rise in this count across one byte means that byte completed a good frame. The lock is
    // released before pass() runs.
    const std::uint64_t accepted = link_stats().frames_accepted;
    {
      const std::lock_guard lock(link_lock);
      Com(byte);
    }
    if (link_stats().frames_accepted != accepted) pass();
  }
}

void HeadlessTerminal::pass() {
  DispPnl(Fn1.load(), Fn2.load(), Fn3.load(), Fn4.load(), Prep);
  // LINK=off wins over a fed stream. The watchdog is set on each pass, before RecvSts and Screen
  // run.
  if (!link_on_) {
    wdog.store(0);
  } else if (!frames_) {
    wdog.store(kWatchdogFull);
    ComErr.store(0);  // as a good frame would
  }
  RecvSts(LEN);
  Screen();
}

void HeadlessTerminal::passes(int count) {
  for (int i = 0; i < count; ++i) pass();
}

std::vector<std::uint8_t> HeadlessTerminal::visible_page_png() const {
  return encode_png(PngRegion::visible_page);
}

BmpFile HeadlessTerminal::screenshot_bmp() const { return bmp_file(PALETTE, GetPixel); }

}  // namespace q47::render
