#include "app/help.h"

#include "app/helpviewer.h"

namespace drivoq {

void showHelp(QWidget* parent, const QString& chmPath, const QString& topic)
{
    HelpViewer::showHelp(parent, chmPath, topic);
}

} // namespace drivoq
