#include "engine/SineLFO.h"
