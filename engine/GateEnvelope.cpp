#include "engine/GateEnvelope.h"
