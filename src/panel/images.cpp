// Placeholder pictures (all black) until the panel artwork is drawn.
#include "panel/images.h"

namespace q47 {

const KeyImage F1Key{}, F2Key{}, F3Key{}, F4Key{};
const KeyImage F1KeyP{}, F2KeyP{}, F3KeyP{}, F4KeyP{};
const KnobImage FnSwA{}, FnSwB{}, FnSwC{}, FnSwD{}, FnSwE{};
const FaceImage FnSw{};

}  // namespace q47
