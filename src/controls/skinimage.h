#pragma once

#include <QPixmap>
#include <QString>
#include <QVector>

#include <array>

namespace drivoq::skin {

/// Cuts the skin ":/skins/<name>.png" into cells of cellSize (device-independent pixels), in
/// reading order. On a screen with a device pixel ratio above 1 the "@2x" image is used, so the
/// cells stay sharp. The cells are cut once per name and ratio and then shared.
/// Returns an empty list when the image is missing or smaller than expected.
const QVector<QPixmap>& cells(const QString& name, QSize cellSize, qreal devicePixelRatio);

/// The nine pieces of a cell with a border of `border` pixels on every side, in the order
/// top-left, top-right, bottom-right, bottom-left corner, top, right, left, bottom edge, centre.
/// Each piece is its own pixmap so that smooth stretching never picks up a neighbour's pixels.
using NinePieces = std::array<QPixmap, 9>;
const QVector<NinePieces>& nineSlices(const QString& name, QSize cellSize, int border,
                                      qreal devicePixelRatio);

/// Colour of a disabled caption in every skinned control.
inline constexpr QRgb disabledTextRgb = 0xA1A192; // RGB(161, 161, 146)

} // namespace drivoq::skin
