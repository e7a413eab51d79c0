#include "common/gbk.h"
#include "exam/examrecords.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>

using namespace drivoq;

namespace {

QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

const QString start = QStringLiteral("2026/12/16 09:05:03");
const QString end = QStringLiteral("2026/12/16 09:50:03");

} // namespace

class TestExamRecords : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_log;

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        m_log = m_dir.filePath(QStringLiteral("result.ini"));
        QFile::remove(m_log);
    }

    void recordLine_data()
    {
        QTest::addColumn<int>("score");
        QTest::addColumn<QString>("line");
        QTest::addRow("zero") << 0 << QStringLiteral("2026/12/16 09:05:03 至 2026/12/16 09:50:03      0分");
        QTest::addRow("full marks") << 100
                                    << QStringLiteral(
                                           "2026/12/16 09:05:03 至 2026/12/16 09:50:03      100分");
    }
    void recordLine()
    {
        QFETCH(int, score);
        QFETCH(QString, line);
        QCOMPARE(ExamRecordLine(start, end, qint16(score)), line);
    }

    void timeText()
    {
        const QDateTime moment(QDate(2026, 3, 7), QTime(9, 5, 3));
        QCOMPARE(ExamTimeText(moment, QLocale(QLocale::Chinese, QLocale::China)),
                 QStringLiteral("2026/3/7 09:05:03"));
        QCOMPARE(ExamTimeText(moment, QLocale(QLocale::English, QLocale::UnitedStates)),
                 QStringLiteral("3/7/26 09:05:03"));
    }

    void firstRecordCreatesTheFile()
    {
        QString error;
        QVERIFY2(WriteExamRecord(m_log, start, end, 87, &error), qPrintable(error));
        QCOMPARE(readBytes(m_log), gbk::encode(ExamRecordLine(start, end, 87)) + "\r\n");
        QCOMPARE(ReadExamRecords(m_log), QStringList{ExamRecordLine(start, end, 87)});
    }

    void newestRecordComesFirst()
    {
        QVERIFY(WriteExamRecord(m_log, start, end, 87));
        QVERIFY(WriteExamRecord(m_log, start, end, 92));
        QCOMPARE(ReadExamRecords(m_log),
                 (QStringList{ExamRecordLine(start, end, 92), ExamRecordLine(start, end, 87)}));
    }

    void handWrittenLinesStay()
    {
        // LF and CR line ends, an empty line, a last line without an end, and bytes that are
        // not valid GBK: all kept in place, each ended with CRLF.
        writeBytes(m_log, QByteArray("hand one\r\n\r\nhand \x81\x20two\nthree\rlast"));
        QVERIFY(WriteExamRecord(m_log, start, end, 50));
        QCOMPARE(readBytes(m_log),
                 gbk::encode(ExamRecordLine(start, end, 50)) +
                     QByteArray("\r\nhand one\r\n\r\nhand \x81\x20two\r\nthree\r\nlast\r\n"));
        const QStringList records = ReadExamRecords(m_log);
        QCOMPARE(records.size(), 6);
        QCOMPARE(records.at(1), QStringLiteral("hand one"));
        QCOMPARE(records.at(2), QString());
        QCOMPARE(records.at(5), QStringLiteral("last"));
    }

    void failedWriteKeepsTheOldFile()
    {
        const QByteArray old = gbk::encode(ExamRecordLine(start, end, 87)) + "\r\n";
        writeBytes(m_log, old);

        // Files may not grow past the old log's size, so the new log cannot be written, whoever
        // runs the test.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit saved{};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
        rlimit tight = saved;
        tight.rlim_cur = rlim_t(old.size());
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &tight), 0);
        QString error;
        const bool written = WriteExamRecord(m_log, start, end, 92, &error);
        setrlimit(RLIMIT_FSIZE, &saved);

        QVERIFY(!written);
        QVERIFY2(error.contains(QStringLiteral("文件太大")), qPrintable(error));
        QCOMPARE(readBytes(m_log), old);
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("result.ini")});
    }

    void unreadableLogIsReported()
    {
        QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("result.ini")));
        QString error;
        QVERIFY(!WriteExamRecord(m_log, start, end, 92, &error));
        QVERIFY(error.startsWith(QStringLiteral("无法写入考试记录文件")));
        QVERIFY(ReadExamRecords(m_log).isEmpty());
        QVERIFY(QDir(m_dir.path()).rmdir(QStringLiteral("result.ini")));
    }

    void missingOrEmptyLogReadsAsNothing()
    {
        QVERIFY(ReadExamRecords(m_log).isEmpty());
        writeBytes(m_log, {});
        QVERIFY(ReadExamRecords(m_log).isEmpty());
    }

    void clearEmptiesOrCreates()
    {
        ClearExamRecords(m_log);
        QVERIFY(QFile::exists(m_log));
        QCOMPARE(QFileInfo(m_log).size(), 0);
        QVERIFY(WriteExamRecord(m_log, start, end, 87));
        ClearExamRecords(m_log);
        QCOMPARE(QFileInfo(m_log).size(), 0);
    }
};

QTEST_GUILESS_MAIN(TestExamRecords)
#include "test_examrecords.moc"
