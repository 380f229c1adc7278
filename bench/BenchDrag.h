#pragma once

#include <QEvent>
#include <QPoint>

class QWidget;

// What the drag benchmarks share: processor time of this thread, which other
// programs on the machine do not inflate, and mouse events sent straight.
namespace BenchDrag {
qint64 threadCpuNs();
void mouse(QWidget *w, QEvent::Type type, const QPoint &p, Qt::MouseButtons buttons);
}
