#include "app/singleinstance.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <unistd.h>

namespace drivoq {

namespace {

QString lockErrorText(QLockFile::LockError error)
{
    switch (error) {
    case QLockFile::PermissionError:
        return QStringLiteral("没有在该文件夹中创建文件的权限");
    case QLockFile::LockFailedError:
        return QStringLiteral("文件已被占用");
    default:
        return QStringLiteral("文件夹不存在、不可写或不是文件夹");
    }
}

} // namespace

SingleInstanceGuard::SingleInstanceGuard(const QString& lockPath, const QString& fallbackPath)
    : m_path(lockPath), m_fallbackPath(fallbackPath.isEmpty() ? fallbackLockPath() : fallbackPath)
{}

SingleInstanceGuard::~SingleInstanceGuard() = default;

QString SingleInstanceGuard::defaultLockPath()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        return fallbackLockPath();
    QDir().mkpath(folder);
    return QDir(folder).filePath(QStringLiteral("OmbrixDrivoq.lock"));
}

QString SingleInstanceGuard::fallbackLockPath()
{
    // The temporary folder is shared by all users: keep one lock per user.
    return QDir(QDir::tempPath()).filePath(QStringLiteral("OmbrixDrivoq-%1.lock").arg(::getuid()));
}

SingleInstanceGuard::Outcome SingleInstanceGuard::tryOne(const QString& path, QString* reason)
{
    auto lock = std::make_unique<QLockFile>(path);
    // Age alone must never make a lock stale: the first copy may run for hours. A lock is stale
    // only when the process that wrote it is gone, which QLockFile checks by its process id.
    lock->setStaleLockTime(0);
    // tryLock() takes over a lock whose writer is no longer running (a crashed copy).
    bool locked = lock->tryLock(0);
    if (!locked && lock->error() == QLockFile::LockFailedError) {
        qint64 pid = 0;
        QString host;
        QString app;
        if (lock->getLockInfo(&pid, &host, &app))
            return Outcome::OtherCopyRunning;
        // A lock file without readable owner details (cut short by a crash while it was
        // written) would otherwise block every later start.
        if (!lock->removeStaleLockFile())
            return Outcome::OtherCopyRunning;
        locked = lock->tryLock(0);
        if (!locked && lock->error() == QLockFile::LockFailedError)
            return Outcome::OtherCopyRunning;
    }
    if (!locked) {
        *reason =
            QStringLiteral("%1（%2）").arg(QDir::toNativeSeparators(path), lockErrorText(lock->error()));
        return Outcome::Unavailable;
    }
    m_held = std::move(lock);
    m_heldPath = path;
    return Outcome::Held;
}

SingleInstanceGuard::Outcome SingleInstanceGuard::tryAcquire()
{
    if (isHeld())
        return Outcome::Held;
    m_problem.clear();
    QString reason;
    Outcome outcome = tryOne(m_path, &reason);
    QStringList reasons{reason};
    if (outcome == Outcome::Unavailable &&
        QFileInfo(m_fallbackPath).absoluteFilePath() != QFileInfo(m_path).absoluteFilePath()) {
        outcome = tryOne(m_fallbackPath, &reason);
        reasons.append(reason);
    }
    if (outcome == Outcome::Unavailable)
        m_problem = QStringLiteral("无法创建运行锁文件：\n%1\n\n无法确认是否已有另一个 Drivoq 在运行。"
                                   "请检查这些文件夹是否存在并且可以写入。")
                        .arg(reasons.join(QLatin1Char('\n')));
    return outcome;
}

} // namespace drivoq
