#include "exam/formresult.h"

#include "common/twips.h"
#include "controls/xpcmdbutton.h"
#include "exam/examrecords.h"
#include "ui/framebar.h"
#include "ui/look.h"
#include "ui/messageboxport.h"

#include <QListWidget>

namespace drivoq {

FormResult::FormResult(const AppPaths& paths, QWidget* parent, DialogPort* dialogs)
    : QDialog(parent), m_paths(paths), m_dialogs(dialogs)
{
    if (!m_dialogs) {
        m_ownDialogs = std::make_unique<MessageBoxPort>(this);
        m_dialogs = m_ownDialogs.get();
    }
    setObjectName(QStringLiteral("FormResult"));
    setFixedSize(twips(7935), twips(4905));
    paintBackground(this, panelColour());

    const QString caption = QStringLiteral("考试记录");
    setWindowTitle(caption);
    XPForm1 = new FrameBar(this);
    XPForm1->setCaption(caption);

    ListResult = new QListWidget(this);
    ListResult->setObjectName(QStringLiteral("ListResult"));
    ListResult->setGeometry(twipsRect(480, 600, 6975, 3480));
    ListResult->setFont(songti(12));
    useLegacyRows(ListResult);
    ListResult->setFrameStyle(QFrame::Box | QFrame::Plain);
    ListResult->addItems(ReadExamRecords(AppPaths::recordLogPath()));

    auto button = [this](const QString& name, const QString& text, int left) {
        auto* b = new xpcmdbutton(this);
        b->setObjectName(name);
        b->setCaption(text);
        b->setFont(songti(9));
        b->setGeometry(twipsRect(left, 4200, 1335, 495));
        return b;
    };
    cmd_delete = button(QStringLiteral("cmd_delete"), QStringLiteral("清 空"), 2460);
    cmd_exit = button(QStringLiteral("cmd_exit"), QStringLiteral("退 出"), 4140);
    connect(cmd_delete, &xpcmdbutton::Click, this, &FormResult::clearRecords);
    connect(cmd_exit, &xpcmdbutton::Click, this, &QDialog::accept);
}

FormResult::~FormResult() = default;

void FormResult::clearRecords()
{
    if (!m_dialogs->confirm(QStringLiteral("清空考试记录..."), QStringLiteral("\r\n是否要清空考试记录\r\n")))
        return;
    ListResult->clear();
    ClearExamRecords(AppPaths::recordLogPath());
}

void FormResult::showEvent(QShowEvent* event)
{
    if (!m_centred) {
        m_centred = true;
        centreOn(this, parentWidget());
    }
    QDialog::showEvent(event);
}

void FormResult::done(int result)
{
    QDialog::done(result);
    if (!m_unloaded) {
        m_unloaded = true;
        emit unloaded();
    }
}

} // namespace drivoq
