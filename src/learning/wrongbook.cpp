#include "learning/wrongbook.h"

#include "bank/questionbank.h"

#include <QCryptographicHash>
#include <QFileInfo>

#include <sqlite3.h>

#include <algorithm>
#include <utility>

namespace drivoq::learning {

namespace {

/// A prepared statement, finalised when it goes out of scope.
class Statement
{
public:
    Statement(sqlite3* db, const char* sql)
    {
        if (db)
            sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr);
    }
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool ok() const { return m_stmt != nullptr; }
    void bind(int index, const QString& text)
    {
        const QByteArray utf8 = text.toUtf8();
        sqlite3_bind_text(m_stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    }
    void bind(int index, qint64 value) { sqlite3_bind_int64(m_stmt, index, value); }
    int step() { return m_stmt ? sqlite3_step(m_stmt) : SQLITE_MISUSE; }
    void reset()
    {
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
    }
    QString text(int column) const
    {
        const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
        return QString::fromUtf8(data, sqlite3_column_bytes(m_stmt, column));
    }
    qint64 integer(int column) const { return sqlite3_column_int64(m_stmt, column); }

private:
    sqlite3_stmt* m_stmt = nullptr;
};

/// Chapter numbers sort as numbers; a team_id that is not one sorts after them, by its text.
bool chapterBefore(const QString& a, const QString& b)
{
    bool okA = false;
    bool okB = false;
    const int na = a.toInt(&okA);
    const int nb = b.toInt(&okB);
    if (okA != okB)
        return okA;
    if (okA && na != nb)
        return na < nb;
    return a < b;
}

} // namespace

WrongBook::WrongBook(QString path) : m_path(std::move(path))
{
    sqlite3* db = nullptr;
    const QByteArray file = m_path.toUtf8();
    if (sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        m_error = QString::fromUtf8(db ? sqlite3_errmsg(db) : "out of memory");
        sqlite3_close(db);
        return;
    }
    m_db = db;
    sqlite3_busy_timeout(m_db, 3000);
    // A rollback journal with full syncs: a transaction is on disk once COMMIT returns, and a
    // kill before that leaves the journal that rolls it back on the next open.
    if (!exec("pragma journal_mode=delete") || !exec("pragma synchronous=full") ||
        !exec("create table if not exists book (bank text not null, team_id text not null, "
              "question_id integer not null, right_streak integer not null default 0, "
              "primary key (bank, team_id, question_id)) without rowid") ||
        !exec("create table if not exists bank_file (path text primary key, size integer not null, "
              "modified integer not null, bank text not null)") ||
        // Questions per chapter, kept by triggers in the same transaction as the book itself, so
        // the window lists the chapters without counting the whole book.
        !exec("create table if not exists chapter_count (bank text not null, team_id text not null, "
              "n integer not null, primary key (bank, team_id)) without rowid") ||
        !exec("create trigger if not exists book_in after insert on book begin "
              "insert or ignore into chapter_count values (new.bank, new.team_id, 0); "
              "update chapter_count set n = n + 1 where bank = new.bank and team_id = new.team_id; end") ||
        !exec("create trigger if not exists book_out after delete on book begin "
              "update chapter_count set n = n - 1 where bank = old.bank and team_id = old.team_id; "
              "delete from chapter_count where bank = old.bank and team_id = old.team_id and n <= 0; end")) {
        sqlite3_close(m_db);
        m_db = nullptr;
    }
}

WrongBook::~WrongBook()
{
    sqlite3_close(m_db);
}

bool WrongBook::exec(const char* sql)
{
    if (!m_db)
        return false;
    char* message = nullptr;
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        m_error = QString::fromUtf8(message ? message : sqlite3_errmsg(m_db));
        sqlite3_free(message);
        return false;
    }
    return true;
}

bool WrongBook::fail(const char* what)
{
    m_error = QString::fromUtf8(what) + QStringLiteral(": ") + QString::fromUtf8(sqlite3_errmsg(m_db));
    exec("rollback");
    return false;
}

QString WrongBook::computeBankKey(const QuestionBank& bank)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    auto add = [&hash](const QString& text) {
        hash.addData(text.toUtf8());
        hash.addData(QByteArrayView("\x1f", 1));
    };
    const QList<ChapterRow> chapters = bank.chapters();
    for (const ChapterRow& chapter : chapters) {
        add(chapter.teamId);
        add(chapter.teamName);
        QList<qint16> ids;
        for (const QuestionRow& row : bank.questions(chapter.teamId))
            ids.append(row.id);
        std::sort(ids.begin(), ids.end());
        for (qint16 id : ids)
            add(QString::number(id));
        add(QStringLiteral("\x1e"));
    }
    return QString::fromLatin1(hash.result().toHex());
}

QString WrongBook::bankKey(const QuestionBank& bank)
{
    const QFileInfo file(bank.path());
    const QString where =
        file.canonicalFilePath().isEmpty() ? file.absoluteFilePath() : file.canonicalFilePath();
    const qint64 size = file.size();
    const qint64 modified = file.lastModified().toMSecsSinceEpoch();
    {
        Statement known(m_db, "select bank from bank_file where path = ? and size = ? and modified = ?");
        if (known.ok()) {
            known.bind(1, where);
            known.bind(2, size);
            known.bind(3, modified);
            if (known.step() == SQLITE_ROW)
                return known.text(0);
        }
    }
    const QString key = computeBankKey(bank);
    Statement remember(m_db,
                       "insert or replace into bank_file (path, size, modified, bank) values (?, ?, ?, ?)");
    if (remember.ok()) {
        remember.bind(1, where);
        remember.bind(2, size);
        remember.bind(3, modified);
        remember.bind(4, key);
        remember.step();
    }
    return key;
}

bool WrongBook::addWrong(const QString& bank, const QList<BookQuestion>& questions)
{
    if (!m_db)
        return false;
    if (!exec("begin immediate"))
        return false;
    {
        Statement put(m_db, "insert into book (bank, team_id, question_id, right_streak) values (?, ?, ?, 0) "
                            "on conflict (bank, team_id, question_id) do update set right_streak = 0");
        if (!put.ok())
            return fail("prepare");
        for (const BookQuestion& question : questions) {
            put.bind(1, bank);
            put.bind(2, question.teamId);
            put.bind(3, qint64(question.questionId));
            if (put.step() != SQLITE_DONE)
                return fail("insert");
            put.reset();
        }
    }
    return exec("commit") || fail("commit");
}

WrongBook::Outcome WrongBook::recordBookAnswer(const QString& bank, const BookQuestion& question, bool right)
{
    if (!m_db)
        return Outcome::Failed;
    if (!right)
        return addWrong(bank, {question}) ? Outcome::Kept : Outcome::Failed;

    if (!exec("begin immediate"))
        return Outcome::Failed;
    Outcome outcome = Outcome::NotInBook;
    {
        Statement find(m_db,
                       "select right_streak from book where bank = ? and team_id = ? and question_id = ?");
        find.bind(1, bank);
        find.bind(2, question.teamId);
        find.bind(3, qint64(question.questionId));
        const int rc = find.step();
        if (rc == SQLITE_ROW) {
            const qint64 streak = find.integer(0) + 1;
            const bool leaves = streak >= rightsToLeave;
            Statement change(m_db, leaves
                                       ? "delete from book where bank = ? and team_id = ? and question_id = ?"
                                       : "update book set right_streak = right_streak + 1 "
                                         "where bank = ? and team_id = ? and question_id = ?");
            change.bind(1, bank);
            change.bind(2, question.teamId);
            change.bind(3, qint64(question.questionId));
            if (change.step() != SQLITE_DONE) {
                fail("update");
                return Outcome::Failed;
            }
            outcome = leaves ? Outcome::Removed : Outcome::Kept;
        } else if (rc != SQLITE_DONE) {
            fail("select");
            return Outcome::Failed;
        }
    }
    if (!exec("commit")) {
        fail("commit");
        return Outcome::Failed;
    }
    return outcome;
}

QList<BookEntry> WrongBook::entries(const QString& bank) const
{
    QList<BookEntry> result;
    Statement all(m_db, "select team_id, question_id, right_streak from book where bank = ?");
    if (!all.ok())
        return result;
    all.bind(1, bank);
    while (all.step() == SQLITE_ROW)
        result.append({all.text(0), qint16(all.integer(1)), int(all.integer(2))});
    std::stable_sort(result.begin(), result.end(), [](const BookEntry& a, const BookEntry& b) {
        if (a.teamId != b.teamId)
            return chapterBefore(a.teamId, b.teamId);
        return a.questionId < b.questionId;
    });
    return result;
}

QList<BookEntry> WrongBook::entries(const QString& bank, const QString& teamId) const
{
    QList<BookEntry> result;
    Statement some(m_db, "select question_id, right_streak from book where bank = ? and team_id = ? "
                         "order by question_id");
    if (!some.ok())
        return result;
    some.bind(1, bank);
    some.bind(2, teamId);
    while (some.step() == SQLITE_ROW)
        result.append({teamId, qint16(some.integer(0)), int(some.integer(1))});
    return result;
}

QList<ChapterTally> WrongBook::tallies(const QString& bank) const
{
    QList<ChapterTally> result;
    Statement all(m_db, "select team_id, n from chapter_count where bank = ?");
    if (!all.ok())
        return result;
    all.bind(1, bank);
    while (all.step() == SQLITE_ROW)
        result.append({all.text(0), int(all.integer(1))});
    std::sort(result.begin(), result.end(),
              [](const ChapterTally& a, const ChapterTally& b) { return chapterBefore(a.teamId, b.teamId); });
    return result;
}

int WrongBook::count(const QString& bank) const
{
    Statement all(m_db, "select coalesce(sum(n), 0) from chapter_count where bank = ?");
    if (!all.ok())
        return 0;
    all.bind(1, bank);
    return all.step() == SQLITE_ROW ? int(all.integer(0)) : 0;
}

bool WrongBook::clear(const QString& bank)
{
    if (!m_db || !exec("begin immediate"))
        return false;
    {
        Statement drop(m_db, "delete from book where bank = ?");
        drop.bind(1, bank);
        if (drop.step() != SQLITE_DONE)
            return fail("delete");
    }
    return exec("commit") || fail("commit");
}

} // namespace drivoq::learning
