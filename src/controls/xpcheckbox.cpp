#include "xpcheckbox.h"

#include "skinimage.h"

#include <QMouseEvent>
#include <QPainter>

namespace drivoq {

namespace {

constexpr int boxSize = 16;     // 240 twips
constexpr int captionLeft = 32; // 480 twips

bool drawnValue(int value)
{
    return value >= 0 && value <= 2;
}

} // namespace

xpcheckbox::xpcheckbox(QWidget* parent) : QAbstractButton(parent)
{
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QAbstractButton::clicked, this, &xpcheckbox::onClicked);
}

xpcheckbox::~xpcheckbox() = default;

int xpcheckbox::Value() const
{
    return m_value;
}

void xpcheckbox::setValue(int value)
{
    if (drawnValue(m_value))
        m_cell = currentCell(); // a value without cells keeps showing this one
    m_value = value;
    m_look = Pointer::Away;
    update();
}

QString xpcheckbox::Caption() const
{
    return text();
}

void xpcheckbox::setCaption(const QString& caption)
{
    setText(caption);
    setAccessibleName(caption);
}

QColor xpcheckbox::BackColor() const
{
    return m_backColor.isValid() ? m_backColor : palette().color(QPalette::Button);
}

void xpcheckbox::setBackColor(const QColor& color)
{
    m_backColor = color;
    update();
}

QColor xpcheckbox::ForeColor() const
{
    return m_foreColor;
}

void xpcheckbox::setForeColor(const QColor& color)
{
    m_foreColor = color;
    update();
}

int xpcheckbox::currentCell() const
{
    if (!drawnValue(m_value))
        return m_cell;
    int look = NormalLook;
    if (!isEnabled())
        look = DisabledLook;
    else if (isDown() || m_look == Pointer::Pressed)
        look = PressedLook;
    else if (m_look == Pointer::Over)
        look = HoverLook;
    return 4 * m_value + look;
}

QColor xpcheckbox::captionColor() const
{
    return isEnabled() ? m_foreColor : QColor(skin::disabledTextRgb);
}

QRect xpcheckbox::boxRect() const
{
    return QRect(0, (height() - boxSize) / 2, boxSize, boxSize);
}

QRect xpcheckbox::captionRect() const
{
    const QFontMetrics fm = fontMetrics();
    const QSize size = fm.size(Qt::TextShowMnemonic, Caption());
    return QRect(captionLeft, (height() - size.height()) / 2, size.width(), size.height());
}

QSize xpcheckbox::sizeHint() const
{
    const QSize text = fontMetrics().size(Qt::TextShowMnemonic, Caption());
    return QSize(captionLeft + text.width() + 4, qMax(boxSize + 1, text.height() + 2));
}

QSize xpcheckbox::minimumSizeHint() const
{
    return sizeHint();
}

void xpcheckbox::onClicked()
{
    emit Click(); // the handler still sees the old value
    switch (m_value) {
    case 0:
        setValue(1);
        break;
    case 1:
    case 2:
        setValue(0);
        break;
    default:
        break;
    }
    m_look = Pointer::Away;
    update();
}

void xpcheckbox::setLook(Pointer look)
{
    m_look = look;
    update();
}

void xpcheckbox::pointerLeft()
{
    setLook(Pointer::Away);
    if (m_tracking) {
        m_tracking = false;
        emit MouseOut();
    }
}

void xpcheckbox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), BackColor());

    const QRect box = boxRect();
    const auto& cells =
        skin::cells(QStringLiteral("xpcheckbox"), QSize(boxSize, boxSize), devicePixelRatioF());
    const int cell = currentCell();
    if (cell >= 0 && cell < cells.size()) {
        painter.drawPixmap(box.topLeft(), cells[cell]);
    } else {
        painter.setPen(captionColor());
        painter.drawRect(box.adjusted(0, 0, -1, -1));
    }

    const QRect caption = captionRect();
    painter.setFont(font());
    painter.setPen(captionColor());
    painter.drawText(caption, Qt::AlignLeft | Qt::AlignTop | Qt::TextShowMnemonic, Caption());

    // Keyboard users see where the focus is: a dotted frame round the caption.
    if (hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange)) {
        painter.setPen(QPen(QColor(Qt::black), 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(caption.adjusted(-2, 0, 1, -1));
    }
}

bool xpcheckbox::hitButton(const QPoint& pos) const
{
    return pos.x() >= 0 && pos.y() >= 0 && pos.x() <= width() && pos.y() <= height();
}

void xpcheckbox::mousePressEvent(QMouseEvent* event)
{
    m_tracking = true;
    setLook(Pointer::Pressed);
    QAbstractButton::mousePressEvent(event);
}

void xpcheckbox::mouseMoveEvent(QMouseEvent* event)
{
    if (hitButton(event->position().toPoint())) {
        m_tracking = true;
        setLook(event->buttons() == Qt::LeftButton ? Pointer::Pressed : Pointer::Over);
    } else {
        pointerLeft();
    }
    QAbstractButton::mouseMoveEvent(event);
}

void xpcheckbox::mouseReleaseEvent(QMouseEvent* event)
{
    // Releasing does not change the look by itself; a click shows the new value's resting look.
    QAbstractButton::mouseReleaseEvent(event);
}

void xpcheckbox::enterEvent(QEnterEvent* event)
{
    m_tracking = true;
    setLook(Pointer::Over);
    QAbstractButton::enterEvent(event);
}

void xpcheckbox::leaveEvent(QEvent* event)
{
    pointerLeft();
    QAbstractButton::leaveEvent(event);
}

void xpcheckbox::changeEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::EnabledChange:
        m_look = Pointer::Away;
        update();
        break;
    case QEvent::FontChange:
        updateGeometry();
        update();
        break;
    default:
        break;
    }
    QAbstractButton::changeEvent(event);
}

} // namespace drivoq
