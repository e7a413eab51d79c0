#include "about/frmabout.h"
#include "controls/xpcmdbutton.h"
#include "testsupport.h"
#include "ui/appsetup.h"
#include "ui/framebar.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QTest>

using namespace drivoq;

class TestAbout : public QObject
{
    Q_OBJECT

private:
    testsupport::ScriptedDialogs m_dialogs;

    template <typename T> static T* child(QObject* parent, const char* name)
    {
        T* found = parent->findChild<T*>(QLatin1String(name));
        if (!found)
            qFatal("no child %s", name);
        return found;
    }

private Q_SLOTS:
    void init() { m_dialogs.shown.clear(); }

    void versionHasNoLeadingZeros_data()
    {
        QTest::addColumn<int>("major");
        QTest::addColumn<int>("minor");
        QTest::addColumn<int>("revision");
        QTest::addColumn<QString>("text");
        QTest::addRow("this_release") << 2 << 0 << 79 << QStringLiteral("版本号 2.0.79");
        QTest::addRow("two_digit_minor") << 3 << 10 << 5 << QStringLiteral("版本号 3.10.5");
    }

    void versionHasNoLeadingZeros()
    {
        QFETCH(int, major);
        QFETCH(int, minor);
        QFETCH(int, revision);
        QFETCH(QString, text);
        QCOMPARE(frmAbout::versionText(major, minor, revision), text);
    }

    void showsTheProgramInformation()
    {
        frmAbout about(QStringLiteral("/opt/drivoq/help.chm"), m_dialogs);
        QCOMPARE(about.windowTitle(), QStringLiteral("关于 OmbrixDrivoq"));
        QCOMPARE(child<FrameBar>(&about, "XPForm1")->caption(), QStringLiteral("关于 OmbrixDrivoq"));
        QCOMPARE(child<QLabel>(&about, "lblTitle")->text(), QStringLiteral("OmbrixDrivoq个人版"));
        QCOMPARE(child<QLabel>(&about, "lblVersion")->text(), QStringLiteral("版本号 2.0.79"));

        const QStringList paragraphs =
            child<QLabel>(&about, "lblDescription")->text().split(QLatin1Char('\n'));
        QCOMPARE(paragraphs.size(), 2);
        QVERIFY(paragraphs[0].startsWith(QStringLiteral("   ")) &&
                !paragraphs[0].startsWith(QStringLiteral("    ")));
        QCOMPARE(paragraphs[1],
                 QStringLiteral("    同时也帮助广大驾驶员更好的掌握交通法规知识，顺利通过考试。"));
        QVERIFY(!child<QLabel>(&about, "lblDisclaimer")->text().isEmpty());
    }

    void buttonsCloseAndOpenHelpTopic()
    {
        frmAbout about(QStringLiteral("/opt/drivoq/help.chm"), m_dialogs);
        QStringList calls;
        about.setHelpOpener([&](QWidget* owner, const QString& file, const QString& topic) {
            QCOMPARE(owner, &about);
            calls.append(file + QLatin1Char('|') + topic);
        });
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));

        QTest::mouseClick(child<xpcmdbutton>(&about, "cmd_help"), Qt::LeftButton);
        QCOMPARE(calls, QStringList{QStringLiteral("/opt/drivoq/help.chm|NewTopic.htm")});
        QVERIFY(about.isVisible());

        const QString folder = QStringLiteral(DRIVOQ_PROGRAM_DIR) + QStringLiteral("/tests/artifacts");
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(about.grab().save(folder + QStringLiteral("/about.png")));

        QTest::mouseClick(child<xpcmdbutton>(&about, "cmdOK"), Qt::LeftButton);
        QVERIFY(!about.isVisible());
        QCOMPARE(about.result(), int(QDialog::Accepted));
    }

    void frameCloseClosesTheDialog()
    {
        frmAbout about(QString(), m_dialogs);
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        QTest::mouseClick(child<FrameBar>(&about, "XPForm1")->closeButton(), Qt::LeftButton);
        QVERIFY(!about.isVisible());
        QCOMPARE(about.result(), int(QDialog::Rejected));
    }

    void bannerOpensTheMakersSite_data()
    {
        QTest::addColumn<bool>("browserStarts");
        QTest::addRow("browser_starts") << true;
        QTest::addRow("no_browser") << false;
    }

    void bannerOpensTheMakersSite()
    {
        QFETCH(bool, browserStarts);
        frmAbout about(QString(), m_dialogs);
        QList<QUrl> launched;
        about.setUrlLauncher([&](const QUrl& url) {
            launched.append(url);
            return browserStarts;
        });
        about.show();
        QTest::mouseClick(child<QWidget>(&about, "picIcon"), Qt::LeftButton);

        QCOMPARE(launched, QList<QUrl>{frmAbout::makerUrl()});
        QCOMPARE(m_dialogs.shown.size(), browserStarts ? 0 : 1);
        if (!browserStarts) {
            QCOMPARE(m_dialogs.shown.front().text, QStringLiteral("此时系统信息不可用"));
            QVERIFY(about.isVisible()); // the failure never ends anything
        }
    }

    void openUrlNeedsNoDialog()
    {
        QList<QUrl> launched;
        frmAbout::openUrl(m_dialogs, [&](const QUrl& url) {
            launched.append(url);
            return true;
        });
        QCOMPARE(launched.size(), 1);
        QVERIFY(launched.front().isValid());
        for (QWidget* window : QApplication::topLevelWidgets())
            QVERIFY(!qobject_cast<frmAbout*>(window));
    }
};

QTEST_MAIN(TestAbout)
#include "test_about.moc"
