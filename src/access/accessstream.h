#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace drivoq::accessstream {

// The rows of an Access 97 file travel from the reader process to the program as a byte stream:
// the magic, then frames of a 32-bit little-endian length followed by that many bytes, the first
// of which is a tag. Lengths and numbers inside a frame are little-endian too.

inline constexpr char kMagic[] = "DRVQACC1";
inline constexpr int kMagicSize = 8;

enum Tag : char
{
    TagHeader = 'H',   ///< u16 code page named by the file, u16 code page used, u32 rows expected, charset
    TagTable = 'T',    ///< u16+name, u32 rows expected, u16 column count, per column u8 kind and u16+name
    TagRow = 'R',      ///< per column u8 present (0 is null), u32 length, UTF-8 bytes
    TagTableEnd = 'E', ///< u32 rows sent
    TagMissing = 'M',  ///< u16+name of a table that the file does not hold
    TagEnd = 'Z',      ///< the stream is complete
};

enum class ColumnKind : quint8
{
    Text = 0,    ///< short text, up to 255 characters
    Memo = 1,    ///< long text
    Boolean = 2, ///< Yes/No, sent as "1" or "0"
    Integer = 3, ///< Byte, Integer or Long Integer, sent in decimal
    Real = 4,    ///< Single, Double, Currency or Decimal, sent in decimal
    Other = 5,   ///< dates, binary, OLE and the rest, sent as the reader formats them
};

/// The buffer size for one value read from a file of `fileSize` bytes: a long text cannot hold more
/// bytes than the file, and turning them into UTF-8 at most triples them, so no value is ever cut.
/// Past 256 MiB a value is refused as too long instead.
inline qint64 valueBufferSize(qint64 fileSize)
{
    return qBound<qint64>(qint64(16384), 3 * fileSize + 65536, qint64(256) << 20);
}

/// Builds one frame.
class FrameWriter
{
public:
    explicit FrameWriter(Tag tag) { m_bytes.append(char(tag)); }

    void u8(quint8 v) { m_bytes.append(char(v)); }
    void u16(quint16 v) { append(v, 2); }
    void u32(quint32 v) { append(v, 4); }
    /// A short string: u16 length and the bytes.
    void shortBytes(const QByteArray& b)
    {
        u16(quint16(qMin<qsizetype>(b.size(), 0xffff)));
        m_bytes.append(b.left(0xffff));
    }
    void raw(const char* data, qsizetype size) { m_bytes.append(data, size); }

    /// The frame with its length in front.
    QByteArray frame() const
    {
        QByteArray out;
        const quint32 size = quint32(m_bytes.size());
        out.reserve(m_bytes.size() + 4);
        for (int i = 0; i < 4; ++i)
            out.append(char((size >> (8 * i)) & 0xff));
        out.append(m_bytes);
        return out;
    }

private:
    void append(quint32 value, int size)
    {
        for (int i = 0; i < size; ++i)
            m_bytes.append(char((value >> (8 * i)) & 0xff));
    }

    QByteArray m_bytes;
};

} // namespace drivoq::accessstream
