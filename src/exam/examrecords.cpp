#include "exam/examrecords.h"

#include "common/gbk.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>

namespace drivoq {

namespace {

/// Splits raw log bytes into lines at CRLF, CR or LF. GBK trail bytes never take the values of
/// CR or LF, so lines can be cut before decoding and old lines kept byte for byte.
QList<QByteArray> splitLines(const QByteArray& bytes)
{
    QList<QByteArray> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes.at(i);
        if (c != '\r' && c != '\n')
            continue;
        lines.append(bytes.mid(start, i - start));
        if (c == '\r' && i + 1 < bytes.size() && bytes.at(i + 1) == '\n')
            ++i;
        start = i + 1;
    }
    if (start < bytes.size())
        lines.append(bytes.mid(start));
    return lines;
}

QString fileErrorText(const QFileDevice& file, int errnum)
{
    if (errnum != 0)
        return SystemErrorText(errnum);
    switch (file.error()) {
    case QFileDevice::ReadError:
        return QStringLiteral("读取文件时出错。");
    case QFileDevice::WriteError:
        return QStringLiteral("写入文件时出错。");
    case QFileDevice::PermissionsError:
        return QStringLiteral("拒绝访问。");
    case QFileDevice::ResourceError:
        return QStringLiteral("系统资源不足，无法完成操作。");
    case QFileDevice::RenameError:
        return QStringLiteral("无法用新文件替换原文件。");
    default:
        return QStringLiteral("无法打开文件。");
    }
}

bool fail(QString* error, const QString& path, const QFileDevice& file, int errnum)
{
    if (error)
        *error = QStringLiteral("无法写入考试记录文件“%1”：%2").arg(path, fileErrorText(file, errnum));
    return false;
}

} // namespace

QString SystemErrorText(int errnum)
{
    switch (errnum) {
    case EACCES:
    case EPERM:
        return QStringLiteral("拒绝访问。");
    case ENOENT:
        return QStringLiteral("系统找不到指定的路径。");
    case ENOTDIR:
        return QStringLiteral("路径中有一部分不是文件夹。");
    case EISDIR:
        return QStringLiteral("该路径是一个文件夹，不是文件。");
    case ENOSPC:
        return QStringLiteral("磁盘空间不足。");
    case EDQUOT:
        return QStringLiteral("超出了磁盘配额。");
    case EROFS:
        return QStringLiteral("介质为只读，无法写入。");
    case EFBIG:
        return QStringLiteral("文件太大，超出了允许的大小。");
    case EIO:
        return QStringLiteral("设备上发生了输入/输出错误。");
    case EBUSY:
    case ETXTBSY:
        return QStringLiteral("文件正被另一个程序使用。");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("打开的文件太多。");
    case ENAMETOOLONG:
        return QStringLiteral("文件名太长。");
    default:
        return QStringLiteral("未知错误（错误号 %1）。").arg(errnum);
    }
}

QString ExamTimeText(const QDateTime& moment, const QLocale& locale)
{
    return locale.toString(moment.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
           moment.time().toString(QStringLiteral("HH:mm:ss"));
}

QString ExamRecordLine(const QString& start, const QString& end, qint16 score)
{
    return start + QStringLiteral(" 至 ") + end + QStringLiteral("      ") + QString::number(score) +
           QStringLiteral("分");
}

bool WriteExamRecord(const QString& path, const QString& start, const QString& end, qint16 score,
                     QString* error)
{
    QByteArray old;
    if (QFileInfo::exists(path)) {
        QFile file(path);
        errno = 0;
        if (!file.open(QIODevice::ReadOnly))
            return fail(error, path, file, errno);
        old = file.readAll();
        if (file.error() != QFileDevice::NoError)
            return fail(error, path, file, errno);
    }

    QByteArray text = gbk::encode(ExamRecordLine(start, end, score));
    text += "\r\n";
    for (const QByteArray& line : splitLines(old)) {
        text += line;
        text += "\r\n";
    }

    QSaveFile out(path);
    errno = 0;
    if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return fail(error, path, out, errno);
    errno = 0;
    if (out.write(text) != text.size()) {
        // A short write is not always flagged as an error; the old log must not be replaced by
        // a cut one.
        const int writeErrno = errno;
        out.cancelWriting();
        return fail(error, path, out, writeErrno);
    }
    errno = 0;
    if (!out.commit())
        return fail(error, path, out, errno);
    return true;
}

QStringList ReadExamRecords(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList records;
    for (const QByteArray& line : splitLines(file.readAll()))
        records.append(gbk::decode(line));
    return records;
}

bool ClearExamRecords(const QString& path, QString* error)
{
    QFile file(path);
    errno = 0;
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return true;
    if (error)
        *error = QStringLiteral("无法清空考试记录文件“%1”：%2").arg(path, fileErrorText(file, errno));
    return false;
}

} // namespace drivoq
