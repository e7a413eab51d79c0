#pragma once

#include <QAbstractButton>
#include <QColor>

namespace drivoq {

/// The program's own push button, painted from a five-cell skin stretched to any size
/// (3-pixel corners and edges kept, the middle stretched) with a centred caption.
///
/// Looks: resting (the normal cell, or the highlighted cell while State is 1), hover,
/// pressed and disabled. Pointer tracking uses enter/leave and mouse-move events, so an idle
/// button costs nothing. Space, Enter and Return click the focused button; a dotted focus
/// frame shows only after keyboard navigation.
class xpcmdbutton : public QAbstractButton
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)
    Q_PROPERTY(int State READ State WRITE setState)

public:
    /// Cells of the skin, left to right.
    enum Cell
    {
        NormalCell = 0,
        PressedCell = 1,
        DisabledCell = 2,
        HoverCell = 3,
        HighlightedCell = 4
    };

    explicit xpcmdbutton(QWidget* parent = nullptr);
    ~xpcmdbutton() override;

    QString Caption() const;
    /// Sets the caption, which is also the accessible name.
    void setCaption(const QString& caption);

    /// The resting look: 0 the normal cell, 1 the highlighted cell; other values keep the
    /// resting cell chosen last.
    int State() const;
    void setState(int state);

    /// The skin cell the button shows now.
    int currentCell() const;
    /// The caption's colour now: black when enabled, RGB(161, 161, 146) when disabled.
    QColor captionColor() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    /// A press and a release inside the button (or a keyboard click); emitted together with clicked().
    void Click();
    /// The pointer has left the button after moving over it.
    void MouseOut();

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    enum class Look
    {
        Resting,
        Hover,
        Pressed
    };

    void showResting();
    void setLook(Look look);
    void pointerLeft();

    int m_state = 0;
    int m_restingCell = NormalCell;
    Look m_look = Look::Resting;
    bool m_tracking = false; // the pointer has moved over the button and not yet been seen leaving
};

} // namespace drivoq
