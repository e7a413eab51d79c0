#pragma once

#include <QPixmap>
#include <QString>

#include "common/legacytext.h"

class QApplication;

namespace drivoq {

/// Settings that must be made before the QApplication object exists (high-DPI scaling).
void prepareApplication();

/// The program's application-wide set-up: its name, Qt's own Chinese texts (standard buttons of
/// message boxes), "宋体" mapped to a Simplified Chinese font, the standard control font
/// "宋体" 9 pt and the program icon.
void setupApplication(QApplication& app);

/// One of the program's pictures (splash.png, mainpic.png, banner.png, aboutbanner.png), at
/// twice its size when a screen of the program has a device pixel ratio above 1.
QPixmap artPixmap(const QString& name);

} // namespace drivoq
