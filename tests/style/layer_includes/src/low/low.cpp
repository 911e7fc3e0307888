/*
 * Returns 1. Only when LOW_INCLUDES_HIGH is defined does this file include high.h.
 */
#include "low/low.h"
#ifdef LOW_INCLUDES_HIGH
#include "high/high.h"
#endif

int low_value() { return 1; }
