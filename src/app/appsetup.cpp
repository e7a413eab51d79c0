#include "app/appsetup.h"

#include "common/apptext.h"

#include <QApplication>
#include <QFont>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

static void initArtResources()
{
    // The pictures live in a static library: their resource data has to be registered by hand.
    static const bool registered = [] {
        Q_INIT_RESOURCE(art);
        return true;
    }();
    Q_UNUSED(registered);
}

namespace drivoq {

void prepareApplication()
{
    // Layouts are fixed in twips; fractional scale factors keep them true to size.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
}

QStringList songtiSubstitutes()
{
    return {QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Noto Serif CJK SC"),
            QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Source Han Sans SC")};
}

void setupApplication(QApplication& app)
{
    initArtResources();
    QApplication::setApplicationName(apptext::appTitle());
    QApplication::setApplicationDisplayName(QString());

    // Every text of the program is Chinese, so Qt's own texts (OK, Yes, No…) are too.
    auto* qtTexts = new QTranslator(&app);
    if (qtTexts->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"),
                      QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(qtTexts);
    else
        delete qtTexts;

    // Without an explicit mapping fontconfig may pick a Japanese face for Chinese text.
    const QStringList substitutes = songtiSubstitutes();
    QFont::insertSubstitutions(QStringLiteral("宋体"), substitutes);
    QFont::insertSubstitutions(QStringLiteral("SimSun"), substitutes);

    QFont font(QStringLiteral("宋体"));
    font.setPointSizeF(9);
    QApplication::setFont(font);

    QIcon icon;
    icon.addPixmap(QPixmap(QStringLiteral(":/art/drivoq-48.png")));
    icon.addPixmap(QPixmap(QStringLiteral(":/art/drivoq.png")));
    QApplication::setWindowIcon(icon);
}

QPixmap artPixmap(const QString& name)
{
    initArtResources();
    QPixmap pixmap(QStringLiteral(":/art/") + name);
    pixmap.setDevicePixelRatio(2.0);
    return pixmap;
}

} // namespace drivoq
