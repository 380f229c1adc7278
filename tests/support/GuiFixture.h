#pragma once

#include "ModalAnswerer.h"
#include "TestHome.h"
#include "Watchdog.h"

// What a GUI test function starts from: a fresh application directory, a
// watchdog and a modal answerer, made in that order and gone in reverse.
// Made in init() and reset in cleanup(), one per test function.
class TGuiFixture
{
public:
    TGuiFixture();
    virtual ~TGuiFixture();
    TGuiFixture(const TGuiFixture &) = delete;
    TGuiFixture &operator=(const TGuiFixture &) = delete;

    TTestHome &home() { return m_home; }
    TModalAnswerer &answers() { return m_answers; }

private:
    TTestHome m_home;
    TWatchdog m_watchdog;
    TModalAnswerer m_answers;
};
