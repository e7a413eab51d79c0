#include "exam/entrynotice.h"

#include <utility>

namespace drivoq {

EntryNotice DecideEntryNotice(const ModulUtil& settings)
{
    EntryNotice notice;
    notice.show = settings.GetShowDialog();
    notice.writable = settings.SetShowDialog(notice.show) != 0;
    if (!notice.writable)
        notice.show = true;
    return notice;
}

EntryNoticeLogic::EntryNoticeLogic(ModulUtil settings, QObject* parent)
    : ViewLogic(parent), m_settings(std::move(settings))
{}

bool EntryNoticeLogic::Open()
{
    const Change change(*this);
    const EntryNotice notice = DecideEntryNotice(m_settings);
    if (!notice.show)
        return false;
    m_view.text = m_settings.GetExamShow();
    m_view.showEveryTime = true;
    m_view.choiceVisible = notice.writable;
    m_stored = false;
    return true;
}

void EntryNoticeLogic::SetShowEveryTime(bool ticked)
{
    const Change change(*this);
    m_view.showEveryTime = ticked;
}

void EntryNoticeLogic::Close()
{
    if (m_stored)
        return;
    m_stored = true;
    m_settings.SetShowDialog(m_view.showEveryTime);
}

} // namespace drivoq
