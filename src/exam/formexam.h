#pragma once

#include "common/apppaths.h"

#include <QString>
#include <QTimer>
#include <QWidget>

#include <memory>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLCDNumber;
class QRadioButton;

namespace drivoq {

class Clock;
class DialogPort;
class ExamLogic;
class FrameBar;
class PictureArea;
class RandomSource;
class xpcmdbutton;

/// What the exam window works with; anything left null takes the program's own (the system clock,
/// the clock-seeded generator, message boxes over the window).
struct ExamServices
{
    const Clock* clock = nullptr;
    RandomSource* random = nullptr;
    DialogPort* dialogs = nullptr;
};

/// The mock exam window: a frameless top-level window that renders the exam logic's view and
/// forwards its controls' events to the logic. Constructing it only builds the controls; start()
/// runs the opening (the entry notice when it is due, the first paper) and then shows the window.
/// It deletes itself when closed, after emitting unloaded().
class FormExam : public QWidget
{
    Q_OBJECT

public:
    explicit FormExam(const AppPaths& paths, QWidget* parent = nullptr, const ExamServices& services = {});
    ~FormExam() override;

    ExamLogic& logic() const { return *m_logic; }

    /// The opening of the exam: reads the quotas, shows the entry notice when it is due (modal,
    /// while the window is not yet on screen), composes the first paper, then shows the window.
    void start();

    xpcmdbutton* cmd_start = nullptr;
    xpcmdbutton* cmd_exit = nullptr;
    xpcmdbutton* cmd_changer = nullptr;
    xpcmdbutton* cmd_prev = nullptr;
    xpcmdbutton* cmd_next = nullptr;
    QLCDNumber* LED1 = nullptr;
    QLabel* LabelResultNum = nullptr;
    QGroupBox* FrameContent = nullptr;
    QLabel* TextContent = nullptr;
    PictureArea* RichTextBoxPic = nullptr;
    QLabel* LabelResult = nullptr;
    QGroupBox* FrameAnwer = nullptr;
    QRadioButton* OptionAnawer[3] = {};
    FrameBar* XPForm1 = nullptr;
    QTimer TimerExam;

Q_SIGNALS:
    /// The window has closed and dropped its exam; the main menu shows itself again.
    void unloaded();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void setUpControls();
    void ShowEntryNotice();
    void render();

    AppPaths m_paths;
    std::unique_ptr<Clock> m_ownClock;
    std::unique_ptr<RandomSource> m_ownRandom;
    std::unique_ptr<DialogPort> m_ownDialogs;
    DialogPort* m_dialogs = nullptr;
    std::unique_ptr<ExamLogic> m_logic;
    QButtonGroup* m_options = nullptr;
    QString m_shownRtf;
    bool m_closeScheduled = false;
    bool m_centred = false;
    bool m_unloaded = false;
};

} // namespace drivoq
