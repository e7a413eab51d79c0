#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace drivoq {

/// Opens the compiled help file at a topic (its default topic when none is given), owned by
/// `parent`. A missing file or topic is reported by the help viewer itself.
void showHelp(QWidget* parent, const QString& chmPath, const QString& topic = QString());

/// How a window opens the help: showHelp() in the program, a recorder in tests.
using HelpOpener = std::function<void(QWidget* parent, const QString& chmPath, const QString& topic)>;

} // namespace drivoq
