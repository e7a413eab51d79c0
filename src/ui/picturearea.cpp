#include "ui/picturearea.h"

#include "common/questionarea.h"
#include "picture/rtfpicture.h"

#include <QFocusEvent>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPainter>

#include <cmath>

namespace drivoq {

PictureArea::PictureArea(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAccessibleName(QStringLiteral("题目图片"));
}

void PictureArea::setRtf(const QString& rtf)
{
    clear();
    if (const std::optional<RtfPicture> picture = readFirstPicture(rtf)) {
        m_image = picture->image;
        m_pictureSize = picture->displaySizePx();
    }
    updateGeometry();
    update();
}

void PictureArea::clear()
{
    m_image = QImage();
    m_pictureSize = QSizeF(0, 0);
    m_scaled = QPixmap();
    updateGeometry();
    update();
}

QSize PictureArea::sizeHint() const
{
    return m_pictureSize.toSize();
}

QSizeF PictureArea::shownSize() const
{
    return fitPicture(m_pictureSize, QSizeF(size()));
}

void PictureArea::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), palette().base());
    if (m_image.isNull())
        return;
    // Scale once per device pixel ratio from the picture's own pixels, so the picture is as
    // sharp as the screen allows.
    // The device actually painted on (the backing store, or an image given to render()).
    const QPaintDevice* target = painter.paintEngine() ? painter.paintEngine()->paintDevice() : nullptr;
    const qreal ratio = target ? target->devicePixelRatio() : devicePixelRatioF();
    const QSizeF shown = shownSize();
    const QSize devicePixels(std::max(1, int(std::lround(shown.width() * ratio))),
                             std::max(1, int(std::lround(shown.height() * ratio))));
    if (m_scaled.isNull() || m_scaled.size() != devicePixels || m_scaled.devicePixelRatio() != ratio) {
        const QImage scaled =
            m_image.size() == devicePixels
                ? m_image
                : m_image.scaled(devicePixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        m_scaled = QPixmap::fromImage(scaled);
        m_scaled.setDevicePixelRatio(ratio);
    }
    painter.drawPixmap(QPointF(0, 0), m_scaled);
}

void PictureArea::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    passFocusOn(event->reason() == Qt::BacktabFocusReason);
}

void PictureArea::mousePressEvent(QMouseEvent* event)
{
    // A click gives the area the focus first (and focusInEvent passes it on); should the
    // focus still be here, pass it on now.
    if (hasFocus())
        passFocusOn(false);
    event->accept();
}

void PictureArea::passFocusOn(bool backwards)
{
    if (backwards)
        focusPreviousChild();
    else
        focusNextChild();
}

} // namespace drivoq
