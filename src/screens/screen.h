// The screen dispatcher: `InitScr` puts the screen state into its start condition once before
// the main loop; `Screen` draws the screen chosen by the controller's mode into the virtual
// display once per pass and shows it with `Refresh`. For now every mode shows the empty
// light-grey background; the operator screens are added here.
#pragma once

namespace q47 {

void InitScr();
void Screen();

}  // namespace q47
