#include "ui/messageboxport.h"

#include "common/apptext.h"

#include <QApplication>
#include <QMessageBox>

namespace drivoq {

QWidget* MessageBoxPort::owner() const
{
    return m_owner ? m_owner.data() : QApplication::activeWindow();
}

void MessageBoxPort::inform(const QString& text, const QString& title)
{
    QMessageBox box(QMessageBox::NoIcon, title.isEmpty() ? apptext::appTitle() : title, text, QMessageBox::Ok,
                    owner());
    box.exec();
}

bool MessageBoxPort::confirm(const QString& title, const QString& text)
{
    QMessageBox box(QMessageBox::Question, title.isEmpty() ? apptext::appTitle() : title, text,
                    QMessageBox::Yes | QMessageBox::No, owner());
    return box.exec() == QMessageBox::Yes;
}

} // namespace drivoq
