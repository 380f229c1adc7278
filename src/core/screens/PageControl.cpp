/*
 * Defines TPageControl's destructor out of line with the default body.
 */
#include "PageControl.h"

TPageControl::~TPageControl() = default;
