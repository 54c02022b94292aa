/*
 * Binds the terminal's steps to the real devices and paces its loop. load_settings() comes first,
 * as later steps read the settings, and init_graph() must succeed before init_com(), which already
 * sets the window's title. From then on await_pass() drives each pass: it shows the page,
 * publishes the state, sleeps, then collects input. The link's status is renewed in update_title()
 * and kept in link_status_, from which the title, the strip and the machine's state are made.
 */
#include "platform/terminal_app.h"

#include <SDL.h>

#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <utility>
#include <variant>

#include "common/report.h"
#include "common/version.h"
#include "core/config_file.h"
#include "core/keyboard.h"
#include "core/mtconnect_agent.h"
#include "core/screenshot.h"
#include "core/settings_file.h"
#include "core/view_access.h"
#include "graphics/driver.h"
#include "graphics/graphapi.h"
#include "link/panel_state.h"
#include "link/records.h"
#include "link/receiver.h"
#include "link/transmitter.h"
#include "panel/panel.h"
#include "platform/environment.h"
#include "platform/machine_identity.h"
#include "platform/signals.h"
#include "screens/screen.h"

namespace q47 {

namespace {

constexpr const char* kProgramName = "q47term";

// Sleeps until `deadline` on the system's monotonic clock; an end signal cuts the wait short.
void wait_until(MonoTime deadline) {
  // Any signal can end the sleep early, so the wait resumes towards the same deadline unless an
  // end signal has arrived.
  while (!sleep_until(deadline)) {
    if (end_signal_received()) return;
  }
}

// The scale the command line asks for, else Q47_SCALE's, else whole multiples.
DisplayOptions with_scale_from_environment(DisplayOptions display) {
  if (display.scale) return display;
  const char* value = read_setting("Q47_SCALE");
  display.scale = scale_mode_named(value);
  // An unset or empty variable is passed over in silence; only other text that names no scale is
  // reported.
  if (!display.scale && value != nullptr && *value != '\0')
    report("Q47_SCALE=" + std::string(value) + " is not whole or fit; whole multiples it is");
  return display;
}

}  // namespace

TerminalApp::TerminalApp() : presenter_(PALETTE), pixels_(kPagePixels) {}

TerminalApp::~TerminalApp() = default;

void TerminalApp::disp_pnl() { DispPnl(Fn1.load(), Fn2.load(), Fn3.load(), Fn4.load(), Prep); }
void TerminalApp::send_sts() { SendSts(); }
void TerminalApp::recv_sts() { deliver_frames(LEN); }
void TerminalApp::screen() { Screen(); }
void TerminalApp::save_bmp() { report(SaveBMP(files_)); }

void TerminalApp::load_settings() {
  const std::vector<std::string> problems = apply_settings_file();
  for (const std::string& problem : problems) {
    q47::report(problem);
  }
  if (!problems.empty()) window_title_.show_notice(settings_notice(problems), clock_.now());
  const char* stats = read_setting("Q47_STATS");
  stats_on_ = stats != nullptr && std::strcmp(stats, "1") == 0;
  machine_name_ = machine_name_from_settings();
  // The tracker is replaced to take the configured name, which drops any state it had gathered, so
  // this belongs before the passes begin.
  machine_tracker_ = MachineStateTracker(machine_name_.name);
}

void TerminalApp::load_cfg() {
  if (const auto notice = LoadCfg(files_)) report(*notice);
}

void TerminalApp::report(const FileNotice& notice) {
  if (notice.failed) q47::report(notice.text);
  // Shown in the title from the next pass on, while there is a window.
  window_title_.show_notice(notice.text, clock_.now());
}

GraphStart TerminalApp::init_graph(const DisplayOptions& display) {
  // The graphics start before the window, so a window that fails to open has to undo them with
  // CloseGraph().
  if (InitGraph() != 0) return GraphStart::kNoMemory;
  std::string error;
  window_ = Window::open(kProgramName, with_scale_from_environment(display), clock_, error);
  if (!window_) {
    q47::report("cannot open the window: " + error);
    CloseGraph();
    return GraphStart::kNoDisplay;
  }
  return GraphStart::kReady;
}

void TerminalApp::init_com(int port) {
  device_ = serial_device_path(port);
  // Kept outside the block so that a failure is reported once the link is up and the signals are
  // unblocked. Recording starts before the link opens, so the recorder is ready for the first
  // bytes, and threads created inside the block inherit its signal mask.
  Status recording = Done{};
  {
    const EndSignalsBlocked blocked;  // the link's threads never take the end signals
    recording = recorder_.start_recording_from_environment();
    link_.InitCOM(port);
  }
  link_monitor_.emplace(device_, clock_.now());
  if (!recording) report({recording.error().reason, true});
  update_title(clock_.now());
  start_view_from_environment();
  start_mtconnect_from_environment();
}

// Does nothing until init_com() has made the monitor. The base title is renewed only when the
// monitor is due, but the full text is built on every call, so a notice appears and expires
// between those periods. The window is touched only when the text differs from what it shows.
void TerminalApp::update_title(MonoTime now) {
  if (!link_monitor_) return;
  if (link_monitor_->due(now)) {
    link_status_ = link_monitor_->update(now, link_stats(), link_.device_problem());
    window_title_.set_base(terminal_title(*link_status_, stats_on_, configured_name()));
  }
  std::string title = window_title_.text(now);
  if (title == shown_title_) return;
  shown_title_ = std::move(title);
  window_->set_title(shown_title_.c_str());
}

void TerminalApp::start_view_from_environment() {
  const auto settings = view_settings(read_setting("Q47_VIEW"), read_setting("Q47_VIEW_TOKEN"));
  if (!settings) {
    q47::report(settings.error().reason);
    return;
  }
  // The outer result tells a bad setting, reported above; an empty optional inside it means no
  // view was asked for, which needs no message.
  if (!*settings) return;
  std::string error;
  view_ = ViewServer::start(**settings, view_pictures_, machine_states_, *this, clock_,
                            {std::string(kVersion), device_}, error);
  if (!view_) q47::report(error + "; the view stays off");
}

void TerminalApp::start_mtconnect_from_environment() {
  MtconnectSetup setup;
  // The two addresses are read independently: a bad one is reported and left empty, and the other
  // can still start its server.
  for (auto [variable, address] : {std::pair{SettingName("Q47_MTCONNECT"), &setup.agent},
                                   std::pair{SettingName("Q47_SHDR"), &setup.shdr}}) {
    Result<std::optional<ListenAddress>> setting =
        mtc_listen_setting(variable.c_str(), read_setting(variable));
    if (!setting) {
      q47::report(setting.error().reason);
    } else {
      *address = std::move(*setting);
    }
  }
  if (!setup.agent && !setup.shdr) return;
  const std::string& name = machine_name_.name;
  setup.device = mtc_device(name, name);
  setup.device.uuid = mtc_device_uuid(read_setting("Q47_MTCONNECT_UUID"), installation_id(), name);
  setup.sender = host_name();
  setup.wall_minus_mono = wall_minus_monotonic();
  std::string error;
  mtconnect_ = MtconnectServer::start(setup, machine_states_, clock_, error);
  if (!mtconnect_) q47::report(error + "; MTConnect stays off");
}

int TerminalApp::print_mtconnect_devices(const std::vector<std::string>& names) {
  if (names.empty()) {
    q47::report("--mtconnect-devices needs the machines' names");
    return 1;
  }
  const Result<std::string> file = mtconnect_devices_file(
      names, installation_id(), host_name(), wall_time(clock_.now(), wall_minus_monotonic()));
  if (!file) {
    q47::report(file.error().reason);
    return 1;
  }
  std::fputs(file->c_str(), stdout);
  // The flush makes buffered output fail here rather than unnoticed at exit, so a full disk, for
  // instance, gives exit code 1.
  return std::fflush(stdout) == 0 ? 0 : 1;
}

void TerminalApp::publish_machine_state(MonoTime now) {
  // Before the first status exists, a default LinkStatus stands in, so a state is published on
  // every pass.
  const MachineState& state = link_status_ ? machine_tracker_.update(now, DATA3, *link_status_)
                                           : machine_tracker_.update(now, DATA3, LinkStatus{});
  machine_states_.publish(state, wall_minus_monotonic());
}

LinkStats TerminalApp::stats() const { return link_stats(); }

std::string TerminalApp::device_problem() const { return link_.device_problem(); }

void TerminalApp::init_kbd() {
  InitKbd();
  SDL_StartTextInput();
}

void TerminalApp::init_scr() { InitScr(); }

void TerminalApp::close_kbd() {
  SDL_StopTextInput();
  CloseKbd();
}

// The order matters. The view's thread reads the link through this object, so the servers end
// before the link closes. The line errors are read while the device is still open, and the
// recorder stops last because the link's observer feeds it.
void TerminalApp::close_com() {
  view_.reset();
  mtconnect_.reset();
  line_errors_ = link_.line_errors();
  link_.CloseCOM();
  recorder_.stop_recording();
}

void TerminalApp::close_graph() {
  CloseGraph();
  window_.reset();
}

void TerminalApp::save_cfg() {
  const FileNotice notice = SaveCfg(files_);
  // A successful save stays silent, unlike a screenshot, whose notice is shown either way.
  if (notice.failed) report(notice);
}

void TerminalApp::print_line(const char* text) {
  std::printf("%s\n", text);
  std::fflush(stdout);
}

void TerminalApp::print_error_line(const char* text) { q47::report(text); }

StripLines TerminalApp::strip_lines(MonoTime now) const {
  if (!link_status_) return {};
  return status_strip_lines(
      {configured_name(), *link_status_, window_title_.notice(now), keys_hint_.shown(now)});
}

// A change of the strip alone also leads to a show, with no changed rows and the pixels kept from
// earlier passes. pixels_ therefore has to persist: only the changed rows are converted, and the
// others still hold their last colours.
Presented TerminalApp::present_page() {
  const std::vector<PageBand> changed = changed_rows_.since_last(VMEM);
  StripLines strip = strip_lines(clock_.now());
  const Presented presented{!changed.empty(), strip != shown_strip_};
  if (!presented.any()) return presented;
  const std::span<std::uint32_t, kPagePixels> page(pixels_.data(), kPagePixels);
  for (const PageBand& run : changed) presenter_.convert(page, run.first_row, run.row_count);
  window_->show(page, changed, strip);
  shown_strip_ = std::move(strip);
  return presented;
}

PassStart TerminalApp::await_pass() {
  // Taken before the page is presented, so the strip can carry the notice in this same pass.
  if (const Status recording = recorder_.take_recording_failure(); !recording)
    report({recording.error().reason, true});
  const Presented presented = present_page();
  if (view_) screen_publisher_.after_pass(presented, view_pictures_);
  publish_machine_state(clock_.now());
  // Vsync can pace the pass only if something was presented; after an idle pass the pacer is told
  // there is none, which keeps the loop from spinning.
  wait_until(pacer_.next_start(clock_.now(), presented.any() && window_->has_vsync()));
  const WindowEvents events = window_->pump_events();
  if (events.keys_used) keys_hint_.used(clock_.now());
  update_title(clock_.now());
  // Marks every row so that the next pass presents the whole page even if its contents stay the
  // same.
  if (events.needs_redraw) changed_rows_.mark_all();
  return events.close_requested || end_signal_received() ? PassStart::kEndRequested
                                                         : PassStart::kNormal;
}

}  // namespace q47
