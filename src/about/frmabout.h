#pragma once

#include "ui/help.h"

#include <QDialog>
#include <QUrl>

#include <functional>

class QLabel;

namespace drivoq {

class DialogPort;
class FrameBar;
class PictureBox;
class xpcmdbutton;

/// The about box: product title, version, description and legal warning; closes, opens the help
/// at "NewTopic.htm" and opens the maker's web site.
class frmAbout : public QDialog
{
    Q_OBJECT

public:
    using UrlLauncher = std::function<bool(const QUrl&)>;

    frmAbout(const QString& helpFile, DialogPort& dialogs, QWidget* parent = nullptr);
    ~frmAbout() override;

    /// The maker's web site.
    static QUrl makerUrl();
    /// "版本号 " and the version as major.minor.revision.
    static QString versionText(int major, int minor, int revision);
    static QString descriptionText();
    static QString disclaimerText();

    /// Opens the maker's web site in the user's browser without loading the dialog; when no
    /// browser can be started the user is told "此时系统信息不可用".
    static void openUrl();
    static void openUrl(DialogPort& dialogs, const UrlLauncher& launch);

    void setHelpOpener(HelpOpener opener) { m_helpOpener = std::move(opener); }
    void setUrlLauncher(UrlLauncher launcher) { m_urlLauncher = std::move(launcher); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void openHelpTopic();
    void openSite();

    QString m_helpFile;
    DialogPort& m_dialogs;
    HelpOpener m_helpOpener;
    UrlLauncher m_urlLauncher;

    FrameBar* XPForm1;
    PictureBox* picIcon;
    QLabel* lblTitle;
    QLabel* lblVersion;
    QLabel* lblDescription;
    QLabel* lblDisclaimer;
    xpcmdbutton* cmdOK;
    xpcmdbutton* cmd_help;
    bool m_centred = false;
};

} // namespace drivoq
