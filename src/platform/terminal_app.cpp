#include "platform/terminal_app.h"

#include <SDL.h>
#include <time.h>

#include <cerrno>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <utility>
#include <variant>

#include "common/version.h"
#include "core/config_file.h"
#include "core/keyboard.h"
#include "core/screenshot.h"
#include "core/view_access.h"
#include "graphics/driver.h"
#include "graphics/graphapi.h"
#include "link/panel_state.h"
#include "link/receiver.h"
#include "link/transmitter.h"
#include "panel/panel.h"
#include "platform/recorder.h"
#include "platform/serial_port.h"
#include "platform/signals.h"
#include "screens/screen.h"

namespace q47 {

namespace {

constexpr const char* kProgramName = "q47term";

FramePacer::Time monotonic_now() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

// Sleeps until `deadline` on the monotonic clock; an end signal cuts the wait short.
void wait_until(FramePacer::Time deadline) {
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(deadline);
  const timespec until{static_cast<time_t>(seconds.count()),
                       static_cast<long>((deadline - seconds).count())};
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    if (end_signal_received()) return;
  }
}

// The scale the command line asks for, else Q47_SCALE's, else whole multiples.
DisplayOptions with_scale_from_environment(DisplayOptions display) {
  if (display.scale) return display;
  const char* value = std::getenv("Q47_SCALE");
  display.scale = scale_mode_named(value);
  if (!display.scale && value != nullptr && *value != '\0')
    std::fprintf(stderr, "%s: Q47_SCALE=%s is not whole or fit; whole multiples it is\n",
                 kProgramName, value);
  return display;
}

}  // namespace

TerminalApp::TerminalApp() : presenter_(PALETTE), pixels_(kPagePixels) {
  const char* stats = std::getenv("Q47_STATS");
  title_with_rates_ = stats != nullptr && std::strcmp(stats, "1") == 0;
  // The machine's name for the status strip.
  const char* name = std::getenv("Q47_NAME");
  machine_name_ = name != nullptr ? name : "";
}

TerminalApp::~TerminalApp() = default;

void TerminalApp::disp_pnl() { DispPnl(Fn1.load(), Fn2.load(), Fn3.load(), Fn4.load(), Prep); }
void TerminalApp::send_sts() { SendSts(); }
void TerminalApp::recv_sts() { deliver_frames(LEN); }
void TerminalApp::screen() { Screen(); }
void TerminalApp::save_bmp() { report(SaveBMP(files_)); }

void TerminalApp::load_cfg() {
  if (const auto notice = LoadCfg(files_)) report(*notice);
}

void TerminalApp::report(const FileNotice& notice) {
  if (notice.failed) std::fprintf(stderr, "%s: %s\n", kProgramName, notice.text.c_str());
  // Shown in the title from the next pass on, while there is a window.
  window_title_.show_notice(notice.text, monotonic_now());
}

GraphStart TerminalApp::init_graph(const DisplayOptions& display) {
  if (InitGraph() != 0) return GraphStart::kNoMemory;
  std::string error;
  window_ = Window::open(kProgramName, with_scale_from_environment(display), error);
  if (!window_) {
    std::fprintf(stderr, "%s: cannot open the window: %s\n", kProgramName, error.c_str());
    CloseGraph();
    return GraphStart::kNoDisplay;
  }
  return GraphStart::kReady;
}

void TerminalApp::init_com(int port) {
  device_ = serial_device_path(port);
  std::optional<std::string> recording_failure;
  {
    const EndSignalsBlocked blocked;  // the link's threads never take the end signals
    recording_failure = start_recording_from_environment();
    InitCOM(port);
  }
  link_monitor_.emplace(device_, monotonic_now());
  if (recording_failure) report({*recording_failure, true});
  update_title(monotonic_now());
  start_view_from_environment();
}

void TerminalApp::update_title(FramePacer::Time now) {
  if (!link_monitor_) return;
  if (link_monitor_->due(now)) {
    link_status_ = link_monitor_->update(now, link_stats(), link_device_problem());
    window_title_.set_base(terminal_title(*link_status_, title_with_rates_));
  }
  std::string title = window_title_.text(now);
  if (title == shown_title_) return;
  shown_title_ = std::move(title);
  window_->set_title(shown_title_.c_str());
}

void TerminalApp::start_view_from_environment() {
  const auto settings = view_settings(std::getenv("Q47_VIEW"), std::getenv("Q47_VIEW_TOKEN"));
  if (const auto* off = std::get_if<ViewOff>(&settings)) {
    if (!off->reason.empty()) std::fprintf(stderr, "%s: %s\n", kProgramName, off->reason.c_str());
    return;
  }
  std::string error;
  view_ = ViewServer::start(std::get<ViewSettings>(settings), view_pictures_,
                            {std::string(kVersion), device_}, error);
  if (!view_) std::fprintf(stderr, "%s: %s; the view stays off\n", kProgramName, error.c_str());
}

void TerminalApp::init_kbd() {
  InitKbd();
  SDL_StartTextInput();
}

void TerminalApp::init_scr() { InitScr(); }

void TerminalApp::close_kbd() {
  SDL_StopTextInput();
  CloseKbd();
}

void TerminalApp::close_com() {
  view_.reset();
  line_errors_ = link_line_errors();
  CloseCOM();
  stop_recording();
}

void TerminalApp::close_graph() {
  CloseGraph();
  window_.reset();
}

void TerminalApp::save_cfg() {
  const FileNotice notice = SaveCfg(files_);
  if (notice.failed) report(notice);
}

void TerminalApp::print_line(const char* text) {
  std::printf("%s\n", text);
  std::fflush(stdout);
}

void TerminalApp::print_error_line(const char* text) { std::fprintf(stderr, "%s\n", text); }

StripLines TerminalApp::strip_lines(FramePacer::Time now) const {
  if (!link_status_) return {};
  return status_strip_lines(
      {machine_name_, *link_status_, window_title_.notice(now), keys_hint_.shown(now)});
}

bool TerminalApp::present_page() {
  const std::vector<PageBand> changed = changed_rows_.since_last(VMEM);
  StripLines strip = strip_lines(monotonic_now());
  if (changed.empty() && strip == shown_strip_) return false;
  const std::span<std::uint32_t, kPagePixels> page(pixels_.data(), kPagePixels);
  for (const PageBand& run : changed) presenter_.convert(page, run.first_row, run.row_count);
  window_->show(page, changed, strip);
  shown_strip_ = std::move(strip);
  return true;
}

PassStart TerminalApp::await_pass() {
  if (const auto failure = take_recording_failure()) report({*failure, true});
  const bool presented = present_page();
  if (view_ && (presented || !view_published_)) {
    publish_screen(view_pictures_);
    view_published_ = true;
  }
  wait_until(pacer_.next_start(monotonic_now(), presented && window_->has_vsync()));
  const WindowEvents events = window_->pump_events();
  if (events.keys_used) keys_hint_.used(monotonic_now());
  update_title(monotonic_now());
  if (events.needs_redraw) changed_rows_.mark_all();
  return events.close_requested || end_signal_received() ? PassStart::kEndRequested
                                                         : PassStart::kNormal;
}

}  // namespace q47
