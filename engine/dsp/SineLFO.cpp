#include "engine/dsp/SineLFO.h"
