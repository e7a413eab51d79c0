#pragma once

#include "bank/records.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <concepts>
#include <memory>
#include <vector>

namespace drivoq {

/// A value of the keyed table: empty, a plain value (copied in and out) or a shared object reference.
class HashValue
{
public:
    HashValue() = default;
    HashValue(QVariant plain);                       // NOLINT: implicit by design
    HashValue(std::shared_ptr<SharedObject> object); // NOLINT
    /// Any shared record (ResultClass, QuestionList) is stored as an object reference.
    template <class T>
    requires std::derived_from<T, SharedObject> HashValue(std::shared_ptr<T> object) // NOLINT
        : m_object(std::move(object))
    {}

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
/// Errors are thrown as SystemError (1001 "Invalid key", 1001 "The Hash Table isn't empty", 457, 5);
/// a call that throws leaves the table as it was.
///
/// Slots are numbered from 1 (slot 0 means "no slot") and made in bulk: ListSize at (re)building,
/// ChunkSize more whenever the free list runs dry. A removed slot goes to the head of the free list
/// and is the first to be taken again. Within a bucket, slots are chained in the order of adding.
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

    // Inspection, for tests and diagnostics.

    /// Hash code of a key: its first n bytes in GBK form (n = number of characters), taken four at
    /// a time as little-endian 32-bit words and combined by exclusive-or.
    static qint32 hashCode(const QString& key);
    /// Bucket of a key under the current HashSize and IgnoreCase; never negative.
    qint32 bucketOf(const QString& key) const;
    /// Slot number holding the key, 0 when the key is not stored.
    qint32 slotOf(const QString& key) const;
    /// Number of slots in the pool, slot 0 not counted.
    qint32 poolSize() const { return m_poolSize; }
    qint32 hashSize() const { return m_hashSize; }
    qint32 listSize() const { return m_listSize; }
    qint32 chunkSize() const { return m_chunkSize; }

private:
    struct Link
    {
        qint32 next = 0;  ///< next slot of the chain, or of the free list while the slot is free
        quint32 hash = 0; ///< hash code of the slot's key, compared before the key itself
    };
    struct Lookup
    {
        qint32 slot = 0;   ///< slot holding the key, 0 when not stored
        qint32 prev = 0;   ///< slot before it in the chain; when not stored, the chain's last slot
        qint32 bucket = 0; ///< bucket of the key
        quint32 hash = 0;
    };

    HashTable(qint32 hashSize, qint32 listSize, qint32 chunkSize, bool ignoreCase);

    QString normalisedKey(const QString& key) const;
    qint32 bucketFor(quint32 hash) const;
    Lookup find(const QString& key) const;
    qint32 insert(const QString& key, const Lookup& where);
    void grow(qint32 extra);
    static quint32 hashOf(const QString& key);

    bool m_ignoreCase = false;
    qint32 m_hashSize = 0;
    qint32 m_listSize = 0;
    qint32 m_chunkSize = 0;
    qint32 m_count = 0;
    qint32 m_freeHead = 0;
    qint32 m_poolSize = 0;
    std::vector<qint32> m_buckets;
    // The slot pool, kept as parallel arrays indexed by slot number: the chain links stay compact
    // for walking, keys and values are touched only on a hash match.
    std::vector<Link> m_links;
    std::vector<QString> m_keys;
    std::vector<HashValue> m_values;
};

} // namespace drivoq
