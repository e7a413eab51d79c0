#include "app/mainstartup.h"

#include "common/apptext.h"
#include "common/twips.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

namespace drivoq {

QList<StoredValue> mainGeometryValues(const QRect& geometryPixels)
{
    const auto text = [](int pixels) { return QString::number(pixels * twipsPerPixel); };
    return {
        {QStringLiteral("MainLeft"), text(geometryPixels.left())},
        {QStringLiteral("MainTop"), text(geometryPixels.top())},
        {QStringLiteral("MainWidth"), text(geometryPixels.width())},
        {QStringLiteral("MainHeight"), text(geometryPixels.height())},
    };
}

void writeMainGeometry(QSettings& store, const QRect& geometryPixels, bool minimised)
{
    if (minimised)
        return;
    store.beginGroup(QStringLiteral("Settings"));
    for (const StoredValue& entry : mainGeometryValues(geometryPixels))
        store.setValue(entry.name, entry.value);
    store.endGroup();
    store.sync();
}

std::unique_ptr<QSettings> openUserSettings()
{
    // QSettings(organisation, application) with no organisation would fall back to an
    // "Unknown Organization" folder and report an access error, so the file is named directly.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    const QString file = QDir(folder).filePath(apptext::appTitle() + QStringLiteral(".conf"));
    return std::make_unique<QSettings>(file, QSettings::IniFormat);
}

} // namespace drivoq
