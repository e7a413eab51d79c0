#pragma once

#include <QLockFile>
#include <QString>

#include <memory>

namespace drivoq {

/// Keeps a second copy of the program from running beside the first. The first copy holds a
/// lock file for as long as it lives; a lock left behind by a copy that crashed is taken over.
/// When the lock cannot be created where it belongs (a runtime folder that is missing, read-only
/// or not a folder), the per-user lock in the temporary folder stands in for it, so every copy
/// started on the same system still meets the others there.
class SingleInstanceGuard
{
public:
    enum class Outcome
    {
        Held,             ///< this copy holds the lock: it is the only one running
        OtherCopyRunning, ///< another running copy holds the lock
        Unavailable,      ///< no lock file could be created; whether another copy runs is unknown
    };

    /// `fallbackPath` empty: the per-user lock in the temporary folder.
    explicit SingleInstanceGuard(const QString& lockPath, const QString& fallbackPath = QString());
    ~SingleInstanceGuard();

    /// The per-user lock file: in the user's runtime folder, or the temporary folder when the
    /// system has none.
    static QString defaultLockPath();
    /// The per-user lock file in the temporary folder.
    static QString fallbackLockPath();

    /// Tries to take the lock, at its own place and then at the fallback's.
    Outcome tryAcquire();
    /// True when this copy now holds the lock (it is the only one running).
    bool acquire() { return tryAcquire() == Outcome::Held; }

    bool isHeld() const { return m_held && m_held->isLocked(); }
    /// The lock file this copy holds, or the first place tried while it holds none.
    QString lockPath() const { return m_heldPath.isEmpty() ? m_path : m_heldPath; }
    /// After Unavailable: why no lock file could be created, in Chinese, for the user.
    QString problem() const { return m_problem; }

private:
    Outcome tryOne(const QString& path, QString* reason);

    QString m_path;
    QString m_fallbackPath;
    QString m_heldPath;
    QString m_problem;
    std::unique_ptr<QLockFile> m_held;
};

} // namespace drivoq
