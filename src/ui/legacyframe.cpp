#include "ui/legacyframe.h"

#include "common/legacytext.h"
#include "ui/look.h"

#include <QPainter>

#include <cmath>

namespace drivoq {

LegacyFrame::LegacyFrame(const QString& caption, QWidget* parent) : QGroupBox(caption, parent)
{
    setFont(songti(9));
    paintPanel(this, true);
}

QRect LegacyFrame::captionRect() const
{
    const LegacyTextLayout layout(title(), font(), width());
    const int captionWidth = int(std::ceil(layout.naturalWidth()));
    return QRect(kCaptionInset, 0, captionWidth, layout.linePitch());
}

int LegacyFrame::borderTop() const
{
    const int pitch = font().pixelSize() > 0 ? font().pixelSize() : legacyPixelSize(font().pointSizeF());
    return pitch / 2;
}

void LegacyFrame::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));

    // The etched border: a shadow line with a light line beside it.
    const int top = borderTop();
    const QRect border(0, top, width() - 2, height() - top - 2);
    painter.setPen(QColor(157, 157, 161));
    painter.drawRect(border);
    painter.setPen(Qt::white);
    painter.drawRect(border.translated(1, 1));

    if (title().isEmpty())
        return;
    const QRect caption = captionRect();
    // The caption interrupts the border with a little space either side.
    painter.fillRect(caption.adjusted(-2, 0, 2, 0), palette().color(QPalette::Window));
    const LegacyTextLayout layout(title(), font(), caption.width() + 1);
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    painter.setFont(font());
    layout.draw(&painter, caption.topLeft());
}

} // namespace drivoq
