// Every benchmark that draws or reads the terminal's state runs from its start state and leaves
// it so, whichever benchmark ran before: `const FreshTerminal fresh;` first in its function.
#pragma once

#include "core/terminal_state.h"

namespace q47 {

class FreshTerminal {
 public:
  FreshTerminal() { reset_terminal_state(); }
  ~FreshTerminal() { reset_terminal_state(); }
  FreshTerminal(const FreshTerminal&) = delete;
  FreshTerminal& operator=(const FreshTerminal&) = delete;
};

}  // namespace q47
