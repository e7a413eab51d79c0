#include "exam/entrynotice.h"

#include "settings/modulutil.h"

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

} // namespace drivoq
