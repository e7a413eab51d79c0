#pragma once

#include <QLabel>

namespace drivoq {

/// A label that draws its plain text with the legacy "宋体" line pitch (LegacyTextLayout): the
/// same lines, wrapped at the same width, as the bank check measures. Frame, margin, alignment,
/// palette and text() are QLabel's; a picture or rich text is drawn by QLabel itself.
class LegacyLabel : public QLabel
{
    Q_OBJECT

public:
    explicit LegacyLabel(QWidget* parent = nullptr);

    /// Where the text is laid out: the contents less the margin.
    QRect textRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace drivoq
