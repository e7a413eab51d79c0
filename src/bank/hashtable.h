#pragma once

#include "bank/records.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <memory>

namespace drivoq {

/// A value of the keyed table: empty, a plain value (copied in and out) or a shared object reference.
class HashValue
{
public:
    HashValue() = default;
    HashValue(QVariant plain);                      // NOLINT: implicit by design
    HashValue(std::shared_ptr<SharedObject> object); // NOLINT

    bool isEmpty() const;
    bool isObject() const;
    QVariant plain() const;
    std::shared_ptr<SharedObject> object() const;
    template <class T> std::shared_ptr<T> as() const { return std::dynamic_pointer_cast<T>(object()); }

private:
    QVariant m_plain;
    std::shared_ptr<SharedObject> m_object;
};

/// The program's keyed table: a chained hash table over a pooled array of slots.
/// Errors are thrown as SystemError (1001 "Invalid key", 1001 "The Hash Table isn't empty", 457, 5).
class HashTable
{
public:
    HashTable(); // SetSize(1024, 2048, 1024)

    bool IgnoreCase() const;
    void setIgnoreCase(bool ignoreCase);
    void SetSize(qint32 hashSize, qint32 listSize, qint32 chunkSize);
    bool Exists(const QString& key) const;
    void Add(const QString& key, const HashValue& value);
    HashValue Item(const QString& key) const;
    void setItem(const QString& key, const HashValue& value);
    void Remove(const QString& key);
    void RemoveAll();
    qint32 Count() const;
    QList<QString> Keys() const;
    QList<HashValue> Values() const;
};

} // namespace drivoq
