#pragma once

#include <QList>
#include <QString>

struct sqlite3;

namespace drivoq {

class QuestionBank;

namespace learning {

/// One question in the wrong-answer book: its chapter (team_id text) and id, and how many times
/// in a row it has since been answered right in the book's own practice.
struct BookEntry
{
    QString teamId;
    qint16 questionId = 0;
    int rightStreak = 0;

    friend bool operator==(const BookEntry&, const BookEntry&) = default;
};

/// A question of the bank, named by chapter and id (ids are unique only within a chapter).
struct BookQuestion
{
    QString teamId;
    qint16 questionId = 0;
};

/// How many book questions one chapter holds.
struct ChapterTally
{
    QString teamId;
    int count = 0;
};

/// The learner's wrong-answer book: an SQLite file in the per-user data folder holding, per bank,
/// the questions answered wrong. Every write is one transaction, so a kill at any moment leaves
/// the book as it was before or after the write, never half-way.
///
/// A question enters on a wrong answer (in chapter practice, in a finished exam or in the book's
/// own practice) and leaves after two right answers in a row in the book's own practice; a wrong
/// answer anywhere starts the count again.
class WrongBook
{
public:
    /// Right answers in a row (in the book's practice) that take a question out of the book.
    static constexpr int rightsToLeave = 2;

    /// Opens the book, creating the file and its tables when needed. A book that cannot be opened
    /// reads as empty and refuses writes; error() says why.
    explicit WrongBook(QString path);
    ~WrongBook();
    WrongBook(const WrongBook&) = delete;
    WrongBook& operator=(const WrongBook&) = delete;

    bool isOpen() const noexcept { return m_db != nullptr; }
    const QString& error() const noexcept { return m_error; }
    const QString& path() const noexcept { return m_path; }

    /// What identifies a bank across runs: a hash of its chapters (team_id, team_name) and of the
    /// chapter and id of every question. Remembered per bank file (path, size, modification time),
    /// so the bank is read only when the file is new or has changed. Throws BankError when the
    /// bank cannot be read.
    QString bankKey(const QuestionBank& bank);
    /// The identity itself, computed from the bank's rows.
    static QString computeBankKey(const QuestionBank& bank);

    /// Puts the questions into the book (or back to the start of their count). One transaction.
    bool addWrong(const QString& bank, const QList<BookQuestion>& questions);

    enum class Outcome
    {
        Failed,
        NotInBook, ///< a right answer to a question the book does not hold
        Kept,      ///< in the book (entered, count restarted, or one more right)
        Removed,   ///< the second right in a row took it out
    };
    /// An answer given in the book's own practice.
    Outcome recordBookAnswer(const QString& bank, const BookQuestion& question, bool right);

    /// The bank's entries, by chapter number and id.
    QList<BookEntry> entries(const QString& bank) const;
    /// The entries of one chapter, by id.
    QList<BookEntry> entries(const QString& bank, const QString& teamId) const;
    /// Book questions per chapter, by chapter number; chapters without any are left out.
    QList<ChapterTally> tallies(const QString& bank) const;
    int count(const QString& bank) const;
    /// Empties the bank's part of the book; other banks keep theirs.
    bool clear(const QString& bank);

private:
    bool exec(const char* sql);
    bool fail(const char* what);

    QString m_path;
    QString m_error;
    sqlite3* m_db = nullptr;
};

} // namespace learning
} // namespace drivoq
