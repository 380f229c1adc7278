/*
 * Out-of-line construction and destruction only; the members do the setup and teardown.
 */
#include "GuiFixture.h"

TGuiFixture::TGuiFixture() = default;

TGuiFixture::~TGuiFixture() = default;
