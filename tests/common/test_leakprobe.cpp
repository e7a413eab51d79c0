#include <QTest>
#include <QWidget>

namespace {
char* volatile lost = nullptr;
}

/// Loses 4,000 bytes on purpose: the leak checker must report it and fail the test.
class TestLeakProbe : public QObject
{
    Q_OBJECT
private slots:
    void losesFourThousandBytes()
    {
        QWidget window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        lost = new char[4000];
        lost[0] = 1;
        lost = nullptr;
    }
};

QTEST_MAIN(TestLeakProbe)
#include "test_leakprobe.moc"
