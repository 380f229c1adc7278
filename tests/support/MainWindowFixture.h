#pragma once

#include "GuiFixture.h"

#include <QByteArray>
#include <QSize>
#include <memory>

class TWindowMainForm;

// The GUI fixture with the program's main window shown; the window goes
// before the answerer, watchdog and home do.
class TMainWindowFixture : public TGuiFixture
{
public:
    // settings: the settings file's text, written before the window reads it;
    // size: the window's size before it is first shown (and centred).
    explicit TMainWindowFixture(const QByteArray &settings = QByteArray(), const QSize &size = QSize());
    ~TMainWindowFixture() override;

    TWindowMainForm &main() { return *m_main; }
    // Triggers the main window's action of that object name.
    void trigger(const char *action);

private:
    std::unique_ptr<TWindowMainForm> m_main;
};
