// The progress dialog that the windows show while an Access 97 bank converts.

#include "access/accessimport.h"
#include "access/accessprogressdialog.h"

#include <QProgressDialog>
#include <QTest>
#include <QWidget>

using namespace drivoq;

class TestAccessProgressDialog : public QObject
{
    Q_OBJECT

private slots:
    void followsTheConversionAndCancels_data()
    {
        QTest::addColumn<bool>("cancel");
        QTest::addRow("runs to the end") << false;
        QTest::addRow("cancelled") << true;
    }
    void followsTheConversionAndCancels()
    {
        QFETCH(bool, cancel);
        QWidget window;
        AccessProgressDialog progress(&window);

        QVERIFY(progress.converting(0, 1500));
        auto* dialog = window.findChild<QProgressDialog*>();
        QVERIFY(dialog);
        QCOMPARE(dialog->labelText(), QStringLiteral("正在转换 Access 97 题库，请稍候……"));
        QCOMPARE(dialog->windowTitle(), QStringLiteral("OmbrixDrivoq"));
        if (cancel)
            dialog->cancel();
        QCOMPARE(progress.converting(750, 1500), !cancel);
        if (!cancel)
            QCOMPARE(dialog->value(), 750);

        progress.conversionEnded();
        QVERIFY(!window.findChild<QProgressDialog*>());
    }
};

QTEST_MAIN(TestAccessProgressDialog)
#include "test_accessprogressdialog.moc"
