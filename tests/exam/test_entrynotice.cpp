#include "common/gbk.h"
#include "exam/entrynotice.h"
#include "settings/modulutil.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace drivoq;

namespace {

void writeSettings(const QString& path, const QByteArray& showDialog)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(gbk::encode(QStringLiteral("[SYSTEM]\r\nExamShow=考试时间45分钟#满分100分\r\n")));
    if (!showDialog.isNull())
        file.write("ShowDialog=" + showDialog + "\r\n");
}

} // namespace

class TestEntryNotice : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_ini;

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        m_ini = m_dir.filePath(QStringLiteral("vedo.ini"));
        QFile::remove(m_ini);
        QDir(m_dir.path()).rmdir(QStringLiteral("vedo.ini"));
    }

    void openDecides_data()
    {
        QTest::addColumn<QByteArray>("stored"); // null: no ShowDialog line
        QTest::addColumn<bool>("shown");
        QTest::addRow("true") << QByteArray("True") << true;
        QTest::addRow("false") << QByteArray("False") << false;
        QTest::addRow("missing counts as false") << QByteArray() << false;
    }
    void openDecides()
    {
        QFETCH(QByteArray, stored);
        QFETCH(bool, shown);
        writeSettings(m_ini, stored);
        EntryNoticeLogic logic{ModulUtil(m_ini)};
        QSignalSpy changed(&logic, &ViewLogic::viewChanged);
        QCOMPARE(logic.Open(), shown);
        QCOMPARE(changed.size(), 1);
        // The value is written back either way: that is how writability is learnt.
        QCOMPARE(ModulUtil(m_ini).GetShowDialog(), shown);
        if (shown) {
            QCOMPARE(logic.view().text, ModulUtil(m_ini).GetExamShow());
            QVERIFY(logic.view().showEveryTime);
            QVERIFY(logic.view().choiceVisible);
        }
    }

    void choiceIsStoredOnceWhenClosed_data()
    {
        QTest::addColumn<bool>("keep");
        QTest::addRow("kept") << true;
        QTest::addRow("unticked") << false;
    }
    void choiceIsStoredOnceWhenClosed()
    {
        QFETCH(bool, keep);
        writeSettings(m_ini, "True");
        EntryNoticeLogic logic{ModulUtil(m_ini)};
        QVERIFY(logic.Open());
        QSignalSpy changed(&logic, &ViewLogic::viewChanged);
        logic.SetShowEveryTime(keep);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(logic.view().showEveryTime, keep);
        QVERIFY(ModulUtil(m_ini).GetShowDialog()); // nothing stored while the notice is open
        logic.Close();
        QCOMPARE(ModulUtil(m_ini).GetShowDialog(), keep);
        // A second close (the dialog's done() after its close box) stores nothing more.
        ModulUtil(m_ini).SetShowDialog(!keep);
        logic.Close();
        QCOMPARE(ModulUtil(m_ini).GetShowDialog(), !keep);
    }

    void unwritableSettingsShowWithoutChoice()
    {
        // A settings "file" that is a folder can be neither read nor written.
        QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("vedo.ini")));
        EntryNoticeLogic logic{ModulUtil(m_ini)};
        QVERIFY(logic.Open());
        QVERIFY(!logic.view().choiceVisible);
    }
};

QTEST_GUILESS_MAIN(TestEntryNotice)
#include "test_entrynotice.moc"
