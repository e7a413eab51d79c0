#pragma once

#include <QByteArrayView>
#include <QImage>
#include <QList>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <optional>

namespace drivoq {

/// One picture taken out of a rich-text (RTF) document: the decoded image and the size it is
/// meant to be shown at.
struct RtfPicture
{
    /// Where the pixels came from once the data was recognised (labels in the document can lie).
    enum class Source
    {
        Png,
        Jpeg,
        Gif,
        Bmp,         ///< a complete BMP file
        Dib,         ///< \dibitmap: BITMAPINFO and bits without a file header
        DeviceBits,  ///< \wbitmap: raw device-dependent bits
        WindowsMeta, ///< a bitmap inside a Windows metafile
        EnhancedMeta ///< a bitmap inside an enhanced metafile
    };

    QImage image;
    /// Display size in twips (1/1440 inch): the goal size after \piccrop* and \picscalex/y.
    QSize goalTwips;
    Source source = Source::Png;

    /// Display size in pixels at the given resolution; at 96 dpi one pixel is 15 twips.
    QSizeF displaySizePx(qreal dpi = 96) const { return QSizeF(goalTwips) * (dpi / 1440.0); }
};

/// Limits that keep hostile documents cheap: anything beyond them is not a picture we show.
namespace rtfpicturelimits {
inline constexpr qsizetype kMaxDocumentBytes = 64 * 1024 * 1024;
inline constexpr qsizetype kMaxPictureBytes = 16 * 1024 * 1024;
inline constexpr int kMaxGroupDepth = 512;
inline constexpr int kMaxImageSide = 8192;
inline constexpr qint64 kMaxImagePixels = 4096LL * 4096LL;
} // namespace rtfpicturelimits

/// The first picture of the document that decodes, or nothing.
///
/// Reads \pict groups with \pngblip, \jpegblip, \dibitmap, \wbitmap, and \wmetafile or \emfblip
/// data that wraps a device-independent bitmap; data in hex or \binN. The bytes are recognised
/// by their signature first, so a PNG label on GIF data still decodes. Of the two copies Word
/// writes ({\*\shppict} and {\nonshppict}) only the first is used; the compatibility copies
/// (\nonshppict, \shprslt) count only when the document carries no other picture. Pictures
/// inside ignorable destinations other than \shppict and \shpinst, and shape properties other
/// than "pib", are not shown. Broken or oversized input gives nothing; it never throws.
std::optional<RtfPicture> readFirstPicture(QByteArrayView rtf);
inline std::optional<RtfPicture> readFirstPicture(const QByteArray& rtf)
{
    return readFirstPicture(QByteArrayView(rtf));
}

/// Same, for a document held as text. RTF is 7-bit text except for \binN data; text read back
/// from a database keeps raw bytes as the characters U+0000 to U+00FF, which are turned back
/// into bytes one to one. Characters beyond U+00FF cannot belong to picture data.
std::optional<RtfPicture> readFirstPicture(const QString& rtf);

/// Every picture of the document that decodes, in document order, at most maxCount of them,
/// chosen by the same rules as readFirstPicture.
QList<RtfPicture> readPictures(QByteArrayView rtf, qsizetype maxCount);
inline QList<RtfPicture> readPictures(const QByteArray& rtf, qsizetype maxCount)
{
    return readPictures(QByteArrayView(rtf), maxCount);
}

} // namespace drivoq
