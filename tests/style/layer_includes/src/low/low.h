/*
 * Declares low_value, the lower layer's only function, which high.cpp calls.
 */
#pragma once

int low_value();
