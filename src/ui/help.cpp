#include "ui/help.h"

#include "ui/helpviewer.h"

namespace drivoq {

void showHelp(QWidget* parent, const QString& chmPath, const QString& topic)
{
    HelpViewer::showHelp(parent, chmPath, topic);
}

} // namespace drivoq
