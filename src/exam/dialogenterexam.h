#pragma once

#include "common/apppaths.h"

#include <QDialog>

class QGroupBox;
class QLabel;

namespace drivoq {

class FrameBar;
class xpcheckbox;
class xpcmdbutton;

/// The notice shown before an exam. However it closes, it stores the show-every-time choice.
class DialogEnterExam : public QDialog
{
    Q_OBJECT

public:
    explicit DialogEnterExam(const AppPaths& paths, QWidget* parent = nullptr);

    FrameBar* XPForm1 = nullptr;
    QGroupBox* FrameShow = nullptr;
    QLabel* LabelShow = nullptr;
    xpcheckbox* CheckShow = nullptr;
    xpcmdbutton* OKButton = nullptr;

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    AppPaths m_paths;
    bool m_stored = false;
};

} // namespace drivoq
