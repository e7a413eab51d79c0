#pragma once

#include <QDir>
#include <QWidget>

namespace grabs {

/// Saves a picture of the widget into <temp>/drivoq-grabs/<name>.png so a reviewer can look at
/// the looks; returns the path written, or an empty string.
inline QString save(QWidget* widget, const QString& name)
{
    QDir dir(QDir::temp().filePath(QStringLiteral("drivoq-grabs")));
    if (!dir.mkpath(QStringLiteral(".")))
        return {};
    const QString path = dir.filePath(name + QStringLiteral(".png"));
    return widget->grab().save(path) ? path : QString();
}

} // namespace grabs
