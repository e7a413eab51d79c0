#include "exam/recordslogic.h"

#include "common/dialogport.h"
#include "exam/examrecords.h"

#include <utility>

namespace drivoq {

RecordsLogic::RecordsLogic(QString recordLogPath, DialogPort& dialogs, QObject* parent)
    : ViewLogic(parent), m_path(std::move(recordLogPath)), m_dialogs(dialogs)
{}

void RecordsLogic::LoadRecords()
{
    const Change change(*this);
    m_view.lines = ReadExamRecords(m_path);
}

bool RecordsLogic::ClearRecords()
{
    const Change change(*this);
    if (!m_dialogs.confirm(QStringLiteral("清空考试记录..."), QStringLiteral("\r\n是否要清空考试记录\r\n")))
        return false;
    QString error;
    if (!ClearExamRecords(m_path, &error)) {
        m_dialogs.inform(error);
        return false;
    }
    m_view.lines.clear();
    return true;
}

} // namespace drivoq
