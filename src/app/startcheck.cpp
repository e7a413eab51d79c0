#include "app/startcheck.h"

#include "app/formmain.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace drivoq {

namespace {

constexpr int kPollMs = 100;

void say(const QString& line)
{
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

QWidget* visibleTopLevel(const char* objectName)
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && w->objectName() == QLatin1String(objectName))
            return w;
    }
    return nullptr;
}

QString shownText(QWidget* w)
{
    if (auto* edit = qobject_cast<QTextEdit*>(w))
        return edit->toPlainText();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(w))
        return plain->toPlainText();
    return w->property("text").toString();
}

/// Answers whatever modal window is up: Yes (or the default button) in a message box, accept in
/// any other dialog.
void answerModal()
{
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal)
        return;
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        say(QStringLiteral("message: %1 | %2").arg(box->windowTitle(), box->text().simplified()));
        QAbstractButton* yes = box->button(QMessageBox::Yes);
        QAbstractButton* button = yes ? yes : static_cast<QAbstractButton*>(box->defaultButton());
        if (button)
            button->click();
        else
            box->accept();
        return;
    }
    if (auto* dialog = qobject_cast<QDialog*>(modal)) {
        say(QStringLiteral("dialog: %1").arg(dialog->windowTitle()));
        dialog->accept();
    }
}

/// A step is retried every poll until it reports that it is done.
using Step = std::function<bool()>;

class Driver : public QObject
{
public:
    Driver(std::vector<std::pair<QString, Step>> steps, int timeoutMs)
        : QObject(QCoreApplication::instance()), m_steps(std::move(steps))
    {
        auto* poll = new QTimer(this);
        connect(poll, &QTimer::timeout, this, &Driver::tick);
        poll->start(kPollMs);
        // A timer does not fire again while its own handler runs, and a step may be waiting in a
        // modal window's event loop: the answers come from a timer of their own.
        auto* answers = new QTimer(this);
        connect(answers, &QTimer::timeout, this, &answerModal);
        answers->start(kPollMs);
        QTimer::singleShot(timeoutMs, this, [this] {
            say(QStringLiteral("FAILED: no progress at step \"%1\"").arg(m_steps[m_next].first));
            std::fflush(stdout);
            std::_Exit(1); // the normal exit could wait on a nested event loop that never ends
        });
    }

private:
    void tick()
    {
        if (m_busy || m_next >= m_steps.size())
            return;
        // A step may open a modal window; the timer keeps firing inside its event loop.
        m_busy = true;
        const bool done = m_steps[m_next].second();
        m_busy = false;
        if (done) {
            say(QStringLiteral("ok: %1").arg(m_steps[m_next].first));
            ++m_next;
        }
    }

    std::vector<std::pair<QString, Step>> m_steps;
    size_t m_next = 0;
    bool m_busy = false;
};

} // namespace

void startSelfCheck(const FormMain* mainMenu, int timeoutMs)
{
    auto menu = [mainMenu] { return const_cast<FormMain*>(mainMenu); };
    auto child = [](QWidget* window, const char* name) -> QWidget* {
        return window ? window->findChild<QWidget*>(QLatin1String(name)) : nullptr;
    };
    auto click = [child](QWidget* window, const char* name) {
        auto* button = qobject_cast<QAbstractButton*>(child(window, name));
        if (!button || !button->isVisible() || !button->isEnabled())
            return false;
        button->click();
        return true;
    };

    std::vector<std::pair<QString, Step>> steps;
    steps.emplace_back(QStringLiteral("main menu shown"), [menu] { return menu()->isVisible(); });
    steps.emplace_back(QStringLiteral("practice opened"), [menu] {
        QMetaObject::invokeMethod(menu(), &FormMain::openPractice, Qt::QueuedConnection);
        return true;
    });
    steps.emplace_back(QStringLiteral("chapters listed"), [child] {
        auto* tree = qobject_cast<QTreeWidget*>(child(visibleTopLevel("FormTran"), "TreeView"));
        if (!tree || tree->topLevelItemCount() == 0 || tree->topLevelItem(0)->childCount() == 0)
            return false;
        QTreeWidgetItem* first = tree->topLevelItem(0)->child(0);
        say(QStringLiteral("chapters: %1, first: %2")
                .arg(tree->topLevelItem(0)->childCount())
                .arg(first->text(0)));
        Q_EMIT tree->itemClicked(first, 0);
        return true;
    });
    steps.emplace_back(QStringLiteral("question shown"), [child] {
        const QString text = shownText(child(visibleTopLevel("FormTran"), "TextContent"));
        if (text.isEmpty())
            return false;
        say(QStringLiteral("question: %1").arg(text.simplified().left(40)));
        return true;
    });
    steps.emplace_back(QStringLiteral("answered"),
                       [click] { return click(visibleTopLevel("FormTran"), "OptionAnawer0"); });
    steps.emplace_back(QStringLiteral("practice closed"), [menu] {
        if (QWidget* practice = visibleTopLevel("FormTran"))
            practice->close();
        return menu()->isVisible();
    });
    steps.emplace_back(QStringLiteral("exam opened"), [menu] {
        QMetaObject::invokeMethod(menu(), &FormMain::openExam, Qt::QueuedConnection);
        return true;
    });
    steps.emplace_back(QStringLiteral("exam started"),
                       [click] { return click(visibleTopLevel("FormExam"), "cmd_start"); });
    steps.emplace_back(QStringLiteral("exam answered"),
                       [click] { return click(visibleTopLevel("FormExam"), "OptionAnawer0"); });
    steps.emplace_back(QStringLiteral("exam ended"),
                       [click] { return click(visibleTopLevel("FormExam"), "cmd_exit"); });
    steps.emplace_back(QStringLiteral("back at the main menu"),
                       [menu] { return !visibleTopLevel("FormExam") && menu()->isVisible(); });
    steps.emplace_back(QStringLiteral("program ended"), [menu] {
        QMetaObject::invokeMethod(menu(), &FormMain::exitProgram, Qt::QueuedConnection);
        return true;
    });
    new Driver(std::move(steps), timeoutMs);
}

} // namespace drivoq
