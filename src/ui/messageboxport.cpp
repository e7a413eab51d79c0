#include "ui/messageboxport.h"

#include "common/apptext.h"

#include <QApplication>
#include <QMessageBox>

namespace drivoq {

QWidget* MessageBoxPort::owner() const
{
    // A box is centred over its owner; an owner not on screen (a window still loading, the main
    // menu hidden behind it) would leave it at the screen's corner, so take the nearest window
    // that is on screen.
    for (QWidget* window = m_owner.data(); window; window = window->parentWidget()) {
        window = window->window();
        if (window->isVisible())
            return window;
    }
    return QApplication::activeWindow();
}

namespace {

/// Bank texts (chapter names, question texts) may hold anything, markup included: shown as written.
void preparePlainBox(QMessageBox& box)
{
    box.setTextFormat(Qt::PlainText);
}

} // namespace

void MessageBoxPort::inform(const QString& text, const QString& title)
{
    QMessageBox box(QMessageBox::NoIcon, title.isEmpty() ? apptext::appTitle() : title, text, QMessageBox::Ok,
                    owner());
    preparePlainBox(box);
    box.exec();
}

bool MessageBoxPort::confirm(const QString& title, const QString& text)
{
    QMessageBox box(QMessageBox::Question, title.isEmpty() ? apptext::appTitle() : title, text,
                    QMessageBox::Yes | QMessageBox::No, owner());
    preparePlainBox(box);
    return box.exec() == QMessageBox::Yes;
}

} // namespace drivoq
