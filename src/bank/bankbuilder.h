#pragma once

#include <QByteArray>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>

namespace drivoq::bankbuild {

/// The value of question_image for a question without a picture: an RTF document of exactly
/// 153 characters.
QString noPictureRtf();

/// A picture ready to embed: PNG data, its size in pixels, and the size it is meant to be shown at
/// (in pixels at 96 dpi; smaller than the pixel size when the picture was drawn at a higher scale).
struct EmbeddedPicture
{
    QByteArray png;
    QSize pixels;
    QSize goalPixels;
};

/// An RTF document that shows one PNG picture: {\pict\pngblip\picwN\pichN\picwgoalN\pichgoalN hex}.
/// The goal size is given in twips, 15 to a pixel.
QString pictureRtf(const EmbeddedPicture& picture);

/// Turns a picture file into PNG data; on failure sets *error and returns an empty png.
using PictureLoader = std::function<EmbeddedPicture(const QString& path, QString* error)>;

/// Loads any image that QImage reads (PNG, JPEG, ...) at its own size.
EmbeddedPicture loadBitmapPicture(const QString& path, QString* error);

/// A problem in the text sources, located at a line of a file.
struct SourceProblem
{
    QString file;
    int line = 0;
    QString text;

    /// "file:line: problem"
    QString toString() const;
};

/// One record of a chapter file.
struct SourceQuestion
{
    int line = 0; ///< line of the record's first key
    qint16 id = 0;
    bool yesNo = true;
    QString question;
    QStringList options; ///< three texts for a choice question, empty for a yes/no question
    QString answer;
    QString picture; ///< path relative to the sources folder, or empty
    int pictureLine = 0;
    QString explain;
    QString law;
};

/// One chapter file: "team_id" and "team_name" header lines, then records separated by "---".
struct SourceChapter
{
    QString file;
    QString teamId;
    QString teamName;
    QList<SourceQuestion> questions;
};

/// Reads one chapter file's text; problems are appended to *problems.
SourceChapter parseChapter(const QString& file, const QByteArray& text, QList<SourceProblem>* problems);

/// The text of question_content: the question, then for a choice question each option on its own
/// line as "1、…", "2、…", "3、…" (lines separated by a carriage return).
QString questionContent(const SourceQuestion& question);

/// Every chapter file "NN.txt" of a sources folder, ordered by chapter number, with the problems
/// found in them and across them (an id repeated within a chapter, a repeated chapter, missing
/// pictures).
struct SourceSet
{
    QList<SourceChapter> chapters;
    QList<SourceProblem> problems;
    QStringList notes; ///< remarks that do not stop a build, such as an absent chapter file
};
SourceSet readSources(const QString& sourceDir);

/// Writes an SQLite bank (tables tab_team and tab_question) from the chapters, rows in the
/// chapters' order. Pictures are loaded with the loader relative to sourceDir; a picture that
/// does not load is a problem, and so is a picture question that the windows could not show
/// whole with its text and options above the picture (pictureQuestionFaults()). The file at outPath is
/// replaced only when everything succeeded. Returns the problems; empty on success.
QList<SourceProblem> writeBank(const QString& outPath, const QList<SourceChapter>& chapters,
                               const QString& sourceDir, const PictureLoader& loader);

} // namespace drivoq::bankbuild
