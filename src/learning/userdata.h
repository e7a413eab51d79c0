#pragma once

#include "common/apppaths.h"

#include <QString>

namespace drivoq::learning {

/// The folder that keeps this learner's own files (the wrong-answer book). A portable program
/// folder (writable, with the bank beside the program) keeps them itself; otherwise they go to
/// $XDG_DATA_HOME/drivoq (~/.local/share/drivoq by default). The folder is made on demand.
QString userDataDir(const AppPaths& paths);

/// The wrong-answer book's file in userDataDir().
QString wrongBookPath(const AppPaths& paths);

} // namespace drivoq::learning
