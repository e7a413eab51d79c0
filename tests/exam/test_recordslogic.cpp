/*
 * Tests RecordsLogic against a real log file in a temporary folder, with dialogs scripted by
 * testsupport::ScriptedDialogs so that each question's answer and each message shown can be
 * checked. Each test writes records with WriteExamRecord, builds the logic on the log path, calls
 * LoadRecords, and then checks view().lines, the dialogs shown and the file itself. init runs
 * before every test and clears whatever the previous test left at the log path.
 */
#include "testsupport.h"

#include "exam/examrecords.h"
#include "exam/recordslogic.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace drivoq;

class TestRecordsLogic : public QObject
{
    Q_OBJECT

private:
    // One temporary folder serves every test function, so leftovers from one test stay visible to
    // the next unless init removes them.
    QTemporaryDir m_dir;
    QString m_log;

    // Writes "a" before "c", which lets loadListsNewestFirst check that the later record is listed
    // first.
    void writeTwoRecords()
    {
        QVERIFY(WriteExamRecord(m_log, QStringLiteral("a"), QStringLiteral("b"), 87));
        QVERIFY(WriteExamRecord(m_log, QStringLiteral("c"), QStringLiteral("d"), 92));
    }

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        m_log = m_dir.filePath(QStringLiteral("result.ini"));
        QFile::remove(m_log);
        // Also removes a folder named like the log, since failedClearIsSaidAndKeepsTheList leaves
        // one there and QFile::remove would not delete it.
        QDir(m_dir.path()).rmdir(QStringLiteral("result.ini"));
    }

    void loadListsNewestFirst()
    {
        writeTwoRecords();
        testsupport::ScriptedDialogs dialogs;
        RecordsLogic logic(m_log, dialogs);
        // Counts signals so that one load is shown to emit viewChanged exactly once.
        QSignalSpy changed(&logic, &ViewLogic::viewChanged);
        logic.LoadRecords();
        QCOMPARE(changed.size(), 1);
        QCOMPARE(logic.view().lines,
                 (QStringList{ExamRecordLine(QStringLiteral("c"), QStringLiteral("d"), 92),
                              ExamRecordLine(QStringLiteral("a"), QStringLiteral("b"), 87)}));
        QVERIFY(dialogs.shown.isEmpty());
    }

    void missingLogListsNothingSilently()
    {
        testsupport::ScriptedDialogs dialogs;
        RecordsLogic logic(m_log, dialogs);
        logic.LoadRecords();
        QVERIFY(logic.view().lines.isEmpty());
        QVERIFY(dialogs.shown.isEmpty());
        // Loading must not create the log when it is missing.
        QVERIFY(!QFile::exists(m_log));
    }

    // Each row scripts the answer to the clearing question; in both cases the log file must still
    // exist afterwards.
    void clearAsksFirst_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::addRow("no keeps list and log") << false;
        QTest::addRow("yes empties both") << true;
    }
    void clearAsksFirst()
    {
        QFETCH(bool, yes);
        writeTwoRecords();
        testsupport::ScriptedDialogs dialogs;
        dialogs.answerNext(yes);
        RecordsLogic logic(m_log, dialogs);
        logic.LoadRecords();
        QCOMPARE(logic.ClearRecords(), yes);
        QCOMPARE(dialogs.shown.size(), 1);
        QVERIFY(dialogs.shown.front().isQuestion);
        QCOMPARE(dialogs.shown.front().title, QStringLiteral("清空考试记录..."));
        QCOMPARE(dialogs.shown.front().text, QStringLiteral("\r\n是否要清空考试记录\r\n"));
        QCOMPARE(logic.view().lines.size(), yes ? 0 : 2);
        QCOMPARE(ReadExamRecords(m_log).size(), yes ? 0 : 2);
        QVERIFY(QFile::exists(m_log));
    }

    // No answer is scripted here, and the test expects the clear to go ahead: a zero-byte log is
    // created and no message follows the question.
    void clearWithoutLogCreatesAnEmptyOne()
    {
        testsupport::ScriptedDialogs dialogs;
        RecordsLogic logic(m_log, dialogs);
        logic.LoadRecords();
        QVERIFY(logic.ClearRecords());
        QVERIFY(QFile::exists(m_log));
        QCOMPARE(QFileInfo(m_log).size(), 0);
        QCOMPARE(dialogs.shown.size(), 1); // only the question
    }

    void failedClearIsSaidAndKeepsTheList()
    {
        writeTwoRecords();
        testsupport::ScriptedDialogs dialogs;
        RecordsLogic logic(m_log, dialogs);
        logic.LoadRecords();
        // Between listing and clearing, the log's place is taken by a folder: it cannot be emptied.
        QVERIFY(QFile::remove(m_log));
        // A folder now sits at the log path, so clearing must fail, show a second, non-question
        // message naming the path, and leave both listed lines in place.
        QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("result.ini")));
        QVERIFY(!logic.ClearRecords());
        QCOMPARE(dialogs.shown.size(), 2);
        QVERIFY(!dialogs.shown.back().isQuestion);
        QVERIFY(dialogs.shown.back().text.startsWith(QStringLiteral("无法清空考试记录文件")));
        QVERIFY(dialogs.shown.back().text.contains(m_log));
        QCOMPARE(logic.view().lines.size(), 2);
    }
};

QTEST_GUILESS_MAIN(TestRecordsLogic)
#include "test_recordslogic.moc"
