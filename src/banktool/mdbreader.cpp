#include "banktool/mdbreader.h"

#include "access/accessstream.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <iconv.h>
#include <mdbtools.h>

#include <array>
#include <clocale>
#include <memory>
#include <vector>

namespace drivoq::mdbreader {

namespace {

using namespace accessstream;

constexpr int kJetPageSize = 2048;
constexpr int kHeaderMaskStart = 0x18;
constexpr int kHeaderMaskSize = 126;
constexpr int kCodePageOffset = 0x3c;
constexpr int kDefaultCodePage = 936;

// The RC4 stream that masks part of a Jet 3 database header.
void rc4(const std::array<quint8, 4>& key, quint8* data, int size)
{
    std::array<quint8, 256> s{};
    for (int i = 0; i < 256; ++i)
        s[size_t(i)] = quint8(i);
    for (int i = 0, j = 0; i < 256; ++i) {
        j = (j + s[size_t(i)] + key[size_t(i) % key.size()]) & 0xff;
        std::swap(s[size_t(i)], s[size_t(j)]);
    }
    for (int n = 0, i = 0, j = 0; n < size; ++n) {
        i = (i + 1) & 0xff;
        j = (j + s[size_t(i)]) & 0xff;
        std::swap(s[size_t(i)], s[size_t(j)]);
        data[n] ^= s[size_t((s[size_t(i)] + s[size_t(j)]) & 0xff)];
    }
}

ColumnKind kindOf(int columnType)
{
    switch (columnType) {
    case MDB_TEXT:
        return ColumnKind::Text;
    case MDB_MEMO:
        return ColumnKind::Memo;
    case MDB_BOOL:
        return ColumnKind::Boolean;
    case MDB_BYTE:
    case MDB_INT:
    case MDB_LONGINT:
        return ColumnKind::Integer;
    case MDB_MONEY:
    case MDB_FLOAT:
    case MDB_DOUBLE:
    case MDB_NUMERIC:
        return ColumnKind::Real;
    default:
        return ColumnKind::Other;
    }
}

// Binary and OLE values are not text; they are sent as null.
bool isSent(int columnType)
{
    return columnType != MDB_OLE && columnType != MDB_BINARY && columnType != MDB_COMPLEX;
}

struct HandleCloser
{
    void operator()(MdbHandle* mdb) const { mdb_close(mdb); }
};

struct TableFreer
{
    void operator()(MdbTableDef* table) const { mdb_free_tabledef(table); }
};

class Output
{
public:
    explicit Output(FILE* out) : m_out(out) {}
    bool write(const QByteArray& bytes)
    {
        m_ok = m_ok && std::fwrite(bytes.constData(), 1, size_t(bytes.size()), m_out) == size_t(bytes.size());
        return m_ok;
    }
    bool frame(const FrameWriter& w) { return write(w.frame()); }
    bool finish() { return m_ok && std::fflush(m_out) == 0; }

private:
    FILE* m_out;
    bool m_ok = true;
};

MdbCatalogEntry* findTable(MdbHandle* mdb, const QString& name)
{
    const QByteArray wanted = name.toUtf8();
    for (guint i = 0; i < mdb->catalog->len; ++i) {
        auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
        if (entry->object_type == MDB_TABLE &&
            g_ascii_strcasecmp(entry->object_name, wanted.constData()) == 0)
            return entry;
    }
    return nullptr;
}

struct BoundColumn
{
    int number = 0; ///< 1-based, as mdbtools counts
    int type = 0;
    QByteArray name;
    std::unique_ptr<char[]> buffer;
    int length = 0;
};

} // namespace

int headerCodePage(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    QByteArray page = file.read(kJetPageSize);
    if (page.size() < kHeaderMaskStart + kHeaderMaskSize)
        return -1;
    rc4({0xc7, 0xda, 0x39, 0x6b}, reinterpret_cast<quint8*>(page.data()) + kHeaderMaskStart, kHeaderMaskSize);
    return quint8(page.at(kCodePageOffset)) | (quint8(page.at(kCodePageOffset + 1)) << 8);
}

QByteArray charsetForCodePage(int codePage)
{
    QByteArray name;
    switch (codePage) {
    case 936:
        name = "GBK";
        break;
    case 950:
        name = "BIG5";
        break;
    case 932:
        name = "CP932";
        break;
    case 949:
        name = "CP949";
        break;
    case 54936:
        name = "GB18030";
        break;
    case 65001:
        name = "UTF-8";
        break;
    default:
        if (codePage <= 0 || codePage > 65535)
            return {};
        name = "CP" + QByteArray::number(codePage);
        break;
    }
    iconv_t probe = iconv_open("UTF-8", name.constData());
    if (probe == iconv_t(-1))
        return {};
    iconv_close(probe);
    return name;
}

TableRequest parseTableRequest(const QString& text)
{
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return {text, {}};
    return {text.left(colon), text.mid(colon + 1).split(QLatin1Char(','), Qt::SkipEmptyParts)};
}

int streamTables(const QString& path, const QList<TableRequest>& tables, int codePage, FILE* out,
                 QString* error)
{
    if (!QDir::isAbsolutePath(path)) {
        *error = QStringLiteral("读取程序需要绝对路径，收到的是“%1”").arg(path);
        return 2;
    }
    // mdbtools would otherwise look for the file along MDBPATH and take its text encodings from the
    // environment; this reader decides both itself.
    qunsetenv("MDBPATH");
    qunsetenv("MDBICONV");
    qunsetenv("MDBOPTS");
    // Numbers are sent with a decimal point whatever the user's locale.
    std::setlocale(LC_NUMERIC, "C");

    const int fileCodePage = headerCodePage(path);
    if (fileCodePage < 0) {
        *error = QStringLiteral("无法读取文件头");
        return 3;
    }
    int usedCodePage = codePage > 0 ? codePage : (fileCodePage > 0 ? fileCodePage : kDefaultCodePage);
    QByteArray charset = charsetForCodePage(usedCodePage);
    if (charset.isEmpty()) {
        usedCodePage = kDefaultCodePage;
        charset = charsetForCodePage(usedCodePage);
    }
    qputenv("MDB_JET3_CHARSET", charset);

    std::unique_ptr<MdbHandle, HandleCloser> mdb(mdb_open(QFile::encodeName(path).constData(), MDB_NOFLAGS));
    if (!mdb || !mdb->f) {
        *error = QStringLiteral("无法作为 Access 数据库打开");
        return 3;
    }
    if (mdb->f->jet_version != MDB_VER_JET3) {
        *error = QStringLiteral("它不是 Access 97 数据库");
        return 3;
    }
    const qint64 bufferSize = valueBufferSize(QFileInfo(path).size());
    mdb_set_bind_size(mdb.get(), size_t(bufferSize));
    mdb_set_boolean_fmt_numbers(mdb.get());
    if (!mdb_read_catalog(mdb.get(), MDB_TABLE)) {
        *error = QStringLiteral("无法读取数据表目录");
        return 3;
    }

    std::vector<std::unique_ptr<MdbTableDef, TableFreer>> defs;
    quint32 expectedRows = 0;
    for (const TableRequest& request : tables) {
        MdbCatalogEntry* entry = findTable(mdb.get(), request.name);
        MdbTableDef* table = entry ? mdb_read_table(entry) : nullptr;
        if (table && !mdb_read_columns(table)) {
            mdb_free_tabledef(table);
            table = nullptr;
        }
        if (table)
            expectedRows += table->num_rows;
        defs.emplace_back(table);
    }

    Output output(out);
    output.write(QByteArray(kMagic, kMagicSize));
    FrameWriter header(TagHeader);
    header.u16(quint16(fileCodePage));
    header.u16(quint16(usedCodePage));
    header.u32(expectedRows);
    header.shortBytes(charset);
    output.frame(header);

    for (qsizetype t = 0; t < tables.size(); ++t) {
        MdbTableDef* table = defs[size_t(t)].get();
        if (!table) {
            FrameWriter missing(TagMissing);
            missing.shortBytes(tables[t].name.toUtf8());
            output.frame(missing);
            continue;
        }
        std::vector<BoundColumn> columns;
        for (guint c = 0; c < table->num_cols; ++c) {
            auto* col = static_cast<MdbColumn*>(g_ptr_array_index(table->columns, c));
            const QString name = QString::fromUtf8(col->name);
            if (!tables[t].columns.isEmpty() && !tables[t].columns.contains(name, Qt::CaseInsensitive))
                continue;
            BoundColumn bound;
            bound.number = int(c) + 1;
            bound.type = col->col_type;
            bound.name = name.toUtf8();
            if (isSent(col->col_type)) {
                // Left uninitialised: only the bytes that a value fills are ever touched.
                bound.buffer.reset(new char[size_t(bufferSize) + 64]);
                bound.buffer[0] = 0;
            }
            columns.push_back(std::move(bound));
        }
        for (BoundColumn& bound : columns) {
            if (bound.buffer)
                mdb_bind_column(table, bound.number, bound.buffer.get(), &bound.length);
        }
        FrameWriter def(TagTable);
        def.shortBytes(QByteArray(table->name));
        def.u32(table->num_rows);
        def.u16(quint16(columns.size()));
        for (const BoundColumn& bound : columns) {
            def.u8(quint8(kindOf(bound.type)));
            def.shortBytes(bound.name);
        }
        output.frame(def);

        mdb_rewind_table(table);
        quint32 rows = 0;
        while (mdb_fetch_row(table)) {
            FrameWriter row(TagRow);
            for (BoundColumn& bound : columns) {
                if (!bound.buffer) {
                    row.u8(0);
                    row.u32(0);
                    continue;
                }
                if (bound.length < 0 || bound.length >= bufferSize - 1) {
                    *error = QStringLiteral("数据表 %1 第 %2 行的 %3 过长或已损坏")
                                 .arg(QString::fromUtf8(table->name))
                                 .arg(rows + 1)
                                 .arg(QString::fromUtf8(bound.name));
                    return 5;
                }
                // mdbtools reports a null as an empty value; short and long texts keep it as
                // empty text, numbers and Yes/No values have no empty form and stay null.
                const ColumnKind kind = kindOf(bound.type);
                const bool null = bound.length == 0 && kind != ColumnKind::Text && kind != ColumnKind::Memo;
                row.u8(null ? 0 : 1);
                row.u32(quint32(bound.length));
                row.raw(bound.buffer.get(), bound.length);
            }
            if (!output.frame(row))
                break;
            ++rows;
        }
        FrameWriter end(TagTableEnd);
        end.u32(rows);
        output.frame(end);
    }
    output.frame(FrameWriter(TagEnd));
    if (!output.finish()) {
        *error = QStringLiteral("无法写出读取结果");
        return 4;
    }
    return 0;
}

} // namespace drivoq::mdbreader
