#include "xpcmdbutton.h"

#include "skinimage.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace drivoq {

namespace {

const QSize cellSize(18, 21);
constexpr int border = 3;

} // namespace

xpcmdbutton::xpcmdbutton(QWidget* parent) : QAbstractButton(parent)
{
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QAbstractButton::clicked, this, &xpcmdbutton::Click);
}

xpcmdbutton::~xpcmdbutton() = default;

QString xpcmdbutton::Caption() const
{
    return text();
}

void xpcmdbutton::setCaption(const QString& caption)
{
    setText(caption);
    setAccessibleName(caption);
    showResting();
}

int xpcmdbutton::State() const
{
    return m_state;
}

void xpcmdbutton::setState(int state)
{
    m_state = state;
    showResting();
}

int xpcmdbutton::currentCell() const
{
    if (!isEnabled())
        return DisabledCell;
    if (isDown() || m_look == Look::Pressed)
        return PressedCell;
    if (m_look == Look::Hover)
        return HoverCell;
    return m_restingCell;
}

QColor xpcmdbutton::captionColor() const
{
    return isEnabled() ? QColor(Qt::black) : QColor(skin::disabledTextRgb);
}

QSize xpcmdbutton::sizeHint() const
{
    const QFontMetrics fm = fontMetrics();
    const QSize text = fm.size(Qt::TextShowMnemonic, Caption());
    return QSize(qMax(75, text.width() + 16), qMax(23, text.height() + 10));
}

QSize xpcmdbutton::minimumSizeHint() const
{
    return QSize(2 * border, 2 * border);
}

void xpcmdbutton::showResting()
{
    if (m_state == 1)
        m_restingCell = HighlightedCell;
    else if (m_state == 0)
        m_restingCell = NormalCell;
    setLook(Look::Resting);
}

void xpcmdbutton::setLook(Look look)
{
    m_look = look;
    update();
}

void xpcmdbutton::pointerLeft()
{
    setLook(Look::Resting);
    if (m_tracking) {
        m_tracking = false;
        emit MouseOut();
    }
}

void xpcmdbutton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int w = width();
    const int h = height();
    const int cell = currentCell();
    const auto& slices =
        skin::nineSlices(QStringLiteral("xpcmdbutton"), cellSize, border, devicePixelRatioF());
    if (cell < slices.size()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const skin::NinePieces& piece = slices[cell];
        // Corners at their own size, edges stretched along the side, the centre both ways.
        const std::array<QRect, 9> targets = {
            QRect(0, 0, border, border),
            QRect(w - border, 0, border, border),
            QRect(w - border, h - border, border, border),
            QRect(0, h - border, border, border),
            QRect(border, 0, w - 2 * border, border),
            QRect(w - border, border, border, h - 2 * border),
            QRect(0, border, border, h - 2 * border),
            QRect(border, h - border, w - 2 * border, border),
            QRect(border, border, w - 2 * border, h - 2 * border),
        };
        for (std::size_t i = 0; i < targets.size(); ++i) {
            if (targets[i].width() > 0 && targets[i].height() > 0)
                painter.drawPixmap(targets[i], piece[i]);
        }
    } else {
        // No skin image: a plain face, so the button is still usable.
        painter.fillRect(rect(), palette().button());
        painter.setPen(captionColor());
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }

    painter.setFont(font());
    painter.setPen(captionColor());
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextShowMnemonic, Caption());

    // The skin has no focus look; keyboard users get a dotted frame just inside the rim.
    constexpr int focusInset = border + 1;
    if (hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange) && w > 2 * focusInset + 2 &&
        h > 2 * focusInset + 2) {
        painter.setPen(QPen(QColor(Qt::black), 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect().adjusted(focusInset, focusInset, -focusInset - 1, -focusInset - 1));
    }
}

bool xpcmdbutton::hitButton(const QPoint& pos) const
{
    // The right and bottom edges themselves still count as inside.
    return pos.x() >= 0 && pos.y() >= 0 && pos.x() <= width() && pos.y() <= height();
}

void xpcmdbutton::mousePressEvent(QMouseEvent* event)
{
    m_tracking = true;
    setLook(Look::Pressed);
    QAbstractButton::mousePressEvent(event);
}

void xpcmdbutton::mouseMoveEvent(QMouseEvent* event)
{
    if (hitButton(event->position().toPoint())) {
        m_tracking = true;
        setLook(event->buttons() == Qt::LeftButton ? Look::Pressed : Look::Hover);
    } else {
        // Only seen while a held button keeps the pointer captured: it has left the button.
        pointerLeft();
    }
    QAbstractButton::mouseMoveEvent(event);
}

void xpcmdbutton::mouseReleaseEvent(QMouseEvent* event)
{
    // The resting look comes back before the click is reported; hover returns with the next move.
    setLook(Look::Resting);
    QAbstractButton::mouseReleaseEvent(event);
}

void xpcmdbutton::keyPressEvent(QKeyEvent* event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        if (!event->isAutoRepeat())
            click();
        event->accept();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void xpcmdbutton::enterEvent(QEnterEvent* event)
{
    m_tracking = true;
    setLook(Look::Hover);
    QAbstractButton::enterEvent(event);
}

void xpcmdbutton::leaveEvent(QEvent* event)
{
    pointerLeft();
    QAbstractButton::leaveEvent(event);
}

void xpcmdbutton::resizeEvent(QResizeEvent* event)
{
    showResting();
    QAbstractButton::resizeEvent(event);
}

void xpcmdbutton::showEvent(QShowEvent* event)
{
    showResting();
    QAbstractButton::showEvent(event);
}

void xpcmdbutton::changeEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::EnabledChange:
    case QEvent::FontChange:
        showResting();
        updateGeometry();
        break;
    default:
        break;
    }
    QAbstractButton::changeEvent(event);
}

} // namespace drivoq
