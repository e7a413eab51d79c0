#include "access/accessprogressdialog.h"

#include "access/accessimport.h"
#include "common/apptext.h"

#include <QPointer>
#include <QProgressDialog>

#include <limits>
#include <memory>

namespace drivoq {

namespace {

constexpr int kShowAfterMs = 500;

} // namespace

void installAccessProgressDialog(QWidget* parent)
{
    AccessCacheSettings settings = AccessBankCache::settings();
    auto dialog = std::make_shared<QPointer<QProgressDialog>>();
    QPointer<QWidget> owner(parent);
    settings.read.progress = [dialog, owner](qint64 done, qint64 total) {
        if (done < 0) {
            delete dialog->data();
            *dialog = nullptr;
            return true;
        }
        if (!*dialog) {
            auto* d = new QProgressDialog(QStringLiteral("正在转换 Access 97 题库，请稍候……"),
                                          QStringLiteral("取消"), 0, 0, owner.data());
            d->setWindowTitle(apptext::appTitle());
            d->setWindowModality(Qt::ApplicationModal);
            d->setMinimumDuration(kShowAfterMs);
            d->setAutoClose(false);
            d->setAutoReset(false);
            *dialog = d;
        }
        QProgressDialog* d = dialog->data();
        // An unknown total shows a busy bar.
        const qint64 limit = std::numeric_limits<int>::max();
        d->setMaximum(int(qMin(total, limit)));
        d->setValue(int(qMin(qMin(done, total), limit)));
        return !d->wasCanceled();
    };
    AccessBankCache::configure(settings);
}

} // namespace drivoq
