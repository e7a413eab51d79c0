#pragma once

#include <QString>

namespace drivoq {

// How questions are shown and answers coded, the same in practice and in the exam.

/// A question's image of exactly this length means the question has no picture.
constexpr qsizetype noPictureLength = 153;

inline bool hasPicture(const QString& image)
{
    return image.size() != noPictureLength;
}

/// A question's text as shown: every line break is doubled, so each leaves an empty line.
inline QString shownContent(QString content)
{
    content.replace(QLatin1Char('\r'), QStringLiteral("\r\r"));
    return content;
}

/// Captions and visibility of the three options: 是/否 for a yes/no question, 1/2/3 otherwise.
template <class Options> void captionOptions(bool yesNoQuestion, Options& options)
{
    if (yesNoQuestion) {
        options[0].caption = QStringLiteral("是");
        options[1].caption = QStringLiteral("否");
        options[2].visible = false;
    } else {
        options[0].caption = QStringLiteral("1");
        options[1].caption = QStringLiteral("2");
        options[2].caption = QStringLiteral("3");
        options[2].visible = true;
    }
}

/// The answer that choosing option `index` (0, 1 or 2) gives: "R"/"W" or "1"/"2"/"3".
inline QString answerCode(bool yesNoQuestion, int index)
{
    if (yesNoQuestion)
        return index == 0 ? QStringLiteral("R") : QStringLiteral("W");
    return QString::number(index + 1);
}

/// The option that a stored answer selects, or -1 when it names none.
inline int optionOfAnswer(const QString& answer)
{
    if (answer == QLatin1String("R") || answer == QLatin1String("1"))
        return 0;
    if (answer == QLatin1String("W") || answer == QLatin1String("2"))
        return 1;
    if (answer == QLatin1String("3"))
        return 2;
    return -1;
}

} // namespace drivoq
