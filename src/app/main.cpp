#include "access/accessprogressdialog.h"
#include "app/formmain.h"
#include "app/frmsplash.h"
#include "app/singleinstance.h"
#include "common/apppaths.h"
#include "ui/appsetup.h"
#include "ui/messageboxport.h"

#include <QApplication>

#include <memory>

int main(int argc, char* argv[])
{
    drivoq::prepareApplication();
    QApplication app(argc, argv);
    drivoq::setupApplication(app);

    const drivoq::AppPaths paths{QCoreApplication::applicationDirPath()};
    drivoq::MessageBoxPort dialogs;
    std::unique_ptr<drivoq::FormMain> mainMenu;

    drivoq::frmSplash splash;
    QObject::connect(&splash, &drivoq::frmSplash::handedOver, &app, [&] {
        mainMenu = std::make_unique<drivoq::FormMain>(paths, dialogs,
                                                      drivoq::SingleInstanceGuard::defaultLockPath());
        if (!mainMenu->load()) {
            // Another copy is running: this one ends without showing its main menu.
            QCoreApplication::exit(0);
            return;
        }
        // An Access bank is converted once on first use; show progress while that takes long.
        drivoq::installAccessProgressDialog(mainMenu.get());
        mainMenu->show();
    });
    splash.show();
    splash.start();

    const int status = QApplication::exec();
    mainMenu.reset();
    return status;
}
