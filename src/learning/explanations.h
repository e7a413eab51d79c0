#pragma once

#include <QHash>
#include <QString>

namespace drivoq::learning {

/// A question's explanation and the law article it rests on; both empty when the bank has none.
struct Explanation
{
    QString explain;
    QString law;

    bool isEmpty() const { return explain.trimmed().isEmpty() && law.trimmed().isEmpty(); }
};

/// The explanations of one chapter's questions, by question id, from the columns question_explain
/// and question_law of an SQLite bank. Banks made elsewhere (Access banks, SQLite banks without
/// those columns) have none: the result is then empty, as it is for a bank that cannot be read.
/// Only the columns present are read; the bank is opened read-only and closed again.
QHash<qint16, Explanation> chapterExplanations(const QString& bankPath, const QString& teamId);

/// Explanation text as shown: the bank's line breaks (carriage returns, with or without line
/// feeds) as line feeds.
QString explanationText(const QString& text);

} // namespace drivoq::learning
