#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

struct chmFile;

namespace drivoq {

/// Read-only access to a compiled HTML help file (.chm).
class ChmFile
{
public:
    struct Topic
    {
        QString name;
        QString local; ///< path inside the file, e.g. "practice.htm"
    };

    /// Opens the file; isOpen() tells whether it is a readable help file.
    explicit ChmFile(const QString& path);
    ~ChmFile();
    ChmFile(const ChmFile&) = delete;
    ChmFile& operator=(const ChmFile&) = delete;

    bool isOpen() const { return m_handle != nullptr; }

    /// The bytes of one object ("index.htm", "/style.css"); empty when it is absent or unreadable.
    QByteArray object(const QString& path) const;
    bool contains(const QString& path) const;

    /// The topic the file names as its default, or "index.htm" when it names none.
    QString defaultTopic() const;
    /// The entries of the table of contents, in order.
    QList<Topic> contents() const;

private:
    chmFile* m_handle = nullptr;
};

} // namespace drivoq
