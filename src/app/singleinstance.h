#pragma once

#include <QLockFile>
#include <QString>

namespace drivoq {

/// Keeps a second copy of the program from running beside the first. The first copy holds a
/// lock file for as long as it lives; a lock left behind by a copy that crashed is taken over.
class SingleInstanceGuard
{
public:
    explicit SingleInstanceGuard(const QString& lockPath);

    /// The per-user lock file: in the user's runtime folder, or the temporary folder when the
    /// system has none.
    static QString defaultLockPath();

    /// True when this copy now holds the lock (it is the only one running); false when another
    /// running copy holds it.
    bool acquire();

    bool isHeld() const { return m_lock.isLocked(); }
    QString lockPath() const { return m_path; }

private:
    QString m_path;
    QLockFile m_lock;
};

} // namespace drivoq
