#include "ScreenWindow.h"

TScreenWindow::~TScreenWindow() = default;
