#pragma once

#include "common/apppaths.h"

#include <QString>

namespace drivoq::learning {

/// The folder that keeps this learner's own files (the wrong-answer book): the program paths'
/// per-user data folder (the program's folder when portable, $XDG_DATA_HOME/drivoq when
/// installed), made on demand.
QString userDataDir(const AppPaths& paths);

/// The wrong-answer book's file in userDataDir().
QString wrongBookPath(const AppPaths& paths);

} // namespace drivoq::learning
