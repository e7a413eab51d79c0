#pragma once

#include <QAbstractButton>
#include <QColor>

namespace drivoq {

/// The program's own check box: a 16 x 16 box from a twelve-cell skin at the left, the caption
/// 32 pixels (480 twips) from the left, both centred vertically.
///
/// Value is 0 unchecked, 1 checked, 2 grey; any other value is kept but the box keeps the cell it
/// showed. A click raises Click() while Value still holds the old value, then toggles it
/// (1 -> 0, 0 -> 1, 2 -> 0, others unchanged). Space toggles the focused box as a click does.
class xpcheckbox : public QAbstractButton
{
    Q_OBJECT
    Q_PROPERTY(int Value READ Value WRITE setValue)
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)
    Q_PROPERTY(QColor BackColor READ BackColor WRITE setBackColor)
    Q_PROPERTY(QColor ForeColor READ ForeColor WRITE setForeColor)

public:
    /// Looks within a value's four cells.
    enum CellLook
    {
        NormalLook = 0,
        HoverLook = 1,
        PressedLook = 2,
        DisabledLook = 3
    };

    explicit xpcheckbox(QWidget* parent = nullptr);
    ~xpcheckbox() override;

    int Value() const;
    void setValue(int value);

    QString Caption() const;
    /// Sets the caption, which is also the accessible name.
    void setCaption(const QString& caption);

    /// Painted behind the box and the caption; the palette's button colour by default.
    QColor BackColor() const;
    void setBackColor(const QColor& color);

    /// The caption's colour while enabled (black by default); kept while disabled.
    QColor ForeColor() const;
    void setForeColor(const QColor& color);

    /// The skin cell the box shows now (4 x Value + look).
    int currentCell() const;
    /// The caption's colour now: ForeColor when enabled, RGB(161, 161, 146) when disabled.
    QColor captionColor() const;
    /// Where the box and the caption are drawn.
    QRect boxRect() const;
    QRect captionRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    /// Raised for a click before Value changes.
    void Click();
    /// The pointer has left the control after moving over it.
    void MouseOut();

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Where the pointer is, as far as the looks are concerned.
    enum class Pointer
    {
        Away,
        Over,
        Pressed
    };

    void onClicked();
    void setLook(Pointer look);
    void pointerLeft();

    int m_value = 0;
    int m_cell = 0; // cell shown before Value left 0 to 2; kept while it stays outside
    Pointer m_look = Pointer::Away;
    QColor m_backColor;
    QColor m_foreColor = Qt::black;
    bool m_tracking = false;
};

} // namespace drivoq
