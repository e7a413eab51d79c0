#include "app/help.h"

#include "common/apptext.h"

#include <QDir>
#include <QMessageBox>

namespace drivoq {

// Stand-in until the help viewer arrives: says plainly that the help cannot be opened.
void showHelp(QWidget* parent, const QString& chmPath, const QString& topic)
{
    QString text = QStringLiteral("无法打开帮助文件：") + QDir::toNativeSeparators(chmPath);
    if (!topic.isEmpty())
        text += QStringLiteral("（") + topic + QStringLiteral("）");
    QMessageBox box(QMessageBox::NoIcon, apptext::appTitle(), text, QMessageBox::Ok, parent);
    box.exec();
}

} // namespace drivoq
