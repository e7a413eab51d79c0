// libFuzzer harness for the settings-file reader and writer.
//
// Build as for fuzz_rtfpicture (clang++ only), then run for two minutes with a folder of your own:
//   mkdir -p /tmp/profile-corpus
//   build-fuzz/tests/bin/fuzz_profile -max_total_time=120 -max_len=4096 -timeout=10 /tmp/profile-corpus
//
// The input is split at NUL bytes: the file's bytes, then the section, the key and the value to
// write (UTF-8; missing parts take the names the program uses). Every read must return, the write
// must either leave the file byte for byte as it was or store the value so that reading it back
// gives what was written, and a second identical write must change nothing.

#include "common/gbk.h"
#include "settings/profile.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool isBlank(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x09 && u <= 0x0D) || u == 0x1A || u == 0x20;
}

QString trimmed(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

/// What reading gives for a value written: blanks around it go, and one pair of matching quotes.
QString readsAs(const QString& value)
{
    QString v = trimmed(value);
    if (v.size() > 1 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front())
        v = v.mid(1, v.size() - 2);
    return v;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("vedo.ini"));
    const QList<QByteArray> parts =
        QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)).split('\0');
    const QString section = parts.size() > 1 ? QString::fromUtf8(parts[1]) : QStringLiteral("SYSTEM");
    const QString key = parts.size() > 2 ? QString::fromUtf8(parts[2]) : QStringLiteral("Schedule");
    const QString value = parts.size() > 3 ? QString::fromUtf8(parts[3]) : QStringLiteral("12,1,1,37");

    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        file.write(parts[0]);
    }
    for (const char* name : {"ExamShow", "ShowDialog", "QuestionNum", "Schedule"})
        drivoq::profile::readString(path, QStringLiteral("SYSTEM"), QString::fromLatin1(name), 255);
    drivoq::profile::readString(path, section, key, 6);

    const QByteArray before = readAll(path);
    if (!drivoq::profile::writeString(path, section, key, value)) {
        if (readAll(path) != before)
            std::abort(); // a refused write changed the file
        return 0;
    }
    const QByteArray after = readAll(path);
    const QString expected = readsAs(value);
    // Values beyond GBK read back through the GBK form as something else; the rest must match.
    if (drivoq::gbk::decode(drivoq::gbk::encode(expected)) == expected &&
        drivoq::profile::readString(path, section, key, 1 << 20) != expected)
        std::abort(); // what was written does not read back
    if (!drivoq::profile::writeString(path, section, key, value) || readAll(path) != after)
        std::abort(); // writing the same value again changed the file
    return 0;
}
