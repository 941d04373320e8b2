#pragma once

#include "Comparison.h"

// Times "Comparar con el sistema" (every box ticked) `runs` times in
// alternation with "Leer estado", after one warm-up run of each, with a home
// folder that holds no login files of the user's. The ratio says how the time
// to a result of one compares with the other's. Needs an application object.
Comparison benchCompare(int runs);
