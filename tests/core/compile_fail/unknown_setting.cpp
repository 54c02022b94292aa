// Must fail to compile: no setting of the terminal has this name.
#include "core/settings.h"

const char* misspelt() { return q47::SettingName("Q47_COMl").c_str(); }
