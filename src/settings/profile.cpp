#include "settings/profile.h"

#include "common/durablefile.h"
#include "common/gbk.h"

#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QStringDecoder>
#include <QStringEncoder>

#include <optional>
#include <vector>

namespace drivoq::profile {

namespace {

bool isBlank(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x09 && u <= 0x0D) || u == 0x1A || u == 0x20;
}

QString trimBlanks(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

/// How the file's text is stored. A file that starts with a byte-order mark keeps that encoding
/// and its mark; any other file is GBK.
struct Encoding
{
    enum Kind
    {
        Gbk,
        Utf8,
        Utf16Le,
        Utf16Be
    } kind = Gbk;

    QByteArray mark() const
    {
        switch (kind) {
        case Utf8:
            return QByteArrayLiteral("\xEF\xBB\xBF");
        case Utf16Le:
            return QByteArrayLiteral("\xFF\xFE");
        case Utf16Be:
            return QByteArrayLiteral("\xFE\xFF");
        case Gbk:
            break;
        }
        return {};
    }

    /// Lines are handled as bytes of an ASCII-compatible form: GBK, or UTF-8 for a Unicode file.
    QString decode(const QByteArray& bytes) const
    {
        return kind == Gbk ? gbk::decode(bytes) : QString::fromUtf8(bytes);
    }
    QByteArray encode(const QString& text) const { return kind == Gbk ? gbk::encode(text) : text.toUtf8(); }
};

/// The file's encoding and its text in the working form (see Encoding::decode), mark removed.
struct FileText
{
    Encoding encoding;
    QByteArray body;
};

FileText splitEncoding(const QByteArray& bytes)
{
    FileText file;
    for (Encoding::Kind kind : {Encoding::Utf8, Encoding::Utf16Le, Encoding::Utf16Be}) {
        const Encoding candidate{kind};
        if (bytes.startsWith(candidate.mark())) {
            file.encoding = candidate;
            file.body = bytes.mid(candidate.mark().size());
            break;
        }
    }
    if (file.encoding.kind == Encoding::Utf16Le || file.encoding.kind == Encoding::Utf16Be) {
        QStringDecoder decoder(file.encoding.kind == Encoding::Utf16Le ? QStringDecoder::Utf16LE
                                                                       : QStringDecoder::Utf16BE,
                               QStringDecoder::Flag::Stateless);
        file.body = QString(decoder.decode(file.body)).toUtf8();
    } else if (file.encoding.kind == Encoding::Gbk) {
        file.body = bytes;
    }
    return file;
}

QByteArray joinEncoding(const Encoding& encoding, const QByteArray& body)
{
    if (encoding.kind == Encoding::Utf16Le || encoding.kind == Encoding::Utf16Be) {
        QStringEncoder encoder(encoding.kind == Encoding::Utf16Le ? QStringEncoder::Utf16LE
                                                                  : QStringEncoder::Utf16BE,
                               QStringEncoder::Flag::Stateless);
        return encoding.mark() + QByteArray(encoder.encode(QString::fromUtf8(body)));
    }
    return encoding.mark() + body;
}

/// One line of the file: its bytes without the line end, and the line end itself.
struct RawLine
{
    QByteArray text;
    QByteArray end; ///< "\r\n", "\n", "\r" or empty for a last line without one
};

std::vector<RawLine> splitLines(const QByteArray& bytes)
{
    // Line ends are ASCII; no byte of a GBK double-byte character is CR or LF.
    std::vector<RawLine> lines;
    qsizetype start = 0;
    const qsizetype n = bytes.size();
    while (start < n) {
        qsizetype i = start;
        while (i < n && bytes[i] != '\r' && bytes[i] != '\n')
            ++i;
        RawLine line{bytes.mid(start, i - start), {}};
        if (i < n) {
            const qsizetype endLength = (bytes[i] == '\r' && i + 1 < n && bytes[i + 1] == '\n') ? 2 : 1;
            line.end = bytes.mid(i, endLength);
            i += endLength;
        }
        lines.push_back(std::move(line));
        start = i;
    }
    return lines;
}

/// What a line means.
struct ParsedLine
{
    enum Kind
    {
        Blank,
        Section,
        Entry
    } kind = Blank;
    QString name;                 ///< section or key name, blanks removed
    std::optional<QString> value; ///< the value, blanks removed; none for a line without "="
};

ParsedLine parseLine(const QByteArray& raw, const Encoding& encoding)
{
    ParsedLine parsed;
    const QString line = trimBlanks(encoding.decode(raw));
    if (line.isEmpty())
        return parsed;
    if (line.startsWith(u'[')) {
        const qsizetype close = line.lastIndexOf(u']');
        if (close > 0) {
            parsed.kind = ParsedLine::Section;
            parsed.name = trimBlanks(line.mid(1, close - 1));
            return parsed;
        }
    }
    parsed.kind = ParsedLine::Entry;
    const qsizetype eq = line.indexOf(u'=');
    if (eq < 0) {
        parsed.name = line;
    } else {
        parsed.name = trimBlanks(line.left(eq));
        parsed.value = trimBlanks(line.mid(eq + 1));
    }
    return parsed;
}

/// Where a key lives in the parsed file.
struct Location
{
    qsizetype sectionLine = -1; ///< header of the first section of that name, -1 when none
    qsizetype lastLine = -1;    ///< last non-blank line of that section (its header when empty)
    qsizetype keyLine = -1;     ///< first line of the key in that section, -1 when none
};

Location locate(const std::vector<RawLine>& lines, const Encoding& encoding, const QString& section,
                const QString& key, std::vector<ParsedLine>* parsedOut = nullptr)
{
    Location at;
    for (qsizetype i = 0; i < qsizetype(lines.size()); ++i) {
        ParsedLine parsed = parseLine(lines[size_t(i)].text, encoding);
        if (at.sectionLine < 0) {
            if (parsed.kind == ParsedLine::Section && sameName(parsed.name, section))
                at.sectionLine = at.lastLine = i;
        } else {
            if (parsed.kind == ParsedLine::Section)
                break;
            if (parsed.kind == ParsedLine::Entry) {
                at.lastLine = i;
                if (at.keyLine < 0 && sameName(parsed.name, key))
                    at.keyLine = i;
            }
        }
        if (parsedOut)
            parsedOut->push_back(std::move(parsed));
    }
    return at;
}

std::optional<QByteArray> readFile(const QString& path)
{
    QFile file(path);
    if (!file.exists())
        return QByteArray();
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

/// The stored form of a text meant for one line, or none when it cannot be stored as such.
std::optional<QByteArray> lineText(const QString& text, const Encoding& encoding)
{
    for (QChar c : text) {
        if (c == u'\r' || c == u'\n' || c == u'\0')
            return std::nullopt;
    }
    QByteArray bytes = encoding.encode(text);
    if (encoding.decode(bytes) != text)
        return std::nullopt; // characters outside the encoding would come back as something else
    return bytes;
}

/// The first bytes of a GBK text, at most limit of them, never ending inside a double-byte character.
QByteArray cutGbk(const QByteArray& bytes, qsizetype limit)
{
    if (bytes.size() <= limit)
        return bytes;
    qsizetype i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        const qsizetype length = (lead >= 0x81 && lead <= 0xFE && i + 1 < bytes.size()) ? 2 : 1;
        if (i + length > limit)
            break;
        i += length;
    }
    return bytes.left(i);
}

} // namespace

QString readString(const QString& path, const QString& section, const QString& key, int bufferSize)
{
    if (bufferSize <= 1)
        return {};
    const std::optional<QByteArray> bytes = readFile(path);
    if (!bytes || bytes->isEmpty())
        return {};
    const FileText file = splitEncoding(*bytes);
    const std::vector<RawLine> lines = splitLines(file.body);
    std::vector<ParsedLine> parsed;
    const Location at = locate(lines, file.encoding, trimBlanks(section), trimBlanks(key), &parsed);
    if (at.keyLine < 0)
        return {};
    QString value = parsed[size_t(at.keyLine)].value.value_or(QString());
    if (value.size() > 1 && (value.front() == u'"' || value.front() == u'\'') &&
        value.back() == value.front())
        value = value.mid(1, value.size() - 2);
    return gbk::decode(cutGbk(gbk::encode(value), bufferSize - 1));
}

bool writeString(const QString& path, const QString& givenSection, const QString& givenKey,
                 const QString& value)
{
    // Names are matched and written without the blanks around them, as they are read.
    const QString section = trimBlanks(givenSection);
    const QString key = trimBlanks(givenKey);
    // The practice saves its position from a worker thread while a window may change another
    // value: each write reads, changes and replaces the file as one step, so none is lost.
    static QMutex oneWriterAtATime;
    const QMutexLocker lock(&oneWriterAtATime);

    const std::optional<QByteArray> old = readFile(path);
    if (!old)
        return false;
    const QFileInfo info(path);
    if (info.exists() && (!info.isFile() || !info.isWritable()))
        return false; // a read-only file stays as it is, even in a writable folder
    const FileText file = splitEncoding(*old);
    const Encoding& encoding = file.encoding;

    const std::optional<QByteArray> sectionBytes = lineText(section, encoding);
    const std::optional<QByteArray> keyBytes = lineText(key, encoding);
    // Leading blanks of the value would be lost on reading anyway.
    qsizetype skip = 0;
    while (skip < value.size() && isBlank(value[skip]))
        ++skip;
    const std::optional<QByteArray> valueBytes = lineText(value.mid(skip), encoding);
    // A key line that starts with "[" and holds a "]" would read as a section header.
    if (!sectionBytes || !keyBytes || !valueBytes || section.isEmpty() || key.isEmpty() ||
        section.contains(u']') || key.contains(u'=') || key.startsWith(u'['))
        return false;

    static const QByteArray crlf("\r\n");

    std::vector<RawLine> lines = splitLines(file.body);
    std::vector<ParsedLine> parsed;
    const Location at = locate(lines, encoding, section, key, &parsed);
    if (at.keyLine >= 0) {
        // The key keeps its spelling; the rest of its line is the new value.
        const std::optional<QByteArray> name = lineText(parsed[size_t(at.keyLine)].name, encoding);
        RawLine& line = lines[size_t(at.keyLine)];
        line.text = name.value_or(*keyBytes) + '=' + *valueBytes;
        line.end = crlf;
    } else {
        const RawLine entry{*keyBytes + '=' + *valueBytes, crlf};
        if (at.sectionLine >= 0) {
            lines[size_t(at.lastLine)].end =
                lines[size_t(at.lastLine)].end.isEmpty() ? crlf : lines[size_t(at.lastLine)].end;
            lines.insert(lines.begin() + at.lastLine + 1, entry);
        } else {
            if (!lines.empty() && lines.back().end.isEmpty())
                lines.back().end = crlf;
            lines.push_back(RawLine{'[' + *sectionBytes + ']', crlf});
            lines.push_back(entry);
        }
    }

    QByteArray body;
    body.reserve(file.body.size() + valueBytes->size() + keyBytes->size() + sectionBytes->size() + 8);
    for (const RawLine& line : lines)
        body += line.text + line.end;
    const QByteArray out = joinEncoding(encoding, body);
    if (info.exists() && out == *old)
        return true; // nothing changes: no need to touch the disk
    return durablefile::replace(path, out);
}

} // namespace drivoq::profile
