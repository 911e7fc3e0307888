/*
 * Declares high_value, the higher layer's only function.
 */
#pragma once

int high_value();
