#pragma once

#include "access/accessimport.h"

#include <QString>
#include <QStringList>

namespace drivoq::bankexport {

/// What an export wrote, and what keeps the sources from giving back the very same bank.
struct ExportResult
{
    int chapters = 0;
    int questions = 0;
    int pictures = 0;
    QStringList problems; ///< nothing was written when there is one
    QStringList notes;    ///< written, with these remarks
};

/// Writes the editable sources of a bank (SQLite or Access 97) into `dir`, which must be empty or
/// not exist: one "NN.txt" per chapter in the build's format and the pictures under pictures/.
/// Building the sources answers the program's four queries exactly as the bank does: a question
/// whose text is not a plain question with three "1、…" options is kept whole on a "content:"
/// line, and each picture document is kept as it is in pictures/<chapter>-<id>.rtf, with the
/// picture it shows beside it as a PNG to look at. `access` says how an Access bank is read.
ExportResult exportBank(const QString& bankPath, const QString& dir, const AccessReadOptions& access = {});

} // namespace drivoq::bankexport
