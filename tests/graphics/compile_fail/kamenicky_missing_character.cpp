// Must fail to compile: the euro sign has no Kamenický code.
#include "graphics/kamenicky.h"

using q47::operator""_kam;
const char* price = "Cena 5 €"_kam;
