// Screens still to be drawn in full: each shows the plain screen background for now.
#include "screens/screens.h"
#include "widgets/grutil.h"

namespace q47 {

void ScrC() { ScrBkgr(); }
void ScrA1() { ScrBkgr(); }
void ScrE1() { ScrBkgr(); }
void ScrB2() { ScrBkgr(); }
void ScrB6() { ScrBkgr(); }
void ScrB7() { ScrBkgr(); }
void ScrB10() { ScrBkgr(); }
void ScrB11() { ScrBkgr(); }
void ScrD2() { ScrBkgr(); }
void ScrD6() { ScrBkgr(); }
void ScrD7() { ScrBkgr(); }
void ScrD10() { ScrBkgr(); }
void ScrJ1() { ScrBkgr(); }
void ScrJ2() { ScrBkgr(); }
void ScrJ3() { ScrBkgr(); }
void ScrJ4() { ScrBkgr(); }
void ScrJ5() { ScrBkgr(); }
void ScrJ6() { ScrBkgr(); }
void ScrJ7() { ScrBkgr(); }
void ScrX() { ScrBkgr(); }

}  // namespace q47
