#include "jet3writer.h"

#include <QFile>
#include <QStringEncoder>

#include <array>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace jet3 {

namespace {

constexpr int kPage = 2048;
constexpr int kDataHeader = 10; // type, 1, free space, owner page, row count
constexpr int kMapBytes = 123;  // bitmap bytes of a type-0 usage map (128-byte record)
constexpr int kSortGeneral = 0x409;
constexpr quint32 kMemoInline = 0x80000000u;
constexpr quint32 kMemoOnePage = 0x40000000u;
constexpr int kChainChunk = kPage - kDataHeader - 2 - 4;

void put16(QByteArray& b, int at, quint32 v)
{
    b[at] = char(v & 0xff);
    b[at + 1] = char((v >> 8) & 0xff);
}

void put32(QByteArray& b, int at, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = char((v >> (8 * i)) & 0xff);
}

void append16(QByteArray& b, quint32 v)
{
    b.append(char(v & 0xff));
    b.append(char((v >> 8) & 0xff));
}

void append32(QByteArray& b, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        b.append(char((v >> (8 * i)) & 0xff));
}

void rc4(QByteArray& data, int from, int size)
{
    const std::array<quint8, 4> key{0xc7, 0xda, 0x39, 0x6b};
    std::array<quint8, 256> s{};
    for (int i = 0; i < 256; ++i)
        s[size_t(i)] = quint8(i);
    for (int i = 0, j = 0; i < 256; ++i) {
        j = (j + s[size_t(i)] + key[size_t(i) % 4]) & 0xff;
        std::swap(s[size_t(i)], s[size_t(j)]);
    }
    for (int n = 0, i = 0, j = 0; n < size; ++n) {
        i = (i + 1) & 0xff;
        j = (j + s[size_t(i)]) & 0xff;
        std::swap(s[size_t(i)], s[size_t(j)]);
        data[from + n] = char(quint8(data[from + n]) ^ s[size_t((s[size_t(i)] + s[size_t(j)]) & 0xff)]);
    }
}

bool isFixed(Type t)
{
    return t != Type::Text && t != Type::Memo && t != Type::Ole;
}

int fixedSize(Type t)
{
    switch (t) {
    case Type::Byte:
        return 1;
    case Type::Integer:
        return 2;
    case Type::Long:
        return 4;
    case Type::Double:
        return 8;
    default:
        return 0;
    }
}

// Pages of a given kind being filled with rows from the end towards the header.
struct RowPage
{
    QByteArray bytes;
    int rows = 0;
    int top = kPage; // where the last row starts

    explicit RowPage(const QByteArray& owner)
    {
        bytes = QByteArray(kPage, '\0');
        bytes[0] = 0x01;
        bytes[1] = 0x01;
        bytes.replace(4, 4, owner);
    }
    int freeSpace() const { return top - kDataHeader - 2 * rows; }
    bool fits(int size) const { return freeSpace() >= size + 2; }
    int add(const QByteArray& row)
    {
        top -= int(row.size());
        bytes.replace(top, row.size(), row);
        put16(bytes, kDataHeader + 2 * rows, quint32(top));
        put16(bytes, 8, quint32(++rows));
        put16(bytes, 2, quint32(freeSpace()));
        return rows - 1;
    }
};

QByteArray ownerBytes(quint32 page)
{
    QByteArray b;
    append32(b, page);
    return b;
}

class Writer
{
public:
    explicit Writer(const Options& options) : m_options(options), m_encoder(options.textCharset.constData())
    {
        if (!m_encoder.isValid())
            throw std::runtime_error("unknown charset");
    }

    QByteArray run(const QList<Table>& userTables)
    {
        Table catalog;
        catalog.name = QStringLiteral("MSysObjects");
        catalog.columns = {
            {QStringLiteral("Id"), Type::Long},        {QStringLiteral("ParentId"), Type::Long},
            {QStringLiteral("Name"), Type::Text, 255}, {QStringLiteral("Type"), Type::Integer},
            {QStringLiteral("Flags"), Type::Long},     {QStringLiteral("LvProp"), Type::Ole}};
        // Page 0 header, page 1 usage maps, page 2 the catalog's definition, then one definition
        // page per table.
        m_pages.resize(3 + userTables.size());
        const qint64 tablesContainer = 0x0f000001;
        catalog.rows.append({qint64(tablesContainer), qint64(0x0f000000), QStringLiteral("Tables"), 3,
                             qint64(qint32(0x80000000u)), QVariant()});
        catalog.rows.append({qint64(2), tablesContainer, QStringLiteral("MSysObjects"), 1,
                             qint64(qint32(0x80000002u)), QVariant()});
        for (qsizetype t = 0; t < userTables.size(); ++t)
            catalog.rows.append(
                {qint64(3 + t), tablesContainer, userTables[t].name, 1, qint64(0), QVariant()});

        m_mapPage = RowPage(ownerBytes(0));
        writeTable(catalog, 2, 0x53);
        for (qsizetype t = 0; t < userTables.size(); ++t)
            writeTable(userTables[t], quint32(3 + t), 0x4e);
        flushLongValuePage();
        m_pages[1] = m_mapPage.bytes;
        m_pages[0] = header();

        QByteArray file;
        file.reserve(m_pages.size() * kPage);
        for (const QByteArray& p : std::as_const(m_pages))
            file.append(p);
        return file;
    }

private:
    QByteArray header() const
    {
        QByteArray h(kPage, '\0');
        h[1] = 0x01;
        h.replace(4, 16, QByteArray("Standard Jet DB\0", 16));
        h[0x14] = 0x00;
        put16(h, 0x3a, kSortGeneral);
        put16(h, 0x3c, quint32(m_options.headerCodePage));
        put32(h, 0x3e, 0); // no database key: pages are not masked
        rc4(h, 0x18, 126);
        return h;
    }

    QByteArray encode(const QString& text)
    {
        const QByteArray bytes = m_encoder.encode(text);
        if (m_encoder.hasError())
            throw std::runtime_error("text not representable in the charset");
        return bytes;
    }

    quint32 newPage()
    {
        m_pages.append(QByteArray(kPage, '\0'));
        return quint32(m_pages.size() - 1);
    }

    // A long value on long-value pages; returns the memo field's 12 bytes.
    QByteArray longValue(const QByteArray& data)
    {
        QByteArray field;
        if (data.size() <= kPage - kDataHeader - 2) {
            if (!m_lval || !m_lval->fits(int(data.size())))
                flushLongValuePage();
            if (!m_lval) {
                m_lvalPage = newPage();
                m_lval = std::make_unique<RowPage>(QByteArray("LVAL", 4));
            }
            const int row = m_lval->add(data);
            append32(field, quint32(data.size()) | kMemoOnePage);
            append32(field, (m_lvalPage << 8) | quint32(row));
            append32(field, 0);
            return field;
        }
        // Chained: each page holds the next page's pointer and a chunk, the first chunk first.
        const qsizetype chunks = (data.size() + kChainChunk - 1) / kChainChunk;
        QList<quint32> pages;
        for (qsizetype i = 0; i < chunks; ++i)
            pages.append(newPage());
        for (qsizetype i = 0; i < chunks; ++i) {
            RowPage page(QByteArray("LVAL", 4));
            QByteArray record;
            append32(record, i + 1 < chunks ? (pages[i + 1] << 8) : 0);
            record.append(data.mid(i * kChainChunk, kChainChunk));
            page.add(record);
            m_pages[pages[i]] = page.bytes;
        }
        append32(field, quint32(data.size()));
        append32(field, pages[0] << 8);
        append32(field, 0);
        return field;
    }

    void flushLongValuePage()
    {
        if (m_lval)
            m_pages[m_lvalPage] = m_lval->bytes;
        m_lval.reset();
    }

    QByteArray row(const Table& table, const QVariantList& values)
    {
        const int count = int(table.columns.size());
        if (values.size() != count)
            throw std::runtime_error("row has the wrong number of values");
        QByteArray nullMask((count + 7) / 8, '\0');
        int fixedTotal = 0;
        for (const Column& c : table.columns)
            fixedTotal += fixedSize(c.type);
        QByteArray r(1 + fixedTotal, '\0');
        r[0] = char(count);
        QList<QByteArray> varData;
        QList<bool> varPresent;
        int fixedAt = 1;
        for (int i = 0; i < count; ++i) {
            const Column& c = table.columns[i];
            const QVariant& v = values[i];
            const bool present = !v.isNull();
            if (c.type == Type::Boolean) {
                if (v.toBool())
                    nullMask[i / 8] = char(nullMask[i / 8] | (1 << (i % 8)));
                continue;
            }
            if (present)
                nullMask[i / 8] = char(nullMask[i / 8] | (1 << (i % 8)));
            if (isFixed(c.type)) {
                const int size = fixedSize(c.type);
                if (present) {
                    if (c.type == Type::Double) {
                        const double d = v.toDouble();
                        quint64 bits = 0;
                        std::memcpy(&bits, &d, 8);
                        put32(r, fixedAt, quint32(bits));
                        put32(r, fixedAt + 4, quint32(bits >> 32));
                    } else {
                        const quint64 n = quint64(v.toLongLong());
                        for (int b = 0; b < size; ++b)
                            r[fixedAt + b] = char((n >> (8 * b)) & 0xff);
                    }
                }
                fixedAt += size;
                continue;
            }
            QByteArray data;
            if (present && c.type == Type::Ole)
                throw std::runtime_error("the writer stores no OLE values");
            if (present) {
                const QByteArray text = encode(v.toString());
                if (c.type == Type::Text) {
                    data = text;
                } else if (text.size() <= m_options.inlineMemoMax) {
                    append32(data, quint32(text.size()) | kMemoInline);
                    append32(data, 0);
                    append32(data, 0);
                    data.append(text);
                } else {
                    data = longValue(text);
                }
            }
            varData.append(data);
            varPresent.append(present);
        }
        QList<int> offsets;
        for (const QByteArray& d : std::as_const(varData)) {
            offsets.append(int(r.size()));
            r.append(d);
        }
        offsets.append(int(r.size())); // end of data
        const int n = int(varData.size());
        const int fixedTrailer = 1 + n + 1 + int(nullMask.size());
        int jumps = 0;
        for (;;) {
            const int total = int(r.size()) + fixedTrailer + jumps;
            const int needed = (total - 1) / 256;
            if (needed == jumps)
                break;
            jumps = needed;
        }
        QByteArray trailer;
        trailer.append(char(offsets[n] & 0xff));
        for (int i = n - 1; i >= 0; --i)
            trailer.append(char(offsets[i] & 0xff));
        for (int k = jumps - 1; k >= 0; --k) {
            int first = 0xff;
            for (int i = 0; i <= n; ++i) {
                if (offsets[i] >= 256 * (k + 1)) {
                    first = i;
                    break;
                }
            }
            trailer.append(char(first));
        }
        trailer.append(char(n));
        trailer.append(nullMask);
        r.append(trailer);
        if (r.size() > kPage - kDataHeader - 2)
            throw std::runtime_error("row longer than a page");
        return r;
    }

    QByteArray usageMap(quint32 first, quint32 count)
    {
        if (count > quint32(kMapBytes) * 8)
            throw std::runtime_error("table needs more data pages than one usage map covers");
        QByteArray map(5 + kMapBytes, '\0');
        put32(map, 1, first);
        for (quint32 p = 0; p < count; ++p)
            map[5 + int(p / 8)] = char(map[5 + int(p / 8)] | (1 << (p % 8)));
        return map;
    }

    void writeTable(const Table& table, quint32 definitionPage, quint8 tableType)
    {
        // Rows first, so that their long values take pages before the data pages.
        QList<QByteArray> rows;
        for (const QVariantList& values : table.rows)
            rows.append(row(table, values));
        QList<QByteArray> dataPages;
        RowPage page(ownerBytes(definitionPage));
        for (const QByteArray& r : std::as_const(rows)) {
            if (!page.fits(int(r.size()))) {
                dataPages.append(page.bytes);
                page = RowPage(ownerBytes(definitionPage));
            }
            page.add(r);
        }
        if (page.rows > 0 || dataPages.isEmpty())
            dataPages.append(page.bytes);
        flushLongValuePage();
        const quint32 firstData = quint32(m_pages.size());
        for (const QByteArray& p : std::as_const(dataPages))
            m_pages.append(p);

        const int usedRow = m_mapPage.add(usageMap(firstData, quint32(dataPages.size())));
        const int freeRow = m_mapPage.add(usageMap(firstData, 0));

        QByteArray d(kPage, '\0');
        d[0] = 0x02;
        d[1] = 0x01;
        d[2] = 'V';
        d[3] = 'C';
        int numVar = 0;
        for (const Column& c : table.columns)
            numVar += isFixed(c.type) ? 0 : 1;
        QByteArray body;
        append32(body, 0); // length, set below
        append32(body, quint32(table.rows.size()));
        append32(body, 0);
        body.append(char(tableType));
        append16(body, quint32(table.columns.size()));
        append16(body, quint32(numVar));
        append16(body, quint32(table.columns.size()));
        append32(body, 0);
        append32(body, 0);
        append32(body, (1u << 8) | quint32(usedRow));
        append32(body, (1u << 8) | quint32(freeRow));
        int fixedAt = 0;
        int varAt = 0;
        for (int i = 0; i < table.columns.size(); ++i) {
            const Column& c = table.columns[i];
            body.append(char(int(c.type)));
            append16(body, quint32(i));
            append16(body, isFixed(c.type) ? 0 : quint32(varAt));
            append16(body, quint32(i));
            append16(body, 1);
            append16(body, kSortGeneral);
            append16(body, quint32(m_options.headerCodePage));
            body.append(char(isFixed(c.type) ? 0x03 : 0x02));
            append16(body, isFixed(c.type) ? quint32(fixedAt) : 0);
            int length = fixedSize(c.type);
            if (c.type == Type::Boolean)
                length = 1;
            else if (c.type == Type::Text)
                length = c.textLength;
            else if (c.type == Type::Memo || c.type == Type::Ole)
                length = 0;
            append16(body, quint32(length));
            if (isFixed(c.type))
                fixedAt += fixedSize(c.type);
            else
                ++varAt;
        }
        for (const Column& c : table.columns) {
            const QByteArray name = c.name.toLatin1();
            body.append(char(name.size()));
            body.append(name);
        }
        put32(body, 0, quint32(body.size()));
        if (8 + body.size() > kPage)
            throw std::runtime_error("table definition longer than a page");
        d.replace(8, body.size(), body);
        m_pages[definitionPage] = d;
    }

    Options m_options;
    QStringEncoder m_encoder;
    QList<QByteArray> m_pages;
    RowPage m_mapPage{ownerBytes(0)};
    std::unique_ptr<RowPage> m_lval;
    quint32 m_lvalPage = 0;
};

} // namespace

QByteArray write(const QList<Table>& tables, const Options& options)
{
    return Writer(options).run(tables);
}

void writeFile(const QString& path, const QList<Table>& tables, const Options& options)
{
    const QByteArray bytes = write(tables, options);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write the database file");
}

Table teamTable()
{
    return {QStringLiteral("tab_team"),
            {{QStringLiteral("team_id"), Type::Text, 10}, {QStringLiteral("team_name"), Type::Text, 100}},
            {}};
}

Table questionTable(Type questionType)
{
    return {QStringLiteral("tab_question"),
            {{QStringLiteral("question_id"), Type::Long},
             {QStringLiteral("question_content"), Type::Memo},
             {QStringLiteral("question_type"), questionType},
             {QStringLiteral("question_answer"), Type::Text, 10},
             {QStringLiteral("question_image"), Type::Memo},
             {QStringLiteral("team_id"), Type::Text, 10},
             {QStringLiteral("question_explain"), Type::Memo},
             {QStringLiteral("question_law"), Type::Memo}},
            {}};
}

} // namespace jet3
