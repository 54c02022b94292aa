// The fixed texts of the message and help box: the link-lost line, the controller's errors and
// warnings, and one help table per parameter screen. Texts are NUL-terminated Kamenický bytes;
// a carriage return divides a two-line text. The message box indexes them (msg.h); the table
// sizes are part of the type, so every index is checked against them there.
#pragma once

#include <array>

namespace q47 {

extern const char* const ComErrMsg;                // the controller link is lost
extern const std::array<const char*, 51> ErrMsg;   // 0: warning bit of BITY; 1..50: ERROD
extern const std::array<const char*, 24> WarnMsg;  // warning code c (100..123) at c - 100

// Help lines, indexed by the list row of the selected parameter on each screen.
extern const std::array<const char*, 17> HelpB1;
extern const std::array<const char*, 18> HelpB2;
extern const std::array<const char*, 10> HelpB5;
extern const std::array<const char*, 2> HelpB6;
extern const std::array<const char*, 3> HelpB7;
extern const std::array<const char*, 12> HelpB10;
extern const std::array<const char*, 3> HelpB11;
extern const std::array<const char*, 2> HelpC;
extern const std::array<const char*, 1> HelpJ4;
extern const std::array<const char*, 59> HelpP;

}  // namespace q47
