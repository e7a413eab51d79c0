#pragma once

#include "access/accessstream.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace drivoq {

/// Called while rows arrive: rows received so far and rows expected (0 when unknown); returning
/// false stops the reading. Called once more with (-1, -1) when the reading ends, however it ends.
using AccessProgress = std::function<bool(qint64 done, qint64 total)>;

/// How an Access 97 file is read. Every read happens in a child process, the program's own
/// "drivoq-bank import --rows", so that a damaged file can crash or hang only that process.
struct AccessReadOptions
{
    QString readerProgram;   ///< the drivoq-bank executable; empty: beside the running program
    int codePage = 0;        ///< the code page of the file's text; 0: the one its header names, else 936
    int timeoutMs = 0;       ///< wall-clock limit of the child; 0: from the file's size
    qint64 outputLimit = 0;  ///< most bytes the child may send; 0: from the file's size
    qint64 memoryLimit = 0;  ///< the child's address-space limit in bytes; 0: from the file's size
    AccessProgress progress; ///< optional
};

/// The drivoq-bank executable beside the running program.
QString defaultAccessReader();

struct AccessColumn
{
    QString name;
    accessstream::ColumnKind kind = accessstream::ColumnKind::Text;
};

/// One table as read, rows in stored order; a null value is std::nullopt.
struct AccessTable
{
    QString name;
    QList<AccessColumn> columns;
    QList<QList<std::optional<QString>>> rows;
};

/// Receives tables as they arrive: a table's columns first, then its rows in stored order.
class AccessRowSink
{
public:
    virtual ~AccessRowSink() = default;
    virtual void beginTable(const QString& name, const QList<AccessColumn>& columns) = 0;
    virtual void row(const QList<std::optional<QString>>& values) = 0;
    virtual void endTable() = 0;
};

/// Reads `tables` of the Access 97 file `path`; each request is a table name, optionally followed
/// by ":" and a comma-separated list of the only columns wanted. Every row that arrives is checked
/// before it reaches the sink. Throws BankError naming `path` when the file is missing, a table is
/// missing, or the child crashes, hangs, sends too much or sends anything malformed.
void readAccessTables(const QString& path, const QStringList& tables, AccessRowSink& sink,
                      const AccessReadOptions& options = {});

/// The same, collected in memory.
QList<AccessTable> readAccessTables(const QString& path, const QStringList& tables,
                                    const AccessReadOptions& options = {});

/// Converts the Access 97 question bank `in` into an SQLite bank `out` with the same rows in the
/// same order and the same texts. `out` is replaced only when the conversion succeeds.
/// Throws BankError naming `in` (or `out` when it cannot be written).
void importAccessBank(const QString& in, const QString& out, const AccessReadOptions& options = {});

/// Where an Access 97 "data.dat" is answered from: an SQLite copy in the per-user cache, made once
/// and made again when the file's size, modification time or content changes.
struct AccessCacheSettings
{
    QString cacheDir;       ///< empty: QStandardPaths::CacheLocation
    AccessReadOptions read; ///< how a conversion reads the file
};

class AccessBankCache
{
public:
    /// Settings for the whole program: the windows set a progress display, tests a reader and a folder.
    static void configure(const AccessCacheSettings& settings);
    static AccessCacheSettings settings();

    /// The cached SQLite bank for the Access file `path`, converting it first when needed.
    /// Throws BankError naming `path`.
    static QString resolve(const QString& path);

    /// The cache file name that `path` would use now (it may not exist yet).
    static QString cachePathFor(const QString& path);
};

} // namespace drivoq
