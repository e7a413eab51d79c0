#pragma once

#include "common/apppaths.h"

#include <QDialog>

#include <memory>

class QListWidget;

namespace drivoq {

class DialogPort;
class FrameBar;
class RecordsLogic;
class xpcmdbutton;

/// The exam records window: renders the records logic's view (the log, newest first) and hands
/// the clear button to it. A frameless dialog, meant to be shown modally over the main menu;
/// emits unloaded() when it closes.
class FormResult : public QDialog
{
    Q_OBJECT

public:
    /// `dialogs` answers the clear question and hears of a failed clear; null means message boxes
    /// over this window.
    explicit FormResult(const AppPaths& paths, QWidget* parent = nullptr, DialogPort* dialogs = nullptr);
    ~FormResult() override;

    FrameBar* XPForm1 = nullptr;
    QListWidget* ListResult = nullptr;
    xpcmdbutton* cmd_delete = nullptr;
    xpcmdbutton* cmd_exit = nullptr;

    const RecordsLogic& logic() const { return *m_logic; }

    void done(int result) override;

Q_SIGNALS:
    void unloaded();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void render();

    std::unique_ptr<DialogPort> m_ownDialogs;
    DialogPort* m_dialogs = nullptr;
    std::unique_ptr<RecordsLogic> m_logic;
    bool m_centred = false;
    bool m_unloaded = false;
};

} // namespace drivoq
