#pragma once

#include <QStringList>

namespace drivoq {

/// "drivoq-bank import [--codepage N] IN OUT": converts an Access 97 bank into an SQLite bank,
/// reading it through a child process of this program.
/// "drivoq-bank import --rows [--codepage N] [--] IN [TABLE[:COLUMN,...] ...]": that child; writes the
/// tables' rows to standard output.
/// `arguments` are those after "import"; returns the exit status.
int runImportCommand(const QStringList& arguments);

/// Why the import may not write OUT, or empty when it may: OUT may be new, empty or an SQLite
/// bank; it may not be IN itself (whatever path, hard link or symbolic link leads to it), an
/// Access database, or any other file.
QString refuseImportOutput(const QString& in, const QString& out);

} // namespace drivoq
