// The operator screens, one operation each, called by the dispatcher (screen.h) once per pass
// when `REZIM` selects them. Each draws its whole picture into the virtual display from the
// records, the scroll positions and `LCDOn`; none returns anything.
#pragma once

namespace q47 {

// Grinding cycles of the P, W and TCH programs (cycle.cpp).
void ScrB1();
void ScrD1();
void Wx();  // `REZIM` 34: ScrD5, 35: ScrB5
void ScrB5();
void ScrD5();
void ScrB3();
void ScrB4();
void ScrD3();
void ScrD4();

// Program selection and the machine-parameter list.
void ScrC();

// Manual mode, dressing, and the parameter and cycle screens of the A, P and group programs.
void ScrA1();
void ScrE1();
void ScrB2();
void ScrB6();
void ScrB7();
void ScrB10();
void ScrB11();
void ScrD2();
void ScrD6();
void ScrD7();
void ScrD10();

// Information screens and the screen of a mode without one.
void ScrJ1();
void ScrJ2();
void ScrJ3();
void ScrJ4();
void ScrJ5();
void ScrJ6();
void ScrJ7();
void ScrX();

}  // namespace q47
