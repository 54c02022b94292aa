// The one way the programs speak to their user outside the window and standard output: every
// line on standard error goes through `report`, with the program's name before it
// ("q47term: SCR_1F.BMP not saved: Read-only file system"). Each program names itself and binds
// the sink once at its start, before any thread; until then lines go nowhere, which is what the
// unit tests want unless they bind a sink of their own.
#pragma once

#include <string_view>

namespace q47 {

// Takes one report whole, line ends included.
using ReportSink = void (*)(std::string_view text);

// The sink of the programs: standard error, one write for each report.
void stderr_sink(std::string_view text);

// `program` is a name that lives as long as the program (a literal).
void set_reporter(std::string_view program, ReportSink sink);

// "PROGRAM: line\n", then `following` as it is (the usage after a usage error).
void report(std::string_view line, std::string_view following = {});

}  // namespace q47
