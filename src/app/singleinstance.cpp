#include "app/singleinstance.h"

#include <QDir>
#include <QStandardPaths>

namespace drivoq {

SingleInstanceGuard::SingleInstanceGuard(const QString& lockPath) : m_path(lockPath), m_lock(lockPath)
{
    // Age alone must never make a lock stale: the first copy may run for hours. A lock is stale
    // only when the process that wrote it is gone, which QLockFile checks by its process id.
    m_lock.setStaleLockTime(0);
}

QString SingleInstanceGuard::defaultLockPath()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    QString name = QStringLiteral("OmbrixDrivoq.lock");
    if (folder.isEmpty()) {
        // The temporary folder is shared by all users: keep one lock per user.
        folder = QDir::tempPath();
        const QString user = qEnvironmentVariable("USER", QStringLiteral("user"));
        name = QStringLiteral("OmbrixDrivoq-%1.lock").arg(user);
    }
    QDir().mkpath(folder);
    return QDir(folder).filePath(name);
}

bool SingleInstanceGuard::acquire()
{
    if (m_lock.isLocked())
        return true;
    // tryLock() takes over a lock whose writer is no longer running (a crashed copy).
    if (m_lock.tryLock(0))
        return true;
    if (m_lock.error() != QLockFile::LockFailedError)
        return false;
    qint64 pid = 0;
    QString host;
    QString app;
    if (!m_lock.getLockInfo(&pid, &host, &app)) {
        // A lock file without readable owner details (cut short by a crash while it was
        // written) would otherwise block every later start.
        if (m_lock.removeStaleLockFile())
            return m_lock.tryLock(0);
    }
    return false;
}

} // namespace drivoq
