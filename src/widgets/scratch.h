// Scratch texts of one drawing pass. The screens format values into them and the message box
// copies the first line of a text into `s` before it draws it; nothing in them outlives the
// element that wrote it. Include this header only where the scratch is used: the names are
// short on purpose (they are the system's own) and would otherwise shadow local names.
#pragma once

namespace q47 {

extern char s[256];
extern char t[64];

// Empties both scratch texts.
void reset_scratch();

}  // namespace q47
