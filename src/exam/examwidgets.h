#pragma once

#include <QColor>
#include <QFont>
#include <QScreen>
#include <QString>
#include <QWidget>

namespace drivoq::examui {

/// Face colour of panels, frames and the labels on them.
inline QColor panelColour()
{
    return QColor(236, 233, 216);
}

/// The standard control font "宋体" at the given point size.
inline QFont songti(qreal pointSize, bool bold = false)
{
    QFont font(QStringLiteral("宋体"));
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    return font;
}

/// Paints a widget's background in one colour.
inline void paintBackground(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(widget->backgroundRole(), colour);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

/// Texts of the logic break lines with carriage returns (alone or before a line feed); labels
/// break them with line feeds.
inline QString labelText(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

/// Places a top-level window over the centre of `owner` (or of its screen without one).
inline void centreOn(QWidget* window, QWidget* owner)
{
    QRect area = owner && owner->isVisible() ? owner->frameGeometry() : QRect();
    if (area.isEmpty() && window->screen())
        area = window->screen()->availableGeometry();
    if (area.isEmpty())
        return;
    QRect frame = window->frameGeometry();
    frame.moveCenter(area.center());
    window->move(frame.topLeft());
}

} // namespace drivoq::examui
