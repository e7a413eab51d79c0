#include "learningfixture.h"

#include "bank/questionbank.h"
#include "learning/wrongbook.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <sqlite3.h>

#include <cstdio>
#include <cstring>

using namespace drivoq;
using namespace drivoq::learning;

namespace {

const QString bankA = QStringLiteral("bank-a");
const QString bankB = QStringLiteral("bank-b");
constexpr int batchSize = 400;

/// The child's part of the kill test: writes batches of questions into the book, one transaction
/// each, and reports every committed batch on its standard output until it is killed.
int runWriter(const char* path)
{
    WrongBook book(QString::fromLocal8Bit(path));
    if (!book.isOpen())
        return 2;
    for (int batch = 0;; ++batch) {
        QList<BookQuestion> questions;
        for (int i = 0; i < batchSize; ++i)
            questions.append({QString::number(batch % 10 + 1), qint16(batch * batchSize / 10 + i)});
        if (!book.addWrong(bankA, questions))
            return 3;
        std::printf("%d\n", batch);
        std::fflush(stdout);
    }
}

QString integrityOf(const QString& path)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* stmt = nullptr;
    QString result = QStringLiteral("no answer");
    if (sqlite3_prepare_v2(db, "pragma integrity_check", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW)
        result = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return result;
}

} // namespace

class TestWrongBook : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString bookPath() const { return m_dir.filePath(QStringLiteral("wrongbook.sqlite")); }

private slots:
    void init() { QFile::remove(bookPath()); }

    void wrongAnswerEntersTheBook()
    {
        WrongBook book(bookPath());
        QVERIFY2(book.isOpen(), qPrintable(book.error()));
        QVERIFY(book.addWrong(
            bankA, {{QStringLiteral("2"), 7}, {QStringLiteral("10"), 3}, {QStringLiteral("1"), 9}}));
        // Chapters in number order ("10" after "2"), ids within a chapter in order.
        const QList<BookEntry> expected{
            {QStringLiteral("1"), 9, 0}, {QStringLiteral("2"), 7, 0}, {QStringLiteral("10"), 3, 0}};
        QCOMPARE(book.entries(bankA), expected);
        QCOMPARE(book.count(bankA), 3);
        // A second wrong answer keeps one entry.
        QVERIFY(book.addWrong(bankA, {{QStringLiteral("2"), 7}}));
        QCOMPARE(book.count(bankA), 3);
        // Same id in another chapter is another question.
        QVERIFY(book.addWrong(bankA, {{QStringLiteral("1"), 7}}));
        QCOMPARE(book.count(bankA), 4);
        const QList<ChapterTally> tallies = book.tallies(bankA);
        QCOMPARE(tallies.size(), 3);
        QCOMPARE(tallies.at(0).teamId, QStringLiteral("1"));
        QCOMPARE(tallies.at(0).count, 2);
        QCOMPARE(tallies.at(2).teamId, QStringLiteral("10"));
    }

    void answersInTheBook_data()
    {
        QTest::addColumn<QString>("answers"); // R right, W wrong, in order
        QTest::addColumn<QList<int>>("outcomes");
        QTest::addColumn<bool>("stillIn");
        using O = WrongBook::Outcome;
        QTest::addRow("two rights leave") << "RR" << QList<int>{int(O::Kept), int(O::Removed)} << false;
        QTest::addRow("one right stays") << "R" << QList<int>{int(O::Kept)} << true;
        QTest::addRow("wrong between restarts")
            << "RWR" << QList<int>{int(O::Kept), int(O::Kept), int(O::Kept)} << true;
        QTest::addRow("wrong then two rights")
            << "WRR" << QList<int>{int(O::Kept), int(O::Kept), int(O::Removed)} << false;
        QTest::addRow("right after leaving")
            << "RRR" << QList<int>{int(O::Kept), int(O::Removed), int(O::NotInBook)} << false;
    }

    void answersInTheBook()
    {
        QFETCH(QString, answers);
        QFETCH(QList<int>, outcomes);
        QFETCH(bool, stillIn);
        WrongBook book(bookPath());
        const BookQuestion q{QStringLiteral("3"), 42};
        QVERIFY(book.addWrong(bankA, {q}));
        for (qsizetype i = 0; i < answers.size(); ++i)
            QCOMPARE(int(book.recordBookAnswer(bankA, q, answers.at(i) == QLatin1Char('R'))), outcomes.at(i));
        QCOMPARE(book.count(bankA), stillIn ? 1 : 0);
    }

    void wrongAnswerElsewhereRestartsTheCount()
    {
        WrongBook book(bookPath());
        const BookQuestion q{QStringLiteral("3"), 42};
        QVERIFY(book.addWrong(bankA, {q}));
        QCOMPARE(book.recordBookAnswer(bankA, q, true), WrongBook::Outcome::Kept);
        QVERIFY(book.addWrong(bankA, {q})); // wrong again in chapter practice or an exam
        QCOMPARE(book.entries(bankA).front().rightStreak, 0);
        QCOMPARE(book.recordBookAnswer(bankA, q, true), WrongBook::Outcome::Kept);
        QCOMPARE(book.recordBookAnswer(bankA, q, true), WrongBook::Outcome::Removed);
    }

    void banksKeepTheirOwnBooks()
    {
        WrongBook book(bookPath());
        QVERIFY(book.addWrong(bankA, {{QStringLiteral("1"), 1}, {QStringLiteral("1"), 2}}));
        QVERIFY(book.addWrong(bankB, {{QStringLiteral("1"), 1}}));
        QCOMPARE(book.count(bankA), 2);
        QCOMPARE(book.count(bankB), 1);
        QCOMPARE(book.recordBookAnswer(bankB, {QStringLiteral("1"), 2}, true), WrongBook::Outcome::NotInBook);
        QVERIFY(book.clear(bankA));
        QCOMPARE(book.count(bankA), 0);
        QCOMPARE(book.count(bankB), 1);
    }

    void bookSurvivesReopening()
    {
        {
            WrongBook book(bookPath());
            QVERIFY(book.addWrong(bankA, {{QStringLiteral("4"), 5}}));
            QCOMPARE(book.recordBookAnswer(bankA, {QStringLiteral("4"), 5}, true), WrongBook::Outcome::Kept);
        }
        WrongBook again(bookPath());
        QCOMPARE(again.entries(bankA), (QList<BookEntry>{{QStringLiteral("4"), 5, 1}}));
    }

    void bankIdentity()
    {
        const QString first = m_dir.filePath(QStringLiteral("first.dat"));
        const QString copy = m_dir.filePath(QStringLiteral("copy.dat"));
        const QString other = m_dir.filePath(QStringLiteral("other.dat"));
        learningtest::writeSmallBank(first);
        learningtest::writeSmallBank(copy, false); // same chapters and ids, no explanations
        learningtest::writeSmallBank(other, true, QStringLiteral("另一个题库"));
        WrongBook book(bookPath());
        const QString key = book.bankKey(QuestionBank(first));
        QCOMPARE(key.size(), 64);
        QCOMPARE(book.bankKey(QuestionBank(first)), key);
        QCOMPARE(book.bankKey(QuestionBank(copy)), key);
        QVERIFY(book.bankKey(QuestionBank(other)) != key);

        // The bank file replaced by another bank at the same place is told apart.
        QTest::qWait(20);
        learningtest::writeSmallBank(first, true, QStringLiteral("换过的题库"));
        QVERIFY(book.bankKey(QuestionBank(first)) != key);
    }

    void unreadableBookReadsEmpty()
    {
        WrongBook book(m_dir.filePath(QStringLiteral("no/such/folder/book.sqlite")));
        QVERIFY(!book.isOpen());
        QVERIFY(!book.error().isEmpty());
        QCOMPARE(book.count(bankA), 0);
        QVERIFY(!book.addWrong(bankA, {{QStringLiteral("1"), 1}}));
        QCOMPARE(book.recordBookAnswer(bankA, {QStringLiteral("1"), 1}, true), WrongBook::Outcome::Failed);
    }

    void survivesAKillDuringAWrite_data()
    {
        QTest::addColumn<int>("batchesBeforeKill");
        for (int n : {1, 3, 6})
            QTest::addRow("after %d batches", n) << n;
    }

    void survivesAKillDuringAWrite()
    {
        QFETCH(int, batchesBeforeKill);
        QProcess writer;
        writer.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--book-writer"), bookPath()});
        QVERIFY(writer.waitForStarted());
        int committed = -1;
        while (committed + 1 < batchesBeforeKill) {
            QVERIFY2(writer.waitForReadyRead(20000), "the writer reported nothing");
            while (writer.canReadLine())
                committed = writer.readLine().trimmed().toInt();
        }
        writer.kill(); // SIGKILL, most likely in the middle of the next batch
        QVERIFY(writer.waitForFinished());
        while (writer.canReadLine())
            committed = writer.readLine().trimmed().toInt();

        QCOMPARE(integrityOf(bookPath()), QStringLiteral("ok"));
        WrongBook book(bookPath());
        QVERIFY(book.isOpen());
        const int count = book.count(bankA);
        // The chapter counts agree with the book itself.
        int counted = 0;
        for (const ChapterTally& tally : book.tallies(bankA))
            counted += tally.count;
        QCOMPARE(counted, int(book.entries(bankA).size()));
        // Whole batches only: every reported batch is there, and a batch cut short is not.
        QCOMPARE(count % batchSize, 0);
        QVERIFY2(count >= (committed + 1) * batchSize, qPrintable(QString::number(count)));
        QVERIFY(count <= (committed + 2) * batchSize);
        // The book goes on working after the kill.
        QVERIFY(book.addWrong(bankA, {{QStringLiteral("99"), 1}}));
        QCOMPARE(book.count(bankA), count + 1);
    }

    void survivesAKillInsideAnOpenTransaction()
    {
        {
            WrongBook book(bookPath());
            QVERIFY(book.addWrong(bankA, {{QStringLiteral("1"), 1}}));
        }
        // The child has written rows inside a transaction it never commits when it is killed.
        QProcess writer;
        writer.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--half-writer"), bookPath()});
        QVERIFY(writer.waitForStarted());
        QVERIFY(writer.waitForReadyRead(20000));
        QCOMPARE(writer.readLine().trimmed(), QByteArray("inside"));
        writer.kill();
        QVERIFY(writer.waitForFinished());

        WrongBook book(bookPath());
        QCOMPARE(book.entries(bankA), (QList<BookEntry>{{QStringLiteral("1"), 1, 0}}));
        QCOMPARE(integrityOf(bookPath()), QStringLiteral("ok"));
    }
};

/// The half-writer: adds rows the book's way but stops before the commit and waits to be killed.
static int runHalfWriter(const char* path)
{
    {
        WrongBook book(QString::fromLocal8Bit(path));
    } // the tables exist
    sqlite3* db = nullptr;
    sqlite3_open(path, &db);
    sqlite3_exec(db, "pragma synchronous=full; begin immediate", nullptr, nullptr, nullptr);
    for (int i = 2; i < 5000; ++i) {
        const QByteArray sql = "insert into book values ('bank-a', '1', " + QByteArray::number(i) + ", 0)";
        sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr);
    }
    sqlite3_db_cacheflush(db); // the uncommitted rows reach the file; only the journal can undo them
    std::printf("inside\n");
    std::fflush(stdout);
    for (;;)
        QThread::sleep(1);
}

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--book-writer") == 0)
        return runWriter(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "--half-writer") == 0)
        return runHalfWriter(argv[2]);
    QCoreApplication app(argc, argv);
    TestWrongBook test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_wrongbook.moc"
