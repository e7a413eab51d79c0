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

bool looksLikeChm(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return file.read(4) == "ITSF";
}

} // namespace

ChmFile::ChmFile(const QString& path)
{
    if (looksLikeChm(path))
        m_handle = chm_open(QFile::encodeName(path).constData());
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
    QByteArray data(qsizetype(info.length), Qt::Uninitialized);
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
