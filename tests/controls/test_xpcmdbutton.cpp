#include "controls/skinimage.h"
#include "controls/xpcmdbutton.h"

#include "grabs.h"
#include "pointer.h"

#include <QSignalSpy>
#include <QTest>

using drivoq::xpcmdbutton;

namespace {

// Delivers a mouse event straight to the button at a point of its own coordinates, so points on
// or beyond its edges reach it as they would while the mouse is captured.
void sendMouse(QWidget* w, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, QPointF(pos), QPointF(w->mapToGlobal(pos)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

} // namespace

class TestXpCmdButton : public QObject
{
    Q_OBJECT

private:
    QWidget* m_host = nullptr;
    xpcmdbutton* m_button = nullptr;

private slots:
    void init()
    {
        m_host = new QWidget;
        m_host->resize(300, 160);
        m_button = new xpcmdbutton(m_host);
        m_button->setGeometry(40, 40, 129, 41); // 1935 x 615 twips
        m_button->setCaption(QStringLiteral("章 节 练 习"));
        m_host->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_host));
    }

    void cleanup()
    {
        delete m_host;
        m_host = nullptr;
        m_button = nullptr;
    }

    void restingCellFollowsState_data()
    {
        QTest::addColumn<QList<int>>("states");
        QTest::addColumn<int>("cell");
        QTest::addRow("new") << QList<int>{} << 0;
        QTest::addRow("one highlights") << QList<int>{1} << 4;
        QTest::addRow("two keeps highlighted") << QList<int>{1, 2} << 4;
        QTest::addRow("two keeps normal") << QList<int>{2} << 0;
        QTest::addRow("minus one keeps highlighted") << QList<int>{1, -1} << 4;
        QTest::addRow("zero restores normal") << QList<int>{1, 2, 0} << 0;
    }

    void restingCellFollowsState()
    {
        QFETCH(QList<int>, states);
        QFETCH(int, cell);
        for (int state : states)
            m_button->setState(state);
        QCOMPARE(m_button->currentCell(), cell);
        if (!states.isEmpty())
            QCOMPARE(m_button->State(), states.last());
    }

    void pointerLooks()
    {
        QSignalSpy outs(m_button, &xpcmdbutton::MouseOut);
        const QPoint centre = m_button->rect().center();
        pointer::moveOver(m_button, centre);
        QTRY_COMPARE(m_button->currentCell(), int(xpcmdbutton::HoverCell));
        QTest::mousePress(m_button, Qt::LeftButton, {}, centre);
        QCOMPARE(m_button->currentCell(), int(xpcmdbutton::PressedCell));
        QTest::mouseRelease(m_button, Qt::LeftButton, {}, centre);
        QCOMPARE(m_button->currentCell(), int(xpcmdbutton::NormalCell));
        QTest::mouseMove(m_button, centre + QPoint(1, 0));
        QCOMPARE(m_button->currentCell(), int(xpcmdbutton::HoverCell));
        QTest::mouseMove(m_host, QPoint(5, 5));
        QTRY_COMPARE(m_button->currentCell(), int(xpcmdbutton::NormalCell));
        QCOMPARE(outs.count(), 1);
    }

    void hoverReturnsToHighlightedRest()
    {
        m_button->setState(1);
        pointer::moveOver(m_button, m_button->rect().center());
        QTRY_COMPARE(m_button->currentCell(), int(xpcmdbutton::HoverCell));
        QTest::mouseMove(m_host, QPoint(5, 5));
        QTRY_COMPARE(m_button->currentCell(), int(xpcmdbutton::HighlightedCell));
    }

    void clickNeedsPressAndReleaseInside()
    {
        QSignalSpy clicks(m_button, &xpcmdbutton::Click);
        const QPoint centre = m_button->rect().center();
        QTest::mouseClick(m_button, Qt::LeftButton, {}, centre);
        QCOMPARE(clicks.count(), 1);

        // Press inside, drag out, release outside: the resting look comes back, no click.
        const QPoint outside(m_button->width() + 20, centre.y());
        sendMouse(m_button, QEvent::MouseButtonPress, centre, Qt::LeftButton, Qt::LeftButton);
        QCOMPARE(m_button->currentCell(), int(xpcmdbutton::PressedCell));
        sendMouse(m_button, QEvent::MouseMove, outside, Qt::NoButton, Qt::LeftButton);
        QCOMPARE(m_button->currentCell(), int(xpcmdbutton::NormalCell));
        sendMouse(m_button, QEvent::MouseButtonRelease, outside, Qt::LeftButton, Qt::NoButton);
        QCOMPARE(clicks.count(), 1);
    }

    void rightAndBottomEdgesCountInside_data()
    {
        QTest::addColumn<QPoint>("offsetFromCorner"); // added to (W, H)
        QTest::addColumn<bool>("clicks");
        QTest::addRow("x=W") << QPoint(0, -20) << true;
        QTest::addRow("y=H") << QPoint(-60, 0) << true;
        QTest::addRow("x=W y=H") << QPoint(0, 0) << true;
        QTest::addRow("x=W+1") << QPoint(1, -20) << false;
        QTest::addRow("y=H+1") << QPoint(-60, 1) << false;
    }

    void rightAndBottomEdgesCountInside()
    {
        QFETCH(QPoint, offsetFromCorner);
        QFETCH(bool, clicks);
        QSignalSpy spy(m_button, &xpcmdbutton::Click);
        const QPoint at = QPoint(m_button->width(), m_button->height()) + offsetFromCorner;
        sendMouse(m_button, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        sendMouse(m_button, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
        QCOMPARE(spy.count(), clicks ? 1 : 0);
    }

    void keyboardClicks_data()
    {
        QTest::addColumn<int>("key");
        QTest::addRow("space") << int(Qt::Key_Space);
        QTest::addRow("return") << int(Qt::Key_Return);
        QTest::addRow("enter") << int(Qt::Key_Enter);
    }

    void keyboardClicks()
    {
        QFETCH(int, key);
        QSignalSpy clicks(m_button, &xpcmdbutton::Click);
        QSignalSpy qtClicks(m_button, &QAbstractButton::clicked);
        m_button->setFocus();
        QTest::keyClick(m_button, Qt::Key(key));
        QCOMPARE(clicks.count(), 1);
        QCOMPARE(qtClicks.count(), 1);
        QTest::keyClick(m_button, Qt::Key_A);
        QCOMPARE(clicks.count(), 1);
    }

    void disabledLookAndCaption()
    {
        pointer::moveOver(m_button, m_button->rect().center());
        QTRY_COMPARE(m_button->currentCell(), int(xpcmdbutton::HoverCell));
        m_button->setEnabled(false);
        QCOMPARE(m_button->currentCell(), int(xpcmdbutton::DisabledCell));
        QCOMPARE(m_button->captionColor(), QColor(161, 161, 146));

        QSignalSpy clicks(m_button, &xpcmdbutton::Click);
        QTest::mouseClick(m_button, Qt::LeftButton, {}, m_button->rect().center());
        QTest::keyClick(m_button, Qt::Key_Space);
        QCOMPARE(clicks.count(), 0);

        // Leaving a disabled button is still reported, and it keeps the disabled cell.
        QSignalSpy outs(m_button, &xpcmdbutton::MouseOut);
        QTest::mouseMove(m_host, QPoint(5, 5));
        QTRY_COMPARE(outs.count(), 1);
        QCOMPARE(m_button->currentCell(), int(xpcmdbutton::DisabledCell));
        m_button->setState(1);
        QCOMPARE(m_button->currentCell(), int(xpcmdbutton::DisabledCell));

        m_button->setEnabled(true);
        QCOMPARE(m_button->currentCell(), int(xpcmdbutton::HighlightedCell));
        QCOMPARE(m_button->captionColor(), QColor(Qt::black));
    }

    void captionIsAccessibleName()
    {
        m_button->setCaption(QStringLiteral("退出系统"));
        QCOMPARE(m_button->Caption(), QStringLiteral("退出系统"));
        QCOMPARE(m_button->accessibleName(), QStringLiteral("退出系统"));
    }

    void tinyButtonsPaint_data()
    {
        QTest::addColumn<QSize>("size");
        // Six wide: the stretched pieces have no width, only corners and sides show. Smaller
        // sizes make them negative; nothing may be drawn for those.
        QTest::addRow("6 x 21") << QSize(6, 21);
        QTest::addRow("4 x 21") << QSize(4, 21);
        QTest::addRow("129 x 5") << QSize(129, 5);
        QTest::addRow("1 x 1") << QSize(1, 1);
    }

    void tinyButtonsPaint()
    {
        QFETCH(QSize, size);
        m_button->resize(size);
        const QImage image = m_button->grab().toImage();
        QCOMPARE(image.size(), size * image.devicePixelRatio());
    }

    void skinCellsAtEachScale_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("cellSize");
        QTest::addColumn<qreal>("screenRatio");
        QTest::addColumn<int>("count");
        QTest::addColumn<qreal>("cellRatio");
        QTest::addRow("button at 1x") << QStringLiteral("xpcmdbutton") << QSize(18, 21) << 1.0 << 5 << 1.0;
        QTest::addRow("button at 1.5x") << QStringLiteral("xpcmdbutton") << QSize(18, 21) << 1.5 << 5 << 2.0;
        QTest::addRow("button at 2x") << QStringLiteral("xpcmdbutton") << QSize(18, 21) << 2.0 << 5 << 2.0;
        QTest::addRow("check box at 1x") << QStringLiteral("xpcheckbox") << QSize(16, 16) << 1.0 << 12 << 1.0;
        QTest::addRow("check box at 2x") << QStringLiteral("xpcheckbox") << QSize(16, 16) << 2.0 << 12 << 2.0;
        QTest::addRow("missing skin") << QStringLiteral("nosuchskin") << QSize(16, 16) << 1.0 << 0 << 1.0;
    }

    void skinCellsAtEachScale()
    {
        QFETCH(QString, name);
        QFETCH(QSize, cellSize);
        QFETCH(qreal, screenRatio);
        QFETCH(int, count);
        QFETCH(qreal, cellRatio);
        const auto& cells = drivoq::skin::cells(name, cellSize, screenRatio);
        QCOMPARE(cells.size(), count);
        for (const QPixmap& cell : cells) {
            QCOMPARE(cell.devicePixelRatio(), cellRatio);
            QCOMPARE(cell.deviceIndependentSize().toSize(), cellSize);
        }
    }

    void grabsOfEveryLook()
    {
        m_host->setFont(QFont(QStringLiteral("宋体"), 9));
        const QString normal = grabs::save(m_button, QStringLiteral("xpcmdbutton-normal"));
        QVERIFY(!normal.isEmpty());
        m_button->setState(1);
        grabs::save(m_button, QStringLiteral("xpcmdbutton-highlighted"));
        m_button->setState(0);
        pointer::moveOver(m_button, m_button->rect().center());
        QTRY_COMPARE(m_button->currentCell(), int(xpcmdbutton::HoverCell));
        grabs::save(m_button, QStringLiteral("xpcmdbutton-hover"));
        QTest::mousePress(m_button, Qt::LeftButton, {}, m_button->rect().center());
        grabs::save(m_button, QStringLiteral("xpcmdbutton-pressed"));
        QTest::mouseRelease(m_button, Qt::LeftButton, {}, m_button->rect().center());
        m_button->setEnabled(false);
        grabs::save(m_button, QStringLiteral("xpcmdbutton-disabled"));
        qInfo("grabs written beside %s", qPrintable(normal));
    }
};

QTEST_MAIN(TestXpCmdButton)
#include "test_xpcmdbutton.moc"
