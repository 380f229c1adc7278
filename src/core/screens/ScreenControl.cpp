/*
 * Defines TScreenControl's virtual destructor, defaulted, outside the class.
 */
#include "ScreenControl.h"

TScreenControl::~TScreenControl() = default;
