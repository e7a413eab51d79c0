#pragma once

#include <QGroupBox>

namespace drivoq {

/// A frame drawn as the legacy frame is: an etched border whose top line runs through the middle
/// of the caption, the caption inset in that line, and the whole interior in the panel colour.
/// Children placed below the caption's line pitch are clear of it.
class LegacyFrame : public QGroupBox
{
    Q_OBJECT

public:
    explicit LegacyFrame(const QString& caption, QWidget* parent = nullptr);

    /// Where the caption is drawn.
    QRect captionRect() const;
    /// The y of the border's top line.
    int borderTop() const;

    /// Distance of the caption from the frame's left edge.
    static constexpr int kCaptionInset = 8;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace drivoq
