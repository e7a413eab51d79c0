#include "common/gbk.h"

#include <QTest>

class TestGbk : public QObject
{
    Q_OBJECT
private slots:
    void roundTrip_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addRow("ascii") << QStringLiteral("ShowDialog=True") << QByteArray("ShowDialog=True");
        QTest::addRow("chinese") << QStringLiteral("中文") << QByteArray("\xd6\xd0\xce\xc4");
        QTest::addRow("full-width") << QStringLiteral("分，") << QByteArray("\xb7\xd6\xa3\xac");
    }
    void roundTrip()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QCOMPARE(drivoq::gbk::encode(text), bytes);
        QCOMPARE(drivoq::gbk::decode(bytes), text);
    }
};

QTEST_GUILESS_MAIN(TestGbk)
#include "test_gbk.moc"
