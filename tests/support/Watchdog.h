#pragma once

#include <QTimer>
#include <memory>

// Ends the test program when a test function runs longer than the limit.
class TWatchdog
{
public:
    explicit TWatchdog(int ms = 120000);
    ~TWatchdog();

private:
    std::unique_ptr<QTimer> m_timer;
};
