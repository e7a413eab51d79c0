#pragma once

#include <QStringList>

namespace drivoq {

/// "drivoq-bank import [--codepage N] IN OUT": converts an Access 97 bank into an SQLite bank,
/// reading it through a child process of this program.
/// "drivoq-bank import --rows [--codepage N] [--] IN [TABLE[:COLUMN,...] ...]": that child; writes the
/// tables' rows to standard output.
/// `arguments` are those after "import"; returns the exit status.
int runImportCommand(const QStringList& arguments);

} // namespace drivoq
