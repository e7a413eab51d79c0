#pragma once

#include <QByteArrayView>
#include <QString>

namespace drivoq::durablefile {

/// Replaces the file at `path` with `bytes` so that, whatever happens (a full disk, a file-size
/// limit, the process killed, the power cut), the file holds either its old bytes or all the new
/// ones:
/// - the bytes go into a temporary file in the same folder; every byte written is checked;
/// - the temporary file is flushed to the disk before it is renamed over the old one, and the
///   folder is flushed after the rename;
/// - a symbolic link is kept: the file it points to is replaced; a replaced file keeps its
///   permission bits.
/// The temporary file is named ".NAME.PID.RANDOM.new" and locked while it is written. Such files
/// left behind by a writer that was killed (its process is gone, or it is older than a minute and
/// nobody holds its lock) are removed by the next write of the same file, so they never pile up.
/// Returns false with the system's error number in *errnum (when given) and the old file as it
/// was when anything fails.
bool replace(const QString& path, QByteArrayView bytes, int* errnum = nullptr);

/// For a file that another library writes (an SQLite database): a free name beside `path` (the
/// file a symbolic link points to) in the form replace() uses, leftovers of killed writers
/// removed. Write the new file there, then call commit().
QString temporaryPath(const QString& path);

/// Flushes `temporary` to the disk and renames it over `path` (the file a symbolic link points
/// to), then flushes the folder. On failure `temporary` is removed, `path` is left as it was, and
/// false is returned with the system's error number in *errnum.
bool commit(const QString& temporary, const QString& path, int* errnum = nullptr);

/// Flushes the file at `path` and then its folder to the disk; false with *errnum on failure.
bool sync(const QString& path, int* errnum = nullptr);

} // namespace drivoq::durablefile
