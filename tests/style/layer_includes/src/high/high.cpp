/*
 * high_value is low_value plus one, so it returns 2.
 */
#include "high/high.h"

#include "low/low.h"

int high_value() { return low_value() + 1; }
