// Fakes of the terminal's ports: every call is logged by name so that tests can check the
// order of start-up, passes and shutdown; files live in memory.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/file_port.h"
#include "core/terminal.h"

namespace q47 {

class FakeFiles : public FilePort {
 public:
  Result<std::optional<std::uint8_t>> read_first_byte(const char* name) override {
    if (!read_error.empty()) return Error{read_error};
    const auto found = files.find(name);
    if (found == files.end() || found->second.empty()) return std::optional<std::uint8_t>();
    return std::optional<std::uint8_t>(found->second.front());
  }
  Status write_file(const char* name, std::span<const std::uint8_t> bytes) override {
    if (!write_error.empty()) return Error{write_error};
    files[name].assign(bytes.begin(), bytes.end());
    return Done{};
  }

  std::map<std::string, std::vector<std::uint8_t>> files;
  std::string read_error;   // every read fails with this reason
  std::string write_error;  // every write fails with this reason, leaving the files as they are
};

class FakeTerminal : public TerminalPorts {
 public:
  void disp_pnl() override { log.push_back("DispPnl"); }
  void send_sts() override { log.push_back("SendSts"); }
  void recv_sts() override { log.push_back("RecvSts"); }
  void screen() override { log.push_back("Screen"); }
  void save_bmp() override { log.push_back("SaveBMP"); }
  void load_settings() override { log.push_back("settings"); }
  void load_cfg() override { log.push_back("LoadCfg"); }
  GraphStart init_graph(const DisplayOptions& options) override {
    log.push_back("InitGraph");
    display = options;
    return graph_start;
  }
  void init_com(int port) override { log.push_back("InitCOM(" + std::to_string(port) + ")"); }
  void init_kbd() override { log.push_back("InitKbd"); }
  void init_scr() override { log.push_back("InitScr"); }
  void close_kbd() override { log.push_back("CloseKbd"); }
  void close_com() override { log.push_back("CloseCOM"); }
  void close_graph() override { log.push_back("CloseGraph"); }
  void save_cfg() override { log.push_back("SaveCfg"); }
  void print_line(const char* text) override { console.push_back(text); }
  void print_error_line(const char* text) override { errors.push_back(text); }
  int print_mtconnect_devices(const std::vector<std::string>& names) override {
    log.push_back("MtconnectDevices(" + std::to_string(names.size()) + ")");
    return 0;
  }
  PassStart await_pass() override {
    ++passes;
    if (before_pass) before_pass(passes);
    return passes == end_request_at_pass ? PassStart::kEndRequested : PassStart::kNormal;
  }

  std::vector<std::string> log;
  std::vector<std::string> console;
  std::vector<std::string> errors;
  GraphStart graph_start = GraphStart::kReady;
  DisplayOptions display;  // as init_graph got them
  int passes = 0;
  int end_request_at_pass = -1;
  std::function<void(int pass)> before_pass;  // feeds keys before pass n (1-based)
};

}  // namespace q47
