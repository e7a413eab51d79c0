#pragma once

#include "common/legacytext.h"

#include <QFont>
#include <QRect>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QStringList>

namespace drivoq {

/// Where a window shows a question inside its question frame: the text box, with the picture area
/// over its lower part. The practice and exam windows take their geometry from here, and the bank
/// check measures against the same figures.
struct QuestionArea
{
    QRect textBoxTwips;
    QRect pictureTwips;

    /// Border (1 px) and margin (4 px) between the text box's edge and its text.
    static constexpr int kTextInset = 5;

    QRect textBox() const;
    QRect pictureBox() const;
    /// Where the text is laid out: the text box less its border and margin.
    QRect textRect() const;
    /// Height left for text above the picture, from the top of textRect().
    int roomAbovePicture() const { return pictureBox().top() - textRect().top(); }
};

QuestionArea practiceQuestionArea();
QuestionArea examQuestionArea();

/// The question text's font: "宋体" 12 pt.
QFont questionFont();

/// The question text as the practice window shows it (the option lines set off by empty lines).
QString practiceQuestionText(const QString& content);
/// The question text as the exam window shows it at paper position `number`.
QString examQuestionText(int number, const QString& content);

/// How large a picture is shown in an area: at its own size when it fits, otherwise scaled down,
/// keeping its proportions, to the largest size that fits. Never enlarged.
QSizeF fitPicture(const QSizeF& picture, const QSizeF& area);

/// The largest picture both windows show unscaled (device-independent pixels).
QSize commonPictureSize();

/// The largest size, keeping proportions, at which a picture fits commonPictureSize(), in whole
/// pixels (never enlarged).
QSize fitToCommonSize(const QSize& picture);

/// What would go wrong showing a question with a picture in the windows: the picture (its display
/// size in device-independent pixels) larger than a window's picture area, or the question's text
/// and options running below the picture's top. One line per fault; empty when both windows show
/// it whole. The text is measured only in a GUI application (QGuiApplication), which has fonts.
QStringList pictureQuestionFaults(const QString& content, const QSizeF& pictureSize);

/// Whether `text`, laid out with the question font across the area's text width, shows a
/// character below the top of the area's picture.
bool textRunsUnderPicture(const QString& text, const QuestionArea& area);

} // namespace drivoq
