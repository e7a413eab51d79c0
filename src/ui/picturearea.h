#pragma once

#include <QImage>
#include <QPixmap>
#include <QSizeF>
#include <QWidget>

namespace drivoq {

/// The question's picture: the first picture of a rich-text document, shown read-only at its
/// goal size (15 twips to a device-independent pixel) in the top left corner, on white. A picture
/// larger than the area is shown whole, scaled down keeping its proportions (fitPicture()).
///
/// The area never keeps the keyboard focus: tabbing onto it or clicking into it passes the
/// focus on to the next control in tab order (Shift+Tab passes it back), so no caret ever
/// rests in the picture.
class PictureArea : public QWidget
{
    Q_OBJECT

public:
    explicit PictureArea(QWidget* parent = nullptr);

    /// Shows the first picture of the document; the area stays empty when none decodes.
    void setRtf(const QString& rtf);
    /// Empties the area.
    void clear();

    bool hasPicture() const { return !m_image.isNull(); }
    /// The picture as decoded, at its own resolution.
    const QImage& image() const { return m_image; }
    /// Display size of the picture in device-independent pixels; empty without a picture.
    QSizeF pictureSize() const { return m_pictureSize; }
    /// Size the picture is drawn at in the area as it is now; empty without a picture.
    QSizeF shownSize() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void passFocusOn(bool backwards);

    QImage m_image;
    QSizeF m_pictureSize{0, 0};
    QPixmap m_scaled; ///< m_image scaled for the current device pixel ratio
};

} // namespace drivoq
