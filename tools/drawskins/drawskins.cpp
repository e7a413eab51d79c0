// Draws the skin images of the skinned push button and check box.
//
//   drawskins <output folder>
//
// writes xpcmdbutton.png (five 18 x 21 cells in a row), xpcheckbox.png (twelve 16 x 16 cells in a
// column) and their "@2x" variants drawn at twice the resolution for high-density screens.
#include <QColor>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>

namespace {

struct Gradient
{
    QColor top;
    QColor bottom;
};

QLinearGradient vertical(const QRectF& r, const Gradient& g)
{
    QLinearGradient lg(r.topLeft(), r.bottomLeft());
    lg.setColorAt(0, g.top);
    lg.setColorAt(1, g.bottom);
    return lg;
}

// One button cell in an 18 x 21 box at the painter's origin.
void drawButtonCell(QPainter& p, const QColor& outline, const QLinearGradient& face, const Gradient* rim)
{
    const QRectF outer(0.5, 0.5, 17, 20);
    QPainterPath shape;
    shape.addRoundedRect(outer, 2.5, 2.5);
    p.setPen(Qt::NoPen);
    p.setBrush(face);
    p.drawPath(shape);
    if (rim) {
        // A two-pixel rim just inside the outline.
        const QRectF inner(2, 2, 14, 17);
        p.setPen(QPen(QBrush(vertical(inner, *rim)), 2.0));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(inner, 1.2, 1.2);
    }
    p.setPen(QPen(outline, 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawPath(shape);
}

QLinearGradient faceGradient(std::initializer_list<std::pair<qreal, QColor>> stops)
{
    QLinearGradient lg(QPointF(0, 1), QPointF(0, 20));
    for (const auto& [at, color] : stops)
        lg.setColorAt(at, color);
    return lg;
}

QImage drawButtonSkin(int scale)
{
    QImage image(90 * scale, 21 * scale, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(scale, scale);

    const QColor blueOutline(0x00, 0x3C, 0x74);
    const auto normalFace = faceGradient(
        {{0.0, QColor(0xFF, 0xFF, 0xFF)}, {0.55, QColor(0xF4, 0xF3, 0xEE)}, {1.0, QColor(0xD8, 0xD4, 0xC8)}});
    const auto pressedFace = faceGradient(
        {{0.0, QColor(0xCF, 0xCC, 0xC2)}, {0.45, QColor(0xE2, 0xE0, 0xD8)}, {1.0, QColor(0xF0, 0xEF, 0xEA)}});
    const auto disabledFace =
        faceGradient({{0.0, QColor(0xF5, 0xF4, 0xEA)}, {1.0, QColor(0xF5, 0xF4, 0xEA)}});
    const Gradient orange{QColor(0xFF, 0xF0, 0xCF), QColor(0xE5, 0x97, 0x00)};
    const Gradient blue{QColor(0xCE, 0xE7, 0xFF), QColor(0x69, 0x82, 0xEE)};

    // 0 normal, 1 pressed, 2 disabled, 3 hover, 4 highlighted.
    drawButtonCell(p, blueOutline, normalFace, nullptr);
    p.translate(18, 0);
    drawButtonCell(p, blueOutline, pressedFace, nullptr);
    p.translate(18, 0);
    drawButtonCell(p, QColor(0xC9, 0xC7, 0xBA), disabledFace, nullptr);
    p.translate(18, 0);
    drawButtonCell(p, blueOutline, normalFace, &orange);
    p.translate(18, 0);
    drawButtonCell(p, blueOutline, normalFace, &blue);
    return image;
}

enum class Mark
{
    None,
    Tick,
    Square
};
enum class Look
{
    Normal,
    Hover,
    Pressed,
    Disabled
};

void drawCheckCell(QPainter& p, Mark mark, Look look)
{
    const QRectF outer(0.5, 0.5, 15, 15);
    const QRectF face(1, 1, 14, 14);
    const bool disabled = look == Look::Disabled;

    QLinearGradient fill(face.topLeft(), face.bottomRight());
    if (disabled) {
        fill.setColorAt(0, Qt::white);
        fill.setColorAt(1, Qt::white);
    } else if (look == Look::Pressed) {
        fill.setColorAt(0, QColor(0xB2, 0xB2, 0xA8));
        fill.setColorAt(1, QColor(0xE6, 0xE6, 0xDE));
    } else {
        fill.setColorAt(0, QColor(0xDC, 0xDC, 0xD7));
        fill.setColorAt(1, QColor(0xFF, 0xFF, 0xFF));
    }
    p.fillRect(face, fill);

    if (look == Look::Hover) {
        const QRectF rim(2, 2, 12, 12);
        QLinearGradient rimFill(rim.topLeft(), rim.bottomLeft());
        rimFill.setColorAt(0, QColor(0xFF, 0xF0, 0xCF));
        rimFill.setColorAt(0.5, QColor(0xFF, 0xDF, 0x9F));
        rimFill.setColorAt(1, QColor(0xF8, 0xB3, 0x30));
        p.setPen(QPen(QBrush(rimFill), 2.0));
        p.setBrush(Qt::NoBrush);
        p.drawRect(rim);
    }

    p.setPen(QPen(disabled ? QColor(0xCF, 0xCF, 0xBF) : QColor(0x1F, 0x50, 0x80), 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawRect(outer);

    if (mark == Mark::Tick) {
        QColor ink(0x20, 0xA0, 0x20);
        if (look == Look::Pressed)
            ink = QColor(0x1F, 0x80, 0x1F);
        else if (disabled)
            ink = QColor(0xCF, 0xCF, 0xBF);
        QPainterPath tick;
        tick.moveTo(4.0, 7.6);
        tick.lineTo(6.8, 10.6);
        tick.lineTo(12.0, 4.8);
        p.setPen(QPen(ink, 2.2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        p.drawPath(tick);
    } else if (mark == Mark::Square) {
        QColor ink(0xA0, 0xD0, 0xA0);
        if (look == Look::Hover)
            ink = QColor(0x20, 0xA0, 0x20);
        else if (look == Look::Pressed)
            ink = QColor(0x15, 0x6E, 0x15);
        else if (disabled)
            ink = QColor(0xCF, 0xCF, 0xBF);
        p.fillRect(QRectF(4, 4, 8, 8), ink);
    }
}

QImage drawCheckSkin(int scale)
{
    QImage image(16 * scale, 192 * scale, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(scale, scale);
    for (Mark mark : {Mark::None, Mark::Tick, Mark::Square}) {
        for (Look look : {Look::Normal, Look::Hover, Look::Pressed, Look::Disabled}) {
            drawCheckCell(p, mark, look);
            p.translate(0, 16);
        }
    }
    return image;
}

bool save(const QImage& image, const QDir& dir, const QString& name)
{
    const QString path = dir.filePath(name);
    if (!image.save(path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s %dx%d\n", qPrintable(path), image.width(), image.height());
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: drawskins <output folder>\n");
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    if (!dir.exists()) {
        std::fprintf(stderr, "no such folder: %s\n", argv[1]);
        return 1;
    }
    bool ok = save(drawButtonSkin(1), dir, QStringLiteral("xpcmdbutton.png"));
    ok = save(drawButtonSkin(2), dir, QStringLiteral("xpcmdbutton@2x.png")) && ok;
    ok = save(drawCheckSkin(1), dir, QStringLiteral("xpcheckbox.png")) && ok;
    ok = save(drawCheckSkin(2), dir, QStringLiteral("xpcheckbox@2x.png")) && ok;
    return ok ? 0 : 1;
}
