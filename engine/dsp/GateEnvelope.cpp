#include "engine/dsp/GateEnvelope.h"
