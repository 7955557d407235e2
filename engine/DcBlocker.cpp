#include "engine/DcBlocker.h"
