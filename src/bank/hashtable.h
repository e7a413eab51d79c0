#pragma once

#include "bank/records.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <concepts>
#include <memory>
#include <optional>
#include <vector>

namespace drivoq {

/// A value of the keyed table: empty, a plain value (copied in and out) or a shared object reference.
class HashValue
{
public:
    HashValue() = default;
    HashValue(QVariant plain); // NOLINT: implicit by design
    HashValue(std::shared_ptr<SharedObject> object) : m_object(std::move(object)) {} // NOLINT
    /// Any shared record (ResultClass, QuestionList) is stored as an object reference.
    template <class T>
    requires std::derived_from<T, SharedObject> HashValue(std::shared_ptr<T> object) // NOLINT
        : m_object(std::move(object))
    {}

    bool isEmpty() const { return !m_object && !m_plain; }
    bool isObject() const { return m_object != nullptr; }
    QVariant plain() const;
    std::shared_ptr<SharedObject> object() const { return m_object; }
    template <class T> std::shared_ptr<T> as() const { return std::dynamic_pointer_cast<T>(object()); }

private:
    // Most values are object references; an empty optional keeps their copies free of QVariant work.
    std::shared_ptr<SharedObject> m_object;
    std::optional<QVariant> m_plain;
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
    struct Slot
    {
        QString key;
        std::shared_ptr<SharedObject> object;
        qint32 next = 0;    ///< next slot of the chain, or of the free list while the slot is free
        qint32 prev = 0;    ///< previous slot of the chain, 0 for a bucket's head
        quint32 hash = 0;   ///< hash code of the key
        bool plain = false; ///< the value is the plain value kept beside the slot
    };
    struct IndexEntry
    {
        qint32 slot = 0; ///< 0: free position
        quint32 hash = 0;
    };
    struct Lookup
    {
        qint32 slot = 0;   ///< slot holding the key, 0 when not stored
        quint32 hash = 0;  ///< hash code of the key
        quint32 probe = 0; ///< index position of the slot, or the free position where it would go
    };

    HashTable(qint32 hashSize, qint32 listSize, qint32 chunkSize, bool ignoreCase);

    const QString& normalisedKey(const QString& key, QString& upper) const;
    qint32 bucketFor(quint32 hash) const;
    quint32 home(quint32 hash) const;
    Lookup find(const QString& key) const;
    qint32 insert(const QString& key, Lookup where);
    void unlink(const Lookup& where);
    void grow(qint32 extra);
    void growIndex();
    HashValue valueAt(qint32 slot) const;
    void store(qint32 slot, const HashValue& value);

    bool m_ignoreCase = false;
    qint32 m_hashSize = 0;
    quint32 m_bucketMask = 0; ///< HashSize - 1 when HashSize is a power of two, else 0
    qint32 m_listSize = 0;
    qint32 m_chunkSize = 0;
    qint32 m_count = 0;
    qint32 m_freeHead = 0;
    qint32 m_poolSize = 0;
    // Bucket chains: first and last slot of each bucket (0 when empty). The tail lets a new key be
    // linked at the end of its chain without walking it.
    std::vector<qint32> m_heads;
    std::vector<qint32> m_tails;
    // The pool, slot 0 never used. Plain values (rare: the program stores records) lie beside it,
    // so that the slots stay small; that array is made with the first plain value.
    std::vector<Slot> m_slots;
    std::vector<QVariant> m_plainValues;
    // Finding a key does not walk its bucket chain: decimal keys crowd into few buckets (the
    // bucket depends on the first two characters only). An open-addressing index over the full
    // hash code, at most half full, maps a key straight to its slot. It doubles as the table
    // fills (no allocation per entry) and keeps its size until the table is rebuilt.
    std::vector<IndexEntry> m_index;
    quint32 m_indexShift = 28;
};

} // namespace drivoq
