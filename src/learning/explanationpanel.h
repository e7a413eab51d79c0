#pragma once

#include "learning/practiceexplainer.h"

#include <QWidget>

class QLabel;
class QTextBrowser;

namespace drivoq::learning {

/// A small window that follows the practice window and shows the explanation and law article of
/// the question on show (PracticeExplainer decides when). It lies beside the practice window,
/// on the right where the screen has room, else on the left, else below, so it never covers the
/// question, the options, the picture or the marks; it moves and hides with its owner.
class ExplanationPanel : public QWidget
{
    Q_OBJECT

public:
    ExplanationPanel(QWidget* owner, const QString& bankPath);

    PracticeExplainer& explainer() { return m_explainer; }
    QTextBrowser* text() const { return m_text; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void render();
    void place();

    QWidget* m_owner;
    PracticeExplainer m_explainer;
    QLabel* m_title = nullptr;
    QTextBrowser* m_text = nullptr;
};

} // namespace drivoq::learning
