#pragma once

#include <QPixmap>
#include <QWidget>

namespace drivoq {

/// A picture stretched over the whole widget. A clickable picture (a link) takes keyboard focus,
/// and a click, Space or Enter raises clicked().
class PictureBox : public QWidget
{
    Q_OBJECT

public:
    explicit PictureBox(QWidget* parent = nullptr);

    void setPixmap(const QPixmap& pixmap);
    QPixmap pixmap() const { return m_pixmap; }

    void setClickable(bool clickable);
    bool isClickable() const { return m_clickable; }

Q_SIGNALS:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QPixmap m_pixmap;
    bool m_clickable = false;
    bool m_pressed = false;
};

} // namespace drivoq
