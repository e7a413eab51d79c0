#include "ui/legacylabel.h"

#include "common/legacytext.h"

#include <QPaintEvent>
#include <QPainter>

namespace drivoq {

LegacyLabel::LegacyLabel(QWidget* parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
}

QRect LegacyLabel::textRect() const
{
    const int m = margin();
    return contentsRect().adjusted(m, m, -m, -m);
}

void LegacyLabel::paintEvent(QPaintEvent* event)
{
    if (!pixmap().isNull() || textFormat() != Qt::PlainText) {
        QLabel::paintEvent(event);
        return;
    }
    QFrame::paintEvent(event); // the frame only
    if (text().isEmpty())
        return;

    const QRect area = textRect();
    const LegacyTextLayout layout(text(), font(), area.width(), alignment());
    qreal top = area.top();
    if (alignment() & Qt::AlignBottom)
        top = area.bottom() + 1 - layout.height();
    else if (alignment() & Qt::AlignVCenter)
        top = area.top() + (area.height() - layout.height()) / 2;

    QPainter painter(this);
    painter.setClipRect(contentsRect());
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()));
    painter.setFont(font());
    layout.draw(&painter, QPointF(area.left(), top));
}

} // namespace drivoq
