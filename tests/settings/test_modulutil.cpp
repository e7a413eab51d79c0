#include "settings/modulutil.h"

#include "common/gbk.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using drivoq::ModulUtil;

namespace {

QString u8(const char* text)
{
    return QString::fromUtf8(text);
}

/// A settings file whose section "SYSTEM" holds the given lines (UTF-8 here, GBK on disk).
bool writeSettings(const QString& path, const QString& lines)
{
    QFile file(path);
    const QByteArray bytes = drivoq::gbk::encode(u8("[SYSTEM]\r\n") + lines);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestModulUtil : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    QString iniPath() const { return m_dir.filePath(QStringLiteral("vedo.ini")); }

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        QFile::remove(iniPath());
    }

    void examShow_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("expected");
        QTest::addRow("three pieces")
            << u8("ExamShow=欢迎#考试时间45分钟#祝顺利") << u8("欢迎\r考试时间45分钟\r祝顺利");
        QTest::addRow("no #") << u8("ExamShow=欢迎进入考场") << u8("欢迎进入考场");
        QTest::addRow("# at the ends") << u8("ExamShow=#a##") << u8("\ra\r\r");
        QTest::addRow("missing") << QString() << QString();
    }
    void examShow()
    {
        QFETCH(QString, line);
        QFETCH(QString, expected);
        QVERIFY(writeSettings(iniPath(), line + u8("\r\n")));
        QCOMPARE(ModulUtil(iniPath()).GetExamShow(), expected);
    }

    void showDialog_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("expected");
        QTest::addRow("missing") << QString() << false;
        QTest::addRow("empty") << u8("ShowDialog=") << false;
        QTest::addRow("other word") << u8("ShowDialog=yes") << false;
        QTest::addRow("True") << u8("ShowDialog=True") << true;
        QTest::addRow("true") << u8("ShowDialog=true") << true;
        QTest::addRow("TRUE") << u8("ShowDialog=TRUE") << true;
        QTest::addRow("-1") << u8("ShowDialog=-1") << true;
        QTest::addRow("2") << u8("ShowDialog=2") << true;
        QTest::addRow("False") << u8("ShowDialog=False") << false;
        QTest::addRow("0") << u8("ShowDialog=0") << false;
        // Only the first 5 bytes are delivered: "TrueX" is no Boolean, "False1" reads "False".
        QTest::addRow("cut to TrueX") << u8("ShowDialog=TrueXYZ") << false;
        QTest::addRow("cut to 12345") << u8("ShowDialog=123456") << true;
        QTest::addRow("cut to 00000") << u8("ShowDialog=000001") << false;
    }
    void showDialog()
    {
        QFETCH(QString, line);
        QFETCH(bool, expected);
        QVERIFY(writeSettings(iniPath(), line + u8("\r\n")));
        QCOMPARE(ModulUtil(iniPath()).GetShowDialog(), expected);
    }

    void lists_data()
    {
        QTest::addColumn<QString>("value"); // null: key missing
        QTest::addColumn<QStringList>("expected");
        QTest::addRow("ten quotas") << u8("1,6,18,10,18,8,8,7,12,12")
                                    << QStringList{u8("1"), u8("6"), u8("18"), u8("10"), u8("18"),
                                                   u8("8"), u8("8"), u8("7"),  u8("12"), u8("12")};
        QTest::addRow("missing") << QString() << QStringList{QString()};
        QTest::addRow("empty") << u8("") << QStringList{QString()};
        QTest::addRow("two commas") << u8("1,,2") << QStringList{u8("1"), QString(), u8("2")};
        QTest::addRow("parts not trimmed") << u8("1 , 2") << QStringList{u8("1 "), u8(" 2")};
        QTest::addRow("short list") << u8("3,4") << QStringList{u8("3"), u8("4")};
        QTest::addRow("trailing comma") << u8("3,") << QStringList{u8("3"), QString()};
    }
    void lists()
    {
        QFETCH(QString, value);
        QFETCH(QStringList, expected);
        QString lines;
        if (!value.isNull())
            lines = u8("QuestionNum=") + value + u8("\r\nSchedule=") + value + u8("\r\n");
        QVERIFY(writeSettings(iniPath(), lines));
        const ModulUtil settings(iniPath());
        QCOMPARE(settings.GetQuestionNum(), expected);
        QCOMPARE(settings.GetSchedule(), expected);
    }

    void longQuotaListIsCut_positionsReadWhole()
    {
        QString value;
        while (value.size() < 300)
            value += u8("12,");
        QVERIFY(
            writeSettings(iniPath(), u8("QuestionNum=") + value + u8("\r\nSchedule=") + value + u8("\r\n")));
        QCOMPARE(ModulUtil(iniPath()).GetQuestionNum().join(u','), value.left(254));
        // The practice positions of a bank with large chapter numbers run past 254 bytes.
        QCOMPARE(ModulUtil(iniPath()).GetSchedule().join(u','), value);
    }

    void missingFileReadsEmpty()
    {
        const ModulUtil settings(iniPath());
        QCOMPARE(settings.GetExamShow(), QString());
        QCOMPARE(settings.GetShowDialog(), false);
        QCOMPARE(settings.GetQuestionNum(), QStringList{QString()});
        QCOMPARE(settings.GetSchedule(), QStringList{QString()});
        QVERIFY(!QFile::exists(iniPath()));
    }

    void showDialogRoundTrip_data()
    {
        QTest::addColumn<bool>("flag");
        QTest::addColumn<QByteArray>("line");
        QTest::addRow("true") << true << QByteArray("ShowDialog=True\r\n");
        QTest::addRow("false") << false << QByteArray("ShowDialog=False\r\n");
    }
    void showDialogRoundTrip()
    {
        QFETCH(bool, flag);
        QFETCH(QByteArray, line);
        QVERIFY(writeSettings(iniPath(), u8("ExamShow=欢迎\r\nShowDialog=False\r\n")));
        const ModulUtil settings(iniPath());
        QVERIFY(settings.SetShowDialog(flag) != 0);
        QCOMPARE(settings.GetShowDialog(), flag);
        QCOMPARE(readBytes(iniPath()), drivoq::gbk::encode(u8("[SYSTEM]\r\nExamShow=欢迎\r\n")) + line);
    }

    void writesCreateFile_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<QByteArray>("expected");
        QTest::addRow("SetShowDialog") << 0 << QByteArray("[SYSTEM]\r\nShowDialog=True\r\n");
        QTest::addRow("SetQuestionNum")
            << 1 << QByteArray("[SYSTEM]\r\nQuestionNum=1,6,18,10,18,8,8,7,12,12\r\n");
        QTest::addRow("SetSchedule") << 2 << QByteArray("[SYSTEM]\r\nSchedule=12,1,1,37,1,1,1,1,1,1\r\n");
    }
    void writesCreateFile()
    {
        QFETCH(int, which);
        QFETCH(QByteArray, expected);
        const ModulUtil settings(iniPath());
        qint16 result = 0;
        switch (which) {
        case 0:
            result = settings.SetShowDialog(true);
            break;
        case 1:
            result = settings.SetQuestionNum(u8("1,6,18,10,18,8,8,7,12,12"));
            break;
        default:
            result = settings.SetSchedule(u8("12,1,1,37,1,1,1,1,1,1"));
            break;
        }
        QVERIFY(result != 0);
        QCOMPARE(readBytes(iniPath()), expected);
    }

    void failedWriteReturnsZero()
    {
        const ModulUtil settings(m_dir.filePath(QStringLiteral("missing/vedo.ini")));
        QCOMPARE(settings.SetShowDialog(true), qint16(0));
        QCOMPARE(settings.SetQuestionNum(u8("1")), qint16(0));
        QCOMPARE(settings.SetSchedule(u8("1")), qint16(0));
    }
};

QTEST_GUILESS_MAIN(TestModulUtil)
#include "test_modulutil.moc"
