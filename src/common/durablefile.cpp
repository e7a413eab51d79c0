#include "common/durablefile.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <csignal>
#include <ctime>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace drivoq::durablefile {

namespace {

/// A temporary file nobody holds a lock on and older than this belongs to a writer that is gone,
/// whatever its process number says (numbers are reused).
constexpr time_t kStaleAfterSeconds = 60;

const QByteArray kTempSuffix(".new");

bool fail(int* errnum, int error)
{
    if (errnum)
        *errnum = error;
    return false;
}

bool processGone(long pid)
{
    return pid > 0 && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}

/// Flushes a folder's entries; a file system that cannot do so has nothing more to flush.
void syncFolder(const QByteArray& folder)
{
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

/// Removes ".NAME.PID.RANDOM.new" files of writers that were killed before they finished.
void removeLeftovers(const QByteArray& folder, const QByteArray& prefix)
{
    DIR* dir = ::opendir(folder.constData());
    if (!dir)
        return;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (!name.startsWith(prefix) || !name.endsWith(kTempSuffix))
            continue;
        const QByteArray middle = name.mid(prefix.size(), name.size() - prefix.size() - kTempSuffix.size());
        const qsizetype dot = middle.indexOf('.');
        bool numbered = false;
        const long pid = dot > 0 ? middle.left(dot).toLong(&numbered) : 0;
        if (!numbered)
            continue;
        const QByteArray path = folder + '/' + name;
        const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0)
            continue;
        struct stat held
        {
        };
        struct stat named
        {
        };
        // A live writer holds its lock from a moment after creating the file until it is renamed.
        if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            (processGone(pid) || std::time(nullptr) - held.st_mtime > kStaleAfterSeconds) &&
            ::lstat(path.constData(), &named) == 0 && named.st_ino == held.st_ino &&
            named.st_dev == held.st_dev)
            ::unlink(path.constData());
        ::close(fd);
    }
    ::closedir(dir);
}

/// Where a replacement goes: the file itself, or the file a symbolic link points to.
struct Target
{
    QByteArray folder;
    QByteArray name;   ///< full path
    QByteArray prefix; ///< ".NAME." of its temporary files
};

Target resolve(const QString& path)
{
    QString target = path;
    const QFileInfo given(path);
    if (given.isSymLink())
        target = given.symLinkTarget();
    const QFileInfo info(target);
    return {QFile::encodeName(info.absolutePath()), QFile::encodeName(info.absoluteFilePath()),
            '.' + QFile::encodeName(info.fileName()) + '.'};
}

QByteArray temporaryName(const Target& target)
{
    return target.folder + '/' + target.prefix + QByteArray::number(qint64(::getpid())) + '.' +
           QByteArray::number(QRandomGenerator::global()->generate(), 36) + kTempSuffix;
}

} // namespace

QString temporaryPath(const QString& path)
{
    const Target target = resolve(path);
    removeLeftovers(target.folder, target.prefix);
    QByteArray name;
    struct stat st
    {
    };
    do
        name = temporaryName(target);
    while (::lstat(name.constData(), &st) == 0);
    return QFile::decodeName(name);
}

bool commit(const QString& temporary, const QString& path, int* errnum)
{
    const Target target = resolve(path);
    const QByteArray temp = QFile::encodeName(temporary);
    int error = 0;
    if (!sync(temporary, &error) || ::rename(temp.constData(), target.name.constData()) != 0) {
        if (error == 0)
            error = errno;
        ::unlink(temp.constData());
        return fail(errnum, error);
    }
    syncFolder(target.folder);
    return true;
}

bool replace(const QString& path, QByteArrayView bytes, int* errnum)
{
    const Target resolved = resolve(path);
    const QByteArray& folder = resolved.folder;
    const QByteArray& targetName = resolved.name;
    const QByteArray& prefix = resolved.prefix;

    struct stat old
    {
    };
    const bool hadOld = ::stat(targetName.constData(), &old) == 0;
    if (hadOld && S_ISDIR(old.st_mode))
        return fail(errnum, EISDIR);
    if (hadOld && !S_ISREG(old.st_mode))
        return fail(errnum, EINVAL);

    removeLeftovers(folder, prefix);

    QByteArray temp;
    int fd = -1;
    for (int attempt = 0; attempt < 64 && fd < 0; ++attempt) {
        temp = temporaryName(resolved);
        fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd < 0 && errno != EEXIST)
            return fail(errnum, errno);
    }
    if (fd < 0)
        return fail(errnum, EEXIST);
    ::flock(fd, LOCK_EX);

    auto discard = [&](int error) {
        ::unlink(temp.constData());
        ::close(fd);
        return fail(errnum, error);
    };
    if (hadOld)
        ::fchmod(fd, old.st_mode & 07777); // best effort: the contents matter more than the mode

    const char* at = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, at, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return discard(errno);
        if (n == 0)
            return discard(EIO);
        at += n;
        left -= n;
    }
    if (::fsync(fd) != 0)
        return discard(errno);
    if (::rename(temp.constData(), targetName.constData()) != 0)
        return discard(errno);
    ::close(fd); // the bytes are on the disk already; closing cannot lose them
    syncFolder(folder);
    return true;
}

bool sync(const QString& path, int* errnum)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return fail(errnum, errno);
    if (::fsync(fd) != 0) {
        const int error = errno;
        ::close(fd);
        return fail(errnum, error);
    }
    ::close(fd);
    syncFolder(QFile::encodeName(QFileInfo(path).absolutePath()));
    return true;
}

} // namespace drivoq::durablefile
