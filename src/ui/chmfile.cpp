#include "ui/chmfile.h"

#include <QFile>
#include <QRegularExpression>
#include <QtEndian>

#include <chm_lib.h>

namespace drivoq {

namespace {

// Help pages are small; anything larger is treated as damage rather than read into memory.
constexpr qint64 maxObjectSize = 16 * 1024 * 1024;

QByteArray objectPath(const QString& path)
{
    QByteArray p = path.toUtf8();
    if (!p.startsWith('/'))
        p.prepend('/');
    return p;
}

/// True when the span [offset, offset + length) lies inside a file of `size` bytes.
bool inside(quint64 offset, quint64 length, quint64 size)
{
    return offset <= size && length <= size - offset;
}

/// The file's header: its sections must lie inside the file. `dataOffset` receives where the
/// stored objects begin.
bool headerFits(const QString& path, quint64* dataOffset, quint64* fileSize)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray header = file.read(0x60);
    if (header.size() < 0x58 || !header.startsWith("ITSF"))
        return false;
    const auto at = [&header](int offset) { return qFromLittleEndian<quint64>(header.constData() + offset); };
    const quint32 version = qFromLittleEndian<quint32>(header.constData() + 4);
    const quint64 size = quint64(file.size());
    // Section 0 (file size record) and section 1 (the directory).
    if (!inside(at(0x38), at(0x40), size) || !inside(at(0x48), at(0x50), size))
        return false;
    if (version >= 3 && header.size() < 0x60)
        return false;
    *dataOffset = version >= 3 ? at(0x58) : at(0x48) + at(0x50);
    *fileSize = size;
    return *dataOffset <= size;
}

struct Extent
{
    quint64 dataOffset = 0;
    quint64 fileSize = 0;
    bool fits = true;
};

int checkUnit(chmFile*, chmUnitInfo* unit, void* context)
{
    auto* extent = static_cast<Extent*>(context);
    // Compressed objects live inside "::DataSpace/Storage/MSCompressed/Content", which is itself
    // an uncompressed object: checking those covers every byte a page can come from.
    if (unit->space == CHM_UNCOMPRESSED &&
        (!inside(extent->dataOffset, unit->start, extent->fileSize) ||
         !inside(extent->dataOffset + unit->start, unit->length, extent->fileSize))) {
        extent->fits = false;
        return CHM_ENUMERATOR_FAILURE;
    }
    return CHM_ENUMERATOR_CONTINUE;
}

} // namespace

ChmFile::ChmFile(const QString& path)
{
    // A file cut short (an interrupted copy or download) still opens in the library, which then
    // hands out whatever its buffers held for the missing bytes: refuse it here instead.
    Extent extent;
    if (!headerFits(path, &extent.dataOffset, &extent.fileSize))
        return;
    m_handle = chm_open(QFile::encodeName(path).constData());
    if (!m_handle)
        return;
    if (!chm_enumerate(m_handle, CHM_ENUMERATE_ALL, &checkUnit, &extent) || !extent.fits) {
        chm_close(m_handle);
        m_handle = nullptr;
    }
}

ChmFile::~ChmFile()
{
    if (m_handle)
        chm_close(m_handle);
}

bool ChmFile::contains(const QString& path) const
{
    chmUnitInfo info{};
    return m_handle &&
           chm_resolve_object(m_handle, objectPath(path).constData(), &info) == CHM_RESOLVE_SUCCESS;
}

QByteArray ChmFile::object(const QString& path) const
{
    if (!m_handle)
        return {};
    chmUnitInfo info{};
    if (chm_resolve_object(m_handle, objectPath(path).constData(), &info) != CHM_RESOLVE_SUCCESS)
        return {};
    if (info.length > LONGUINT64(maxObjectSize))
        return {};
    QByteArray data(qsizetype(info.length), '\0');
    const LONGINT64 read = chm_retrieve_object(m_handle, &info, reinterpret_cast<unsigned char*>(data.data()),
                                               0, LONGINT64(info.length));
    if (read != LONGINT64(info.length))
        return {};
    return data;
}

QString ChmFile::defaultTopic() const
{
    // #SYSTEM: a 4-byte version, then records of (code, length, data); code 2 is the default topic.
    const QByteArray system = object(QStringLiteral("#SYSTEM"));
    qsizetype pos = 4;
    while (pos + 4 <= system.size()) {
        const quint16 code = qFromLittleEndian<quint16>(system.constData() + pos);
        const quint16 length = qFromLittleEndian<quint16>(system.constData() + pos + 2);
        pos += 4;
        if (pos + length > system.size())
            break;
        if (code == 2) {
            const QByteArray topic = system.mid(pos, length);
            const QString name =
                QString::fromUtf8(topic.left(topic.indexOf('\0') >= 0 ? topic.indexOf('\0') : topic.size()));
            if (!name.isEmpty() && contains(name))
                return name;
        }
        pos += length;
    }
    return QStringLiteral("index.htm");
}

QList<ChmFile::Topic> ChmFile::contents() const
{
    QString hhc;
    for (const char* name : {"/toc.hhc", "/Table of Contents.hhc"}) {
        const QByteArray bytes = object(QString::fromLatin1(name));
        if (!bytes.isEmpty()) {
            hhc = QString::fromUtf8(bytes);
            break;
        }
    }
    QList<Topic> topics;
    static const QRegularExpression objectRe(QStringLiteral("<object[^>]*text/sitemap[^>]*>(.*?)</object>"),
                                             QRegularExpression::CaseInsensitiveOption |
                                                 QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression paramRe(QStringLiteral("<param\\s+name=\"(\\w+)\"\\s+value=\"([^\"]*)\""),
                                            QRegularExpression::CaseInsensitiveOption);
    for (auto it = objectRe.globalMatch(hhc); it.hasNext();) {
        const QString body = it.next().captured(1);
        Topic topic;
        for (auto p = paramRe.globalMatch(body); p.hasNext();) {
            const auto m = p.next();
            if (m.captured(1).compare(QLatin1String("Name"), Qt::CaseInsensitive) == 0)
                topic.name = m.captured(2);
            else if (m.captured(1).compare(QLatin1String("Local"), Qt::CaseInsensitive) == 0)
                topic.local = m.captured(2);
        }
        if (!topic.name.isEmpty() && !topic.local.isEmpty())
            topics.append(topic);
    }
    return topics;
}

} // namespace drivoq
