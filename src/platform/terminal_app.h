// The terminal's ports on this platform: the core's start-up, loop and shutdown steps bound to
// the real graphics, link, panel and screens, plus the window. It reads the settings file first
// (platform/environment.h). File failures (settings, configuration, screenshot, recording) are
// one line each on standard error and, while the window is open, a notice in front of its
// title for a few seconds, as is a saved screenshot. Between passes the
// app shows
// the visible page when it changed since the last present (or the window needs it again),
// waits for the next frame (vsync, or the next 60 Hz deadline), and takes in every window,
// key and pointer event and any end signal that arrived meanwhile. Once a second it puts the
// link's status into the window's title (core/link_status.h), with the rates when Q47_STATS=1.
// Each pass it computes the machine's state (core/machine_state.h) and publishes it to the
// threads that serve it. The status strip below the picture (core/status_strip.h) says the same
// as the title with the machine's name (Q47_NAME), the latest notice and, while no key was used
// for a minute, the keys. Q47_SCALE chooses the scale where the command line does not.
// With `Q47_VIEW` set, the remote view (view_server.h) runs while the link does, and each page
// that was shown is also published to it (a change of the strip alone is not). With
// `Q47_MTCONNECT` or `Q47_SHDR` set, the MTConnect servers (mtconnect_server.h) run while the
// link does. The app owns the real ports: the clock, the serial link with the recorder as its
// observer, the window, the files and the view's link source.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/frame_pacer.h"
#include "core/link_status.h"
#include "core/machine_state.h"
#include "core/machine_state_slot.h"
#include "core/status_strip.h"
#include "core/terminal.h"
#include "core/view_picture.h"
#include "core/view_status.h"
#include "core/window_title.h"
#include "graphics/changed_rows.h"
#include "graphics/presenter.h"
#include "graphics/vram.h"
#include "platform/link_report.h"
#include "platform/machine_name.h"
#include "platform/mtconnect_server.h"
#include "platform/recorder.h"
#include "platform/serial_port.h"
#include "platform/stdio_files.h"
#include "platform/system_clock.h"
#include "platform/view_server.h"
#include "platform/window.h"

namespace q47 {

class TerminalApp : public TerminalPorts, private ViewLinkSource {
 public:
  TerminalApp();
  ~TerminalApp() override;

  void disp_pnl() override;
  void send_sts() override;
  void recv_sts() override;
  void screen() override;
  void save_bmp() override;
  void load_settings() override;
  void load_cfg() override;
  GraphStart init_graph(const DisplayOptions& display) override;
  void init_com(int port) override;
  void init_kbd() override;
  void init_scr() override;
  void close_kbd() override;
  void close_com() override;
  void close_graph() override;
  void save_cfg() override;
  void print_line(const char* text) override;
  void print_error_line(const char* text) override;
  int print_mtconnect_devices(const std::vector<std::string>& names) override;
  PassStart await_pass() override;

  // True once the serial link was opened (so there is a link to report on).
  bool link_opened() const { return !device_.empty(); }
  // Q47_STATS=1: the rates in the title, and the link report at the end.
  bool stats_on() const { return stats_on_; }
  // The line-error counts read just before the serial device was closed.
  const std::optional<LineErrorCounts>& line_errors() const { return line_errors_; }
  // What became of the panel messages of the link.
  SendCounts send_counts() const { return link_.send_counts(); }

 private:
  // Shows the visible page if it or the strip changed since it was last shown, or the window
  // needs it again; only the changed rows are converted and presented. Says what it presented.
  Presented present_page();
  // A failure goes to standard error; every notice goes in front of the title for a while.
  void report(const FileNotice& notice);
  // The link's status once a period, under the latest notice while it lasts.
  void update_title(MonoTime now);
  // The machine's name where Q47_NAME sets one, else empty (the strip and the title show it).
  std::string configured_name() const {
    return machine_name_.configured ? machine_name_.name : std::string();
  }
  // The machine's state after this pass, into the slot the serving threads read.
  void publish_machine_state(MonoTime now);
  // What the status strip says now.
  StripLines strip_lines(MonoTime now) const;
  // Starts the remote view as `Q47_VIEW` and `Q47_VIEW_TOKEN` ask, or says why it stays off.
  void start_view_from_environment();
  // Starts the MTConnect agent and the SHDR adapter as `Q47_MTCONNECT` and `Q47_SHDR` ask, or
  // says why they stay off.
  void start_mtconnect_from_environment();
  // The view's link source, read on the view's thread.
  LinkStats stats() const override;
  std::string device_problem() const override;

  SystemClock clock_;
  Recorder recorder_;
  SerialLink link_{
      [this](std::span<const u8> bytes, MonoTime at) { recorder_.observe(bytes, at); }};
  StdioFiles files_;
  PagePresenter presenter_;
  std::unique_ptr<Window> window_;
  FramePacer pacer_;
  std::string device_;
  std::optional<LinkMonitor> link_monitor_;
  MachineName machine_name_;
  MachineStateTracker machine_tracker_{""};
  MachineStateSlot machine_states_;
  bool stats_on_ = false;
  WindowTitle window_title_;
  std::string shown_title_;
  std::optional<LinkStatus> link_status_;  // the monitor's latest
  KeysHint keys_hint_;
  StripLines shown_strip_;
  std::optional<LineErrorCounts> line_errors_;
  ChangedRows changed_rows_;           // against the page as last presented
  std::vector<std::uint32_t> pixels_;  // XRGB8888 of that page
  PictureSlot view_pictures_;
  std::unique_ptr<ViewServer> view_;
  ScreenPublisher screen_publisher_;
  std::unique_ptr<MtconnectServer> mtconnect_;
};

}  // namespace q47
