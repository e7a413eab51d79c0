#include "controls/xpcheckbox.h"

#include "grabs.h"
#include "pointer.h"

#include <QSignalSpy>
#include <QTest>

using drivoq::xpcheckbox;

class TestXpCheckBox : public QObject
{
    Q_OBJECT

private:
    QWidget* m_host = nullptr;
    xpcheckbox* m_box = nullptr;

private slots:
    void init()
    {
        m_host = new QWidget;
        m_host->resize(320, 100);
        m_box = new xpcheckbox(m_host);
        m_box->setGeometry(20, 30, 200, 25);
        m_box->setCaption(QStringLiteral("以后每次都显示此对话框"));
        m_host->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_host));
    }

    void cleanup()
    {
        delete m_host;
        m_host = nullptr;
        m_box = nullptr;
    }

    void clickCyclesValue_data()
    {
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("after");
        QTest::addColumn<int>("cell");
        QTest::addRow("unchecked becomes checked") << 0 << 1 << 4;
        QTest::addRow("checked becomes unchecked") << 1 << 0 << 0;
        QTest::addRow("grey becomes unchecked") << 2 << 0 << 0;
    }

    void clickCyclesValue()
    {
        QFETCH(int, before);
        QFETCH(int, after);
        QFETCH(int, cell);
        m_box->setValue(before);
        QList<int> seen;
        connect(m_box, &xpcheckbox::Click, this, [&] { seen.append(m_box->Value()); });
        QTest::mouseClick(m_box, Qt::LeftButton, {}, m_box->boxRect().center());
        QCOMPARE(seen, QList<int>{before}); // the handler sees the old value
        QCOMPARE(m_box->Value(), after);
        QCOMPARE(m_box->currentCell(), cell);
    }

    void hoverAfterClickShowsHoverCell()
    {
        const QPoint inside = m_box->boxRect().center();
        QTest::mouseClick(m_box, Qt::LeftButton, {}, inside);
        QCOMPARE(m_box->currentCell(), 4);
        pointer::moveOver(m_box, inside + QPoint(1, 0));
        QTRY_COMPARE(m_box->currentCell(), 5);
    }

    void pressedCellWhileHeld()
    {
        m_box->setValue(2);
        const QPoint inside = m_box->captionRect().center();
        QTest::mousePress(m_box, Qt::LeftButton, {}, inside);
        QCOMPARE(m_box->currentCell(), 10);
        QTest::mouseRelease(m_box, Qt::LeftButton, {}, inside);
        QCOMPARE(m_box->Value(), 0);
        QCOMPARE(m_box->currentCell(), 0);
    }

    void unknownValueKeepsCell()
    {
        m_box->setValue(1);
        QCOMPARE(m_box->currentCell(), 4);
        m_box->setValue(3);
        QCOMPARE(m_box->currentCell(), 4);
        QSignalSpy clicks(m_box, &xpcheckbox::Click);
        QTest::mouseClick(m_box, Qt::LeftButton, {}, m_box->boxRect().center());
        QCOMPARE(clicks.count(), 1);
        QCOMPARE(m_box->Value(), 3);
        QCOMPARE(m_box->currentCell(), 4);
        m_box->setEnabled(false);
        QCOMPARE(m_box->currentCell(), 4);
    }

    void disabledLook_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("cell");
        QTest::addRow("unchecked") << 0 << 3;
        QTest::addRow("checked") << 1 << 7;
        QTest::addRow("grey") << 2 << 11;
    }

    void disabledLook()
    {
        QFETCH(int, value);
        QFETCH(int, cell);
        m_box->setValue(value);
        m_box->setEnabled(false);
        QCOMPARE(m_box->currentCell(), cell);
        QCOMPARE(m_box->captionColor(), QColor(161, 161, 146));
        QSignalSpy clicks(m_box, &xpcheckbox::Click);
        QTest::mouseClick(m_box, Qt::LeftButton, {}, m_box->boxRect().center());
        QCOMPARE(clicks.count(), 0);
        QCOMPARE(m_box->Value(), value);
    }

    void foreColorKeptWhileDisabled()
    {
        m_box->setEnabled(false);
        m_box->setForeColor(QColor(200, 0, 0));
        QCOMPARE(m_box->ForeColor(), QColor(200, 0, 0));
        QCOMPARE(m_box->captionColor(), QColor(161, 161, 146));
        m_box->setEnabled(true);
        QCOMPARE(m_box->captionColor(), QColor(200, 0, 0));
    }

    void spaceTogglesFocusedBox()
    {
        QSignalSpy clicks(m_box, &xpcheckbox::Click);
        m_box->setFocus();
        QTest::keyClick(m_box, Qt::Key_Space);
        QCOMPARE(clicks.count(), 1);
        QCOMPARE(m_box->Value(), 1);
    }

    void layout_data()
    {
        QTest::addColumn<int>("height");
        QTest::addColumn<QString>("caption");
        QTest::addRow("short, tall control") << 40 << QStringLiteral("是");
        QTest::addRow("long, low control") << 17 << QStringLiteral("以后每次进入考场时都显示本须知");
    }

    void layout()
    {
        QFETCH(int, height);
        QFETCH(QString, caption);
        m_box->resize(260, height);
        m_box->setCaption(caption);
        QCOMPARE(m_box->boxRect(), QRect(0, (height - 16) / 2, 16, 16));
        const QRect text = m_box->captionRect();
        QCOMPARE(text.left(), 32);
        QCOMPARE(text.top(), (height - text.height()) / 2);
    }

    void backColorPainted()
    {
        m_box->setBackColor(QColor(236, 233, 216));
        QCOMPARE(m_box->BackColor(), QColor(236, 233, 216));
        const QImage image = m_box->grab().toImage();
        const qreal ratio = image.devicePixelRatio();
        QCOMPARE(QColor(image.pixel(QPoint(m_box->width() - 2, 1) * ratio)), QColor(236, 233, 216));
    }

    void grabsOfEveryLook()
    {
        m_host->setFont(QFont(QStringLiteral("宋体"), 9));
        m_box->setBackColor(QColor(236, 233, 216));
        for (int value : {0, 1, 2}) {
            m_box->setValue(value);
            grabs::save(m_box, QStringLiteral("xpcheckbox-%1-normal").arg(value));
            m_box->setEnabled(false);
            grabs::save(m_box, QStringLiteral("xpcheckbox-%1-disabled").arg(value));
            m_box->setEnabled(true);
        }
        QVERIFY(QFile::exists(QDir::temp().filePath(QStringLiteral("drivoq-grabs/xpcheckbox-1-normal.png"))));
    }
};

QTEST_MAIN(TestXpCheckBox)
#include "test_xpcheckbox.moc"
