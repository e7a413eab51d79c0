#include "skinimage.h"

#include <QCoreApplication>
#include <QHash>

namespace drivoq::skin {

namespace {

// Pixmaps must go before the application object does, so the caches are emptied by a post routine.
QHash<QString, QVector<QPixmap>>& cellCache()
{
    static QHash<QString, QVector<QPixmap>> cache;
    return cache;
}

QHash<QString, QVector<NinePieces>>& sliceCache()
{
    static QHash<QString, QVector<NinePieces>> cache;
    return cache;
}

void clearCaches()
{
    cellCache().clear();
    sliceCache().clear();
}

void registerCleanup()
{
    static bool registered = false;
    if (!registered) {
        qAddPostRoutine(clearCaches);
        registered = true;
    }
}

int ratioFor(qreal devicePixelRatio)
{
    return devicePixelRatio > 1.0 ? 2 : 1;
}

QString keyFor(const QString& name, QSize size, int ratio)
{
    return QStringLiteral("%1/%2x%3@%4").arg(name).arg(size.width()).arg(size.height()).arg(ratio);
}

} // namespace

const QVector<QPixmap>& cells(const QString& name, QSize cellSize, qreal devicePixelRatio)
{
    registerCleanup();
    const int ratio = ratioFor(devicePixelRatio);
    const QString key = keyFor(name, cellSize, ratio);
    auto& cache = cellCache();
    auto found = cache.constFind(key);
    if (found != cache.constEnd())
        return *found;

    QPixmap sheet;
    int sheetRatio = 1;
    if (ratio == 2 && sheet.load(QStringLiteral(":/skins/%1@2x.png").arg(name)))
        sheetRatio = 2;
    else
        sheet.load(QStringLiteral(":/skins/%1.png").arg(name));

    QVector<QPixmap> result;
    const QSize cell = cellSize * sheetRatio;
    if (!sheet.isNull() && !cell.isEmpty()) {
        for (int y = 0; y + cell.height() <= sheet.height(); y += cell.height()) {
            for (int x = 0; x + cell.width() <= sheet.width(); x += cell.width()) {
                QPixmap piece = sheet.copy(QRect(QPoint(x, y), cell));
                piece.setDevicePixelRatio(sheetRatio);
                result.append(piece);
            }
        }
    }
    return *cache.insert(key, result);
}

const QVector<NinePieces>& nineSlices(const QString& name, QSize cellSize, int border, qreal devicePixelRatio)
{
    const int ratio = ratioFor(devicePixelRatio);
    const QString key = keyFor(name, cellSize, ratio) + QLatin1Char('/') + QString::number(border);
    auto& cache = sliceCache();
    auto found = cache.constFind(key);
    if (found != cache.constEnd())
        return *found;

    QVector<NinePieces> result;
    const int w = cellSize.width();
    const int h = cellSize.height();
    const int b = border;
    // Source rectangles in the cell, device-independent pixels, in the drawing order.
    const std::array<QRect, 9> sources = {
        QRect(0, 0, b, b),         QRect(w - b, 0, b, b),         QRect(w - b, h - b, b, b),
        QRect(0, h - b, b, b),     QRect(b, 0, w - 2 * b, b),     QRect(w - b, b, b, h - 2 * b),
        QRect(0, b, b, h - 2 * b), QRect(b, h - b, w - 2 * b, b), QRect(b, b, w - 2 * b, h - 2 * b),
    };
    for (const QPixmap& cell : cells(name, cellSize, devicePixelRatio)) {
        const qreal r = cell.devicePixelRatio();
        NinePieces pieces;
        for (std::size_t i = 0; i < sources.size(); ++i) {
            const QRect& s = sources[i];
            pieces[i] = cell.copy(
                QRect(qRound(s.x() * r), qRound(s.y() * r), qRound(s.width() * r), qRound(s.height() * r)));
            pieces[i].setDevicePixelRatio(r);
        }
        result.append(pieces);
    }
    return *cache.insert(key, result);
}

} // namespace drivoq::skin
