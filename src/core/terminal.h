// The terminal program from its command line to its exit status: take out the display options
// (options.h), choose the serial port, start up in a fixed order (settings, configuration,
// graphics, serial link with its tick, keyboard capture, screen state), run main-loop passes until
// ESC or an end request, then shut down in the reverse order of installation and store the
// configuration last. Every step is a port,
// so tests can check the order and inject the failure of the graphics start.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/key_queue.h"
#include "core/main_loop.h"
#include "core/options.h"

namespace q47 {

enum class PassStart : std::uint8_t { kNormal, kEndRequested };

// How the graphics start ended: ready, short of memory ("Malo pameti"), or without a display
// to show them on (the port has said why on standard error).
enum class GraphStart : std::uint8_t { kReady, kNoMemory, kNoDisplay };

class TerminalPorts : public PassPorts {
 public:
  // The settings file, read before anything reads a setting (core/settings_file.h).
  virtual void load_settings() = 0;
  virtual void load_cfg() = 0;  // LoadCfg()
  // InitGraph() and the window, shown as the options ask.
  virtual GraphStart init_graph(const DisplayOptions& display) = 0;
  virtual void init_com(int port) = 0;  // InitCOM(com)
  virtual void init_kbd() = 0;          // InitKbd()
  virtual void init_scr() = 0;          // InitScr()
  virtual void close_kbd() = 0;         // CloseKbd()
  virtual void close_com() = 0;         // CloseCOM()
  virtual void close_graph() = 0;       // CloseGraph()
  virtual void save_cfg() = 0;          // SaveCfg()
  // One line (or several) on the console, standard output, used only before graphics start.
  virtual void print_line(const char* text) = 0;
  // One line on standard error.
  virtual void print_error_line(const char* text) = 0;
  // --mtconnect-devices: prints the Devices file for the machines `names`; the exit status.
  virtual int print_mtconnect_devices(const std::vector<std::string>& names) = 0;
  // Called before every pass: shows what the last pass drew, waits until the next pass is due
  // and takes in what arrived meanwhile. kEndRequested when the window was closed or the
  // program was asked to stop; that pass is then the last, as after ESC.
  virtual PassStart await_pass() = 0;
};

inline constexpr const char* kNoMemory = "Malo pameti";

// Runs the whole program and returns its exit status: 1 for a bad parameter or when the
// graphics cannot start, 0 after a normal end and after --help or --version.
int run_terminal(int argc, const char* const argv[], TerminalPorts& ports, KeyQueue& keys);

}  // namespace q47
