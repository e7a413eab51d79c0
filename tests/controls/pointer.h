#pragma once

#include <QTest>
#include <QWidget>

namespace pointer {

/// Moves the pointer over `widget` at `pos`, passing through the window's corner first: the
/// platform drops a move to the position the pointer already has, and a new window would then
/// never see the pointer enter.
inline void moveOver(QWidget* widget, QPoint pos)
{
    QTest::mouseMove(widget->window(), QPoint(1, 1));
    QTest::mouseMove(widget, pos);
}

} // namespace pointer
