#pragma once

#include <QStringList>

namespace drivoq {

/// "drivoq-bank export BANK DIR": writes the editable sources of a bank. Returns the exit status.
int runExportCommand(const QStringList& arguments);

} // namespace drivoq
