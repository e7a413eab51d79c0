#include "ui/picturearea.h"

#include <QBuffer>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QtTest>

using drivoq::PictureArea;

namespace {

/// A document with a two-pixel PNG (red, then blue) shown at the given goal size in twips.
QString documentWithPicture(const QSize& goalTwips)
{
    QImage image(2, 1, QImage::Format_RGB32);
    image.setPixel(0, 0, qRgb(255, 0, 0));
    image.setPixel(1, 0, qRgb(0, 0, 255));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QStringLiteral("{\\rtf1\\ansi{\\pict\\pngblip\\picwgoal%1\\pichgoal%2\r\n%3}}")
        .arg(goalTwips.width())
        .arg(goalTwips.height())
        .arg(QString::fromLatin1(png.toHex()));
}

/// A line edit, the picture area and another line edit, in that tab order.
struct Window
{
    QWidget window;
    QLineEdit* before = new QLineEdit(&window);
    PictureArea* area = new PictureArea(&window);
    QLineEdit* after = new QLineEdit(&window);

    Window()
    {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(before);
        layout->addWidget(area);
        layout->addWidget(after);
        area->setMinimumSize(60, 40);
        area->setRtf(documentWithPicture({600, 300}));
    }
};

} // namespace

class TestPictureArea : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sizeFollowsGoal_data();
    void sizeFollowsGoal();
    void drawsPictureAtGoalSize();
    void keepsOwnResolutionOnHighDpi();
    void focusMovesOn_data();
    void focusMovesOn();
};

void TestPictureArea::sizeFollowsGoal_data()
{
    QTest::addColumn<QString>("rtf");
    QTest::addColumn<QSize>("size");

    QTest::addRow("goal in twips") << documentWithPicture({600, 300}) << QSize(40, 20);
    QTest::addRow("goal larger than the image") << documentWithPicture({2415, 1575}) << QSize(161, 105);
    QTest::addRow("no picture") << QStringLiteral("{\\rtf1\\ansi text only\\par}") << QSize(0, 0);
    QTest::addRow("not rich text") << QString(153, QLatin1Char(' ')) << QSize(0, 0);
}

void TestPictureArea::sizeFollowsGoal()
{
    QFETCH(QString, rtf);
    QFETCH(QSize, size);

    PictureArea area;
    area.setRtf(documentWithPicture({3000, 3000}));
    area.setRtf(rtf);
    QCOMPARE(area.sizeHint(), size);
    QCOMPARE(area.hasPicture(), !size.isEmpty());
    if (area.hasPicture())
        QCOMPARE(area.image().size(), QSize(2, 1)); // kept at its own resolution
    area.clear();
    QVERIFY(!area.hasPicture());
    QCOMPARE(area.sizeHint(), QSize(0, 0));
}

void TestPictureArea::drawsPictureAtGoalSize()
{
    PictureArea area;
    area.resize(60, 30);
    area.setRtf(documentWithPicture({600, 300})); // 40 x 20 pixels
    const QImage shot = area.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shot.pixel(5, 10), qRgb(255, 0, 0));
    QCOMPARE(shot.pixel(35, 10), qRgb(0, 0, 255));
    QCOMPARE(shot.pixel(50, 10), area.palette().base().color().rgb()); // beyond the goal width
    QCOMPARE(shot.pixel(10, 25), area.palette().base().color().rgb()); // below the goal height

    area.clear();
    const QImage empty = area.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(empty.pixel(5, 10), area.palette().base().color().rgb());
}

void TestPictureArea::keepsOwnResolutionOnHighDpi()
{
    // An 80 x 40 checkerboard meant for 40 x 20 device-independent pixels: on a screen with two
    // device pixels to one, every pixel of the picture lands on one device pixel.
    QImage board(80, 40, QImage::Format_RGB32);
    for (int y = 0; y < board.height(); ++y)
        for (int x = 0; x < board.width(); ++x)
            board.setPixel(x, y, (x + y) % 2 ? qRgb(0, 0, 0) : qRgb(255, 255, 0));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    board.save(&buffer, "PNG");
    PictureArea area;
    area.resize(40, 20);
    area.setRtf(QStringLiteral("{\\rtf1{\\pict\\pngblip\\picwgoal600\\pichgoal300 %1}}")
                    .arg(QString::fromLatin1(png.toHex())));
    QCOMPARE(area.sizeHint(), QSize(40, 20));

    QImage screen(80, 40, QImage::Format_RGB32);
    screen.setDevicePixelRatio(2);
    screen.fill(Qt::white);
    area.render(&screen);
    screen.setDevicePixelRatio(1);
    QCOMPARE(screen, board);
}

void TestPictureArea::focusMovesOn_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("startAfter"); ///< focus starts in the control after the area
    QTest::addColumn<bool>("endAfter");

    QTest::addRow("tab onto the area") << "tab" << false << true;
    QTest::addRow("shift+tab onto the area") << "backtab" << true << false;
    QTest::addRow("click into the area") << "click" << false << true;
    QTest::addRow("focus set by the program") << "setFocus" << false << true;
}

void TestPictureArea::focusMovesOn()
{
    QFETCH(QString, action);
    QFETCH(bool, startAfter);
    QFETCH(bool, endAfter);

    Window w;
    w.window.show();
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    QLineEdit* start = startAfter ? w.after : w.before;
    start->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), start);

    if (action == QLatin1String("tab"))
        QTest::keyClick(start, Qt::Key_Tab);
    else if (action == QLatin1String("backtab"))
        QTest::keyClick(start, Qt::Key_Backtab, Qt::ShiftModifier);
    else if (action == QLatin1String("click"))
        QTest::mouseClick(w.area, Qt::LeftButton, {}, QPoint(10, 10));
    else
        w.area->setFocus();

    QCOMPARE(QApplication::focusWidget(), endAfter ? w.after : w.before);
    QVERIFY(!w.area->hasFocus());
}

QTEST_MAIN(TestPictureArea)
#include "test_picturearea.moc"
