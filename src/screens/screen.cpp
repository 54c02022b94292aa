#include "screens/screen.h"

#include "graphics/graphapi.h"
#include "link/panel_state.h"
#include "link/receiver.h"
#include "link/records.h"

namespace q47 {

void InitScr() {
  LCDOn = 0;
  ComErr.store(0);
  DATA3.REZIM = 0xFF;
  DATA3.ERROD = 0;
  DATA3.BITY = 0;
}

void Screen() {
  ClrScr(14);
  Refresh();
}

}  // namespace q47
