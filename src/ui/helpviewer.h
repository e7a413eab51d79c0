#pragma once

#include "ui/chmfile.h"

#include <QPointer>
#include <QTextBrowser>
#include <QWidget>

#include <memory>

class QListWidget;
class QToolButton;

namespace drivoq {

/// Shows the pages of a compiled help file: a table of contents beside the page, links,
/// back and forward.
class HelpViewer : public QWidget
{
    Q_OBJECT
public:
    /// Opens `chmPath` at `topic` (its default topic when empty) in the one help window, creating it
    /// when needed. A missing or damaged file is reported in a message box over `parent`.
    static HelpViewer* showHelp(QWidget* parent, const QString& chmPath, const QString& topic = QString());

    HelpViewer(std::unique_ptr<ChmFile> file, const QString& chmPath);

    const QString& chmPath() const { return m_chmPath; }
    /// The modal dialog the window belongs to while it is open, if any.
    QWidget* host() const { return m_host; }
    void showTopic(const QString& topic);
    QString currentTopic() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Browser;
    void hostOver(QWidget* modal);
    void syncContents(const QString& topic);

    std::unique_ptr<ChmFile> m_file;
    QString m_chmPath;
    Browser* m_browser = nullptr;
    QListWidget* m_contents = nullptr;
    QToolButton* m_back = nullptr;
    QToolButton* m_forward = nullptr;
    QPointer<QWidget> m_host;
};

} // namespace drivoq
