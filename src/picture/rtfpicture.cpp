#include "picture/rtfpicture.h"

#include <QBuffer>
#include <QImageReader>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

namespace drivoq {

using namespace rtfpicturelimits;

namespace {

// ---------------------------------------------------------------------------------------------
// Little-endian field access with bounds checked by the callers.

quint16 u16At(QByteArrayView d, qsizetype at)
{
    return qFromLittleEndian<quint16>(d.data() + at);
}

quint32 u32At(QByteArrayView d, qsizetype at)
{
    return qFromLittleEndian<quint32>(d.data() + at);
}

qint32 i32At(QByteArrayView d, qsizetype at)
{
    return qFromLittleEndian<qint32>(d.data() + at);
}

bool sizeAcceptable(qint64 width, qint64 height)
{
    return width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide &&
           width * height <= kMaxImagePixels;
}

// ---------------------------------------------------------------------------------------------
// Image decoding through Qt, with the size checked before any pixel memory is allocated.

QImage readWithQt(QByteArrayView bytes, const char* format)
{
    QByteArray raw = QByteArray::fromRawData(bytes.data(), bytes.size());
    QBuffer buffer(&raw);
    if (!buffer.open(QIODevice::ReadOnly))
        return {};
    QImageReader reader(&buffer, format);
    reader.setDecideFormatFromContent(false);
    const QSize size = reader.size(); // a top-down BMP reports a negative height
    if (!sizeAcceptable(std::abs(qint64(size.width())), std::abs(qint64(size.height()))))
        return {};
    QImage image;
    if (!reader.read(&image))
        return {};
    return image;
}

// ---------------------------------------------------------------------------------------------
// Device-independent bitmaps: BITMAPINFO (header, masks, colour table) and the bits.

struct DibHeader
{
    qint64 width = 0;
    qint64 height = 0; ///< absolute value; negative heights mean top-down rows
    int bitCount = 0;
    quint32 compression = 0;
    qsizetype infoLength = 0; ///< header + masks + colour table
};

constexpr quint32 kBiRgb = 0;
constexpr quint32 kBiRle8 = 1;
constexpr quint32 kBiRle4 = 2;
constexpr quint32 kBiBitfields = 3;

std::optional<DibHeader> parseDibHeader(QByteArrayView info)
{
    if (info.size() < 12)
        return std::nullopt;
    const quint32 headerSize = u32At(info, 0);
    DibHeader h;
    qint64 colours = 0;
    int entrySize = 4;
    if (headerSize == 12) { // BITMAPCOREHEADER
        h.width = u16At(info, 4);
        h.height = u16At(info, 6);
        h.bitCount = u16At(info, 10);
        entrySize = 3;
    } else if (headerSize >= 40 && headerSize <= 124 && headerSize % 4 == 0) {
        if (info.size() < qsizetype(headerSize))
            return std::nullopt;
        h.width = i32At(info, 4);
        h.height = i32At(info, 8);
        if (h.height < 0)
            h.height = -h.height;
        h.bitCount = u16At(info, 14);
        h.compression = u32At(info, 16);
        colours = u32At(info, 32);
    } else {
        return std::nullopt;
    }
    static constexpr std::array kBitCounts{1, 4, 8, 16, 24, 32};
    if (std::find(kBitCounts.begin(), kBitCounts.end(), h.bitCount) == kBitCounts.end())
        return std::nullopt;
    if (colours == 0 && h.bitCount <= 8)
        colours = qint64(1) << h.bitCount;
    if (!sizeAcceptable(h.width, h.height) || colours > 256)
        return std::nullopt;
    qint64 masks = 0;
    switch (h.compression) {
    case kBiRgb:
        break;
    case kBiRle8:
        if (h.bitCount != 8)
            return std::nullopt;
        break;
    case kBiRle4:
        if (h.bitCount != 4)
            return std::nullopt;
        break;
    case kBiBitfields:
        if (h.bitCount != 16 && h.bitCount != 32)
            return std::nullopt;
        if (headerSize == 40)
            masks = 12;
        break;
    default: // embedded JPEG or PNG, alpha bitfields, CMYK: not written by the producers we read
        return std::nullopt;
    }
    h.infoLength = qsizetype(headerSize + masks + colours * entrySize);
    if (h.infoLength > info.size())
        return std::nullopt;
    return h;
}

qint64 dibBitsNeeded(const DibHeader& h)
{
    if (h.compression == kBiRle4 || h.compression == kBiRle8)
        return 1; // run lengths: the decoder stops at the end of the data
    const qint64 stride = ((h.width * h.bitCount + 31) / 32) * 4;
    return stride * h.height;
}

/// Decodes a DIB whose info block (header, masks, colours) and bits may lie apart.
QImage decodeDib(QByteArrayView info, QByteArrayView bits)
{
    const std::optional<DibHeader> h = parseDibHeader(info);
    if (!h || bits.size() < dibBitsNeeded(*h))
        return {};
    const qsizetype fileSize = 14 + h->infoLength + bits.size();
    QByteArray bmp;
    bmp.reserve(fileSize);
    const auto put32 = [&bmp](quint32 v) {
        char b[4];
        qToLittleEndian<quint32>(v, b);
        bmp.append(b, 4);
    };
    bmp.append("BM", 2);
    put32(quint32(fileSize));
    put32(0); // two reserved words
    put32(quint32(14 + h->infoLength));
    bmp.append(info.first(h->infoLength));
    bmp.append(bits);
    return readWithQt(bmp, "bmp");
}

QImage decodePackedDib(QByteArrayView packed)
{
    const std::optional<DibHeader> h = parseDibHeader(packed);
    if (!h)
        return {};
    return decodeDib(packed, packed.sliced(h->infoLength));
}

/// A bitmap drawn by a metafile record: the better of several candidates is kept.
struct DibCandidate
{
    QByteArrayView info;
    QByteArrayView bits; ///< empty view: the bits follow the info block
    DibHeader header;
};

/// Metafiles that draw an icon put a one-bit mask next to the colour image; the colour image,
/// and of several the largest, is the picture.
QImage decodeBestCandidate(std::vector<DibCandidate>& candidates)
{
    std::stable_sort(candidates.begin(), candidates.end(), [](const DibCandidate& a, const DibCandidate& b) {
        const bool colourA = a.header.bitCount > 1;
        const bool colourB = b.header.bitCount > 1;
        if (colourA != colourB)
            return colourA;
        return a.header.width * a.header.height > b.header.width * b.header.height;
    });
    for (const DibCandidate& c : candidates) {
        const QImage image =
            c.bits.data() ? decodeDib(c.info, c.bits) : decodeDib(c.info, c.info.sliced(c.header.infoLength));
        if (!image.isNull())
            return image;
    }
    return {};
}

void addPackedCandidate(std::vector<DibCandidate>& out, QByteArrayView packed)
{
    if (const std::optional<DibHeader> h = parseDibHeader(packed))
        out.push_back({packed, {}, *h});
}

constexpr quint32 kPlaceableKey = 0x9AC6CDD7;

bool looksLikeWmf(QByteArrayView d)
{
    if (d.size() >= 4 && u32At(d, 0) == kPlaceableKey)
        return true;
    if (d.size() < 18)
        return false;
    const quint16 type = u16At(d, 0);
    const quint16 version = u16At(d, 4);
    return (type == 1 || type == 2) && u16At(d, 2) == 9 && (version == 0x0100 || version == 0x0300);
}

QImage decodeWmf(QByteArrayView d)
{
    qsizetype pos = 0;
    if (d.size() >= 22 && u32At(d, 0) == kPlaceableKey)
        pos = 22;
    if (d.size() - pos < 18 || u16At(d, pos + 2) != 9)
        return {};
    pos += 18;

    constexpr quint16 kDibBitBlt = 0x0940;
    constexpr quint16 kDibStretchBlt = 0x0B41;
    constexpr quint16 kStretchDib = 0x0F43;
    std::vector<DibCandidate> candidates;
    while (d.size() - pos >= 6) {
        const qint64 bytes = qint64(u32At(d, pos)) * 2;
        const quint16 function = u16At(d, pos + 4);
        if (function == 0 || bytes < 6 || bytes > d.size() - pos)
            break;
        const QByteArrayView record = d.sliced(pos, bytes);
        // The blit records come in a form without a bitmap, exactly (function >> 8) + 3 words long.
        const bool hasBitmap = bytes > (qint64(function >> 8) + 3) * 2;
        if (function == kDibStretchBlt && hasBitmap && bytes > 26)
            addPackedCandidate(candidates, record.sliced(26));
        else if (function == kStretchDib && bytes > 28)
            addPackedCandidate(candidates, record.sliced(28));
        else if (function == kDibBitBlt && hasBitmap && bytes > 22)
            addPackedCandidate(candidates, record.sliced(22));
        pos += bytes;
    }
    return decodeBestCandidate(candidates);
}

constexpr quint32 kEmfSignature = 0x464D4520; // " EMF"

bool looksLikeEmf(QByteArrayView d)
{
    return d.size() >= 88 && u32At(d, 0) == 1 && u32At(d, 40) == kEmfSignature;
}

QImage decodeEmf(QByteArrayView d)
{
    if (!looksLikeEmf(d))
        return {};
    constexpr quint32 kEof = 14;
    constexpr quint32 kBitBlt = 76;
    constexpr quint32 kStretchBlt = 77;
    constexpr quint32 kSetDiBitsToDevice = 80;
    constexpr quint32 kStretchDiBits = 81;
    std::vector<DibCandidate> candidates;
    qsizetype pos = 0;
    while (d.size() - pos >= 8) {
        const quint32 type = u32At(d, pos);
        const qint64 size = u32At(d, pos + 4);
        if (size < 8 || size % 4 != 0 || size > d.size() - pos || type == kEof)
            break;
        const QByteArrayView record = d.sliced(pos, size);
        qsizetype fields = -1; // offset of offBmiSrc, cbBmiSrc, offBitsSrc, cbBitsSrc
        if ((type == kStretchDiBits || type == kSetDiBitsToDevice) && size >= 64)
            fields = 48;
        else if ((type == kBitBlt || type == kStretchBlt) && size >= 100)
            fields = 84;
        if (fields > 0) {
            const qint64 infoAt = u32At(record, fields);
            const qint64 infoSize = u32At(record, fields + 4);
            const qint64 bitsAt = u32At(record, fields + 8);
            const qint64 bitsSize = u32At(record, fields + 12);
            if (infoSize > 0 && bitsSize > 0 && infoAt + infoSize <= size && bitsAt + bitsSize <= size) {
                const QByteArrayView info = record.sliced(infoAt, infoSize);
                if (const std::optional<DibHeader> h = parseDibHeader(info))
                    candidates.push_back({info, record.sliced(bitsAt, bitsSize), *h});
            }
        }
        pos += size;
    }
    return decodeBestCandidate(candidates);
}

// ---------------------------------------------------------------------------------------------
// What one \pict group said about its picture.

enum class Label
{
    None,
    Png,
    Jpeg,
    Emf,
    Wmf,
    Dib,
    DeviceBits,
    Other
};

struct Pict
{
    Label label = Label::None;
    int mapMode = 1;
    qint64 picw = 0;
    qint64 pich = 0;
    qint64 goalw = 0;
    qint64 goalh = 0;
    qint64 scalex = 100;
    qint64 scaley = 100;
    qint64 cropl = 0;
    qint64 cropr = 0;
    qint64 cropt = 0;
    qint64 cropb = 0;
    qint64 bitsPixel = 1;
    qint64 planes = 1;
    qint64 widthBytes = 0;
    QByteArray data;
    int pendingNibble = -1;
    bool broken = false; ///< stray characters or too much data: not shown
};

/// \wbitmap data: rows of device bits as GetBitmapBits returns them, sized by \picw/\pich.
QImage decodeDeviceBits(const Pict& p)
{
    const QByteArrayView d = p.data;
    const qint64 bits = std::clamp<qint64>(p.bitsPixel, 0, 64) * std::clamp<qint64>(p.planes, 1, 64);
    if (!sizeAcceptable(p.picw, p.pich))
        return {};
    QImage::Format format = QImage::Format_Invalid;
    switch (bits) {
    case 1:
        format = QImage::Format_Mono;
        break;
    case 16:
        format = QImage::Format_RGB555;
        break;
    case 24:
        format = QImage::Format_BGR888;
        break;
    case 32:
        format = QImage::Format_RGB32;
        break;
    default:
        return {}; // palette-based device bits carry no palette
    }
    const qint64 minStride = (p.picw * bits + 15) / 16 * 2;
    const qint64 stride = p.widthBytes >= minStride ? p.widthBytes : minStride;
    if (stride > 4 * kMaxImageSide || stride * p.pich > d.size())
        return {};
    QImage image(int(p.picw), int(p.pich), format);
    if (image.isNull())
        return {};
    if (format == QImage::Format_Mono)
        image.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    const qsizetype rowBytes = std::min<qsizetype>(image.bytesPerLine(), minStride);
    for (int y = 0; y < image.height(); ++y)
        std::copy_n(d.data() + y * stride, rowBytes, image.scanLine(y));
    return image;
}

struct Decoded
{
    QImage image;
    RtfPicture::Source source = RtfPicture::Source::Png;
};

Decoded decodeData(const Pict& p)
{
    using Source = RtfPicture::Source;
    const QByteArrayView d = p.data;
    if (d.startsWith("\x89PNG\r\n\x1a\n"))
        return {readWithQt(d, "png"), Source::Png};
    if (d.startsWith("\xff\xd8\xff"))
        return {readWithQt(d, "jpeg"), Source::Jpeg};
    if (d.startsWith("GIF87a") || d.startsWith("GIF89a"))
        return {readWithQt(d, "gif"), Source::Gif};
    if (d.startsWith("BM") && d.size() > 18 && parseDibHeader(d.sliced(14)))
        return {readWithQt(d, "bmp"), Source::Bmp};
    if (looksLikeEmf(d))
        return {decodeEmf(d), Source::EnhancedMeta};
    if (looksLikeWmf(d))
        return {decodeWmf(d), Source::WindowsMeta};
    switch (p.label) {
    case Label::Dib:
        return {decodePackedDib(d), Source::Dib};
    case Label::DeviceBits:
        if (parseDibHeader(d)) // some writers put a packed DIB here
            return {decodePackedDib(d), Source::Dib};
        return {decodeDeviceBits(p), Source::DeviceBits};
    default:
        return {};
    }
}

// ---------------------------------------------------------------------------------------------
// Display size.

/// Twips for a metafile extent in the units of its mapping mode.
qint64 metafileExtentToTwips(qint64 extent, int mapMode)
{
    switch (mapMode) {
    case 1: // pixels
        return extent * 15;
    case 2: // 0.1 mm
        return extent * 1440 / 254;
    case 4: // 0.01 inch
        return extent * 1440 / 100;
    case 5: // 0.001 inch
        return extent * 1440 / 1000;
    case 6: // twips
        return extent;
    default: // 3 is 0.01 mm; 7 and 8 suggest a size in 0.01 mm too
        return extent * 1440 / 2540;
    }
}

qint64 roundedScale(qint64 twips, qint64 percent)
{
    return (twips * percent + 50) / 100;
}

std::optional<RtfPicture> finishPicture(const Pict& p)
{
    Decoded decoded = decodeData(p);
    QImage& image = decoded.image;
    if (image.isNull() || !sizeAcceptable(image.width(), image.height()))
        return std::nullopt;

    // Goal size: \picwgoal/\pichgoal; without them a metafile's extent, else the pixels at 96 dpi.
    const bool metafile = decoded.source == RtfPicture::Source::WindowsMeta ||
                          decoded.source == RtfPicture::Source::EnhancedMeta;
    const int mapMode = decoded.source == RtfPicture::Source::EnhancedMeta ? 3 : p.mapMode;
    const auto natural = [&](qint64 goal, qint64 extent, int pixels) {
        constexpr qint64 kLargest = 1LL << 31;
        if (goal > 0 && goal < kLargest)
            return goal;
        if (metafile && extent > 0 && extent < kLargest)
            return metafileExtentToTwips(extent, mapMode);
        return qint64(pixels) * 15;
    };
    qint64 width = natural(p.goalw, p.picw, image.width());
    qint64 height = natural(p.goalh, p.pich, image.height());

    // Crops are twips of the goal size, inward; a crop that leaves nothing is ignored.
    const auto crop = [](qint64 goal, qint64 first, qint64 second, qint64 pixels, qint64& from, qint64& to) {
        first = std::clamp<qint64>(first, 0, goal);
        second = std::clamp<qint64>(second, 0, goal);
        from = 0;
        to = pixels;
        if (first + second >= goal)
            return goal;
        from = first * pixels / goal;
        to = pixels - second * pixels / goal;
        return goal - first - second;
    };
    qint64 left = 0, right = 0, top = 0, bottom = 0;
    width = crop(width, p.cropl, p.cropr, image.width(), left, right);
    height = crop(height, p.cropt, p.cropb, image.height(), top, bottom);
    if (right - left > 0 && bottom - top > 0 &&
        (right - left < image.width() || bottom - top < image.height()))
        image = image.copy(int(left), int(top), int(right - left), int(bottom - top));

    const auto percent = [](qint64 scale) { return scale > 0 && scale <= 100000 ? scale : 100; };
    constexpr qint64 kMaxGoalTwips = qint64(kMaxImageSide) * 15;
    width = std::clamp<qint64>(roundedScale(width, percent(p.scalex)), 1, kMaxGoalTwips);
    height = std::clamp<qint64>(roundedScale(height, percent(p.scaley)), 1, kMaxGoalTwips);

    RtfPicture picture;
    picture.image = std::move(image);
    picture.goalTwips = QSize(int(width), int(height));
    picture.source = decoded.source;
    return picture;
}

// ---------------------------------------------------------------------------------------------
// The document reader: a single pass over the bytes with an explicit group stack.

enum CharClass : quint8
{
    kSpace = 16,
    kOther = 17
};

constexpr std::array<quint8, 256> makeHexTable()
{
    std::array<quint8, 256> t{};
    for (auto& v : t)
        v = kOther;
    for (int c = '0'; c <= '9'; ++c)
        t[c] = quint8(c - '0');
    for (int c = 'a'; c <= 'f'; ++c)
        t[c] = quint8(c - 'a' + 10);
    for (int c = 'A'; c <= 'F'; ++c)
        t[c] = quint8(c - 'A' + 10);
    t[' '] = t['\r'] = t['\n'] = t['\t'] = t[0] = kSpace;
    return t;
}

constexpr std::array<quint8, 256> kHex = makeHexTable();

bool isAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isStructural(char c)
{
    return c == '{' || c == '}' || c == '\\';
}

class Reader
{
public:
    enum class Pass
    {
        Main,     ///< every picture outside the compatibility copies
        Fallback, ///< only the pictures inside \nonshppict and \shprslt
    };

    Reader(QByteArrayView rtf, Pass pass, qsizetype maxCount, QList<RtfPicture>& out)
        : m_p(rtf.data()), m_end(rtf.data() + rtf.size()), m_pass(pass), m_maxCount(maxCount), m_out(out)
    {}

    void run();
    bool sawFallback() const { return m_sawFallback; }

private:
    enum class Dest : quint8
    {
        Normal,
        Skip,
        Pict,
        Shape,        ///< \sp: one shape property, a name and a value
        PropertyName, ///< \sn
    };

    struct Frame
    {
        Dest dest = Dest::Normal;
        bool fallback = false; ///< inside \nonshppict or \shprslt
        bool pibValue = false; ///< for \sp: the property named is the shape's picture
    };

    bool openGroup();
    bool closeGroup();
    bool controlWord(QByteArrayView word, bool hasParam, qint64 param);
    void controlSymbol(char symbol);
    void text();
    void pictText();
    void pictProperty(QByteArrayView word, bool hasParam, qint64 param);
    void startPicture();
    bool done() const { return m_out.size() >= m_maxCount; }
    Frame& top() { return m_stack.back(); }

    const char* m_p;
    const char* m_end;
    Pass m_pass;
    qsizetype m_maxCount;
    QList<RtfPicture>& m_out;
    std::vector<Frame> m_stack;
    bool m_starred = false;
    bool m_sawFallback = false;
    qsizetype m_pictLevel = 0; ///< stack size at which the current \pict group lives; 0: none
    Pict m_pict;
    QByteArray m_propertyName;
};

void Reader::run()
{
    while (m_p < m_end && kHex[quint8(*m_p)] == kSpace)
        ++m_p;
    if (m_end - m_p < 5 || QByteArrayView(m_p, 5) != "{\\rtf")
        return;
    m_stack.reserve(64);
    while (m_p < m_end && !done()) {
        const char c = *m_p;
        if (c == '{') {
            if (!openGroup())
                return;
        } else if (c == '}') {
            if (!closeGroup())
                return;
        } else if (c == '\\') {
            ++m_p;
            if (m_p == m_end)
                return;
            if (!isAsciiLetter(*m_p)) {
                controlSymbol(*m_p++);
                continue;
            }
            const char* wordStart = m_p;
            while (m_p < m_end && isAsciiLetter(*m_p))
                ++m_p;
            const QByteArrayView word(wordStart, m_p - wordStart);
            bool negative = false;
            if (m_p < m_end && *m_p == '-' && m_p + 1 < m_end && isDigit(m_p[1])) {
                negative = true;
                ++m_p;
            }
            bool hasParam = false;
            qint64 param = 0;
            while (m_p < m_end && isDigit(*m_p)) {
                hasParam = true;
                param = std::min<qint64>(param * 10 + (*m_p - '0'), qint64(1) << 40);
                ++m_p;
            }
            if (negative)
                param = -param;
            if (m_p < m_end && *m_p == ' ')
                ++m_p;
            if (!controlWord(word, hasParam, param))
                return;
        } else {
            text();
        }
    }
}

bool Reader::openGroup()
{
    ++m_p;
    if (qsizetype(m_stack.size()) >= kMaxGroupDepth)
        return false;
    Frame child;
    if (!m_stack.empty()) {
        const Frame& parent = top();
        child.fallback = parent.fallback;
        if (parent.dest == Dest::Skip || parent.dest == Dest::Pict)
            child.dest = parent.dest;
    }
    m_stack.push_back(child);
    m_starred = false;
    return true;
}

bool Reader::closeGroup()
{
    ++m_p;
    m_starred = false;
    if (m_stack.size() <= 1)
        return false; // the document's own group ends here; anything after it is not read
    const Frame closed = m_stack.back();
    m_stack.pop_back();
    if (m_pictLevel > 0 && qsizetype(m_stack.size()) < m_pictLevel) {
        m_pictLevel = 0;
        Pict pict = std::move(m_pict);
        m_pict = Pict{};
        if (!pict.broken && !pict.data.isEmpty()) {
            if (std::optional<RtfPicture> picture = finishPicture(pict))
                m_out.append(std::move(*picture));
        }
    }
    if (closed.dest == Dest::PropertyName && top().dest == Dest::Shape)
        top().pibValue = m_propertyName.trimmed() == "pib";
    return true;
}

bool Reader::controlWord(QByteArrayView word, bool hasParam, qint64 param)
{
    const bool starred = m_starred;
    m_starred = false;
    if (m_stack.empty())
        return false;

    if (word == "bin") {
        const qint64 count = std::max<qint64>(param, 0);
        if (count > m_end - m_p)
            return false; // the data is cut short: nothing after it can be trusted
        if (top().dest == Dest::Pict && !m_pict.broken) {
            if (m_pict.data.size() + count > kMaxPictureBytes) {
                m_pict.broken = true;
                m_pict.data = QByteArray();
            } else {
                m_pict.data.append(m_p, qsizetype(count));
            }
        }
        m_p += count;
        return true;
    }

    Frame& frame = top();
    if (frame.dest == Dest::Skip)
        return true;

    if (starred) {
        // Ignorable destinations are skipped unless they hold the pictures of shapes.
        if (word != "shppict" && word != "shpinst")
            frame.dest = Dest::Skip;
        return true;
    }

    if (frame.dest == Dest::Pict) {
        if (word == "pict") // a picture inside a picture is not one we show
            frame.dest = Dest::Skip;
        else
            pictProperty(word, hasParam, param);
        return true;
    }

    if (word == "pict") {
        if (frame.dest == Dest::PropertyName || (m_pass == Pass::Fallback && !frame.fallback)) {
            frame.dest = Dest::Skip;
        } else {
            frame.dest = Dest::Pict;
            startPicture();
        }
    } else if (word == "nonshppict" || word == "shprslt") {
        if (m_pass == Pass::Main) {
            m_sawFallback = true;
            frame.dest = Dest::Skip;
        } else {
            frame.fallback = true;
        }
    } else if (word == "fonttbl" || word == "colortbl" || word == "stylesheet" || word == "info" ||
               word == "objdata") {
        frame.dest = Dest::Skip;
    } else if (word == "sp") {
        frame.dest = Dest::Shape;
        frame.pibValue = false;
    } else if ((word == "sn" || word == "sv") && m_stack.size() >= 2 &&
               m_stack[m_stack.size() - 2].dest == Dest::Shape) {
        if (word == "sn") {
            frame.dest = Dest::PropertyName;
            m_propertyName.clear();
        } else {
            frame.dest = m_stack[m_stack.size() - 2].pibValue ? Dest::Normal : Dest::Skip;
        }
    }
    return true;
}

void Reader::startPicture()
{
    m_pict = Pict{};
    m_pictLevel = qsizetype(m_stack.size());
}

void Reader::pictProperty(QByteArrayView word, bool hasParam, qint64 param)
{
    Pict& p = m_pict;
    const qint64 value = hasParam ? param : 0;
    if (word == "pngblip")
        p.label = Label::Png;
    else if (word == "jpegblip")
        p.label = Label::Jpeg;
    else if (word == "emfblip")
        p.label = Label::Emf;
    else if (word == "wmetafile") {
        p.label = Label::Wmf;
        p.mapMode = hasParam ? int(std::clamp<qint64>(param, 1, 8)) : 1;
    } else if (word == "dibitmap")
        p.label = Label::Dib;
    else if (word == "wbitmap")
        p.label = Label::DeviceBits;
    else if (word == "macpict" || word == "pmmetafile")
        p.label = Label::Other;
    else if (word == "picw")
        p.picw = value;
    else if (word == "pich")
        p.pich = value;
    else if (word == "picwgoal")
        p.goalw = value;
    else if (word == "pichgoal")
        p.goalh = value;
    else if (word == "picscalex")
        p.scalex = value;
    else if (word == "picscaley")
        p.scaley = value;
    else if (word == "piccropl")
        p.cropl = value;
    else if (word == "piccropr")
        p.cropr = value;
    else if (word == "piccropt")
        p.cropt = value;
    else if (word == "piccropb")
        p.cropb = value;
    else if (word == "wbmbitspixel")
        p.bitsPixel = value;
    else if (word == "wbmplanes")
        p.planes = value;
    else if (word == "wbmwidthbytes")
        p.widthBytes = value;
}

void Reader::controlSymbol(char symbol)
{
    m_starred = symbol == '*';
    if (symbol == '\'') { // \'hh: one character given in hex
        m_p += std::min<qsizetype>(2, m_end - m_p);
        if (!m_stack.empty() && top().dest == Dest::Pict)
            m_pict.broken = true;
    } else if (symbol != '*' && !m_stack.empty() && top().dest == Dest::Pict) {
        m_pict.broken = true;
    }
}

void Reader::text()
{
    const Dest dest = m_stack.empty() ? Dest::Normal : top().dest;
    if (dest == Dest::Pict && !m_pict.broken) {
        pictText();
        return;
    }
    const char* from = m_p;
    while (m_p < m_end && !isStructural(*m_p))
        ++m_p;
    if (dest == Dest::PropertyName && m_propertyName.size() < 64)
        m_propertyName.append(from, std::min<qsizetype>(m_p - from, 64));
}

/// Hex digits of the picture data; blanks and line breaks between them carry no meaning.
void Reader::pictText()
{
    QByteArray& data = m_pict.data;
    const qsizetype oldSize = data.size();
    const qsizetype room = std::min<qsizetype>((m_end - m_p) / 2 + 1, kMaxPictureBytes - oldSize);
    data.resize(oldSize + room);
    char* out = data.data() + oldSize;
    char* const outEnd = data.data() + data.size();
    int nibble = m_pict.pendingNibble;
    while (m_p < m_end) {
        // Fast path: a whole pair of digits.
        if (nibble < 0 && m_end - m_p >= 2 && out != outEnd) {
            const quint8 high = kHex[quint8(m_p[0])];
            const quint8 low = kHex[quint8(m_p[1])];
            if ((high | low) < 16) {
                *out++ = char((high << 4) | low);
                m_p += 2;
                continue;
            }
        }
        const quint8 v = kHex[quint8(*m_p)];
        if (v < 16) {
            if (nibble < 0) {
                nibble = v;
            } else {
                if (out == outEnd) { // over the size limit
                    m_pict.broken = true;
                    break;
                }
                *out++ = char((nibble << 4) | v);
                nibble = -1;
            }
        } else if (v != kSpace) {
            if (!isStructural(*m_p)) {
                m_pict.broken = true; // anything but hex digits spoils the data
                ++m_p;
            }
            break;
        }
        ++m_p;
    }
    m_pict.pendingNibble = nibble;
    if (m_pict.broken)
        data = QByteArray();
    else
        data.truncate(out - data.data());
}

QList<RtfPicture> readAll(QByteArrayView rtf, qsizetype maxCount)
{
    QList<RtfPicture> pictures;
    if (maxCount <= 0 || rtf.size() > kMaxDocumentBytes)
        return pictures;
    Reader main(rtf, Reader::Pass::Main, maxCount, pictures);
    main.run();
    if (pictures.isEmpty() && main.sawFallback()) {
        Reader fallback(rtf, Reader::Pass::Fallback, maxCount, pictures);
        fallback.run();
    }
    return pictures;
}

} // namespace

std::optional<RtfPicture> readFirstPicture(QByteArrayView rtf)
{
    QList<RtfPicture> pictures = readAll(rtf, 1);
    if (pictures.isEmpty())
        return std::nullopt;
    return std::move(pictures.front());
}

std::optional<RtfPicture> readFirstPicture(const QString& rtf)
{
    if (rtf.size() > kMaxDocumentBytes)
        return std::nullopt;
    return readFirstPicture(QByteArrayView(rtf.toLatin1()));
}

QList<RtfPicture> readPictures(QByteArrayView rtf, qsizetype maxCount)
{
    return readAll(rtf, maxCount);
}

} // namespace drivoq
