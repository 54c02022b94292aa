#include "graphics/vram.h"

namespace q47 {

VideoMemory VMEM;

}  // namespace q47
