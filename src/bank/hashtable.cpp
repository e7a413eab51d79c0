#include "bank/hashtable.h"

#include "common/gbk.h"
#include "common/systemerror.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

namespace drivoq {

namespace {

constexpr int InvalidKeyError = 1001;
constexpr int KeyExistsError = 457;
constexpr int InvalidArgumentError = 5;

[[noreturn]] void throwInvalidKey()
{
    throw SystemError(InvalidKeyError, QStringLiteral("Invalid key"));
}

} // namespace

// ---- HashValue ----

HashValue::HashValue(QVariant plain)
{
    if (plain.isValid())
        m_plain = std::move(plain);
}

QVariant HashValue::plain() const
{
    return m_plain ? *m_plain : QVariant();
}

// ---- HashTable ----

namespace {

/// The single-byte form of a key that is not plain ASCII: its GBK text, of which the first n
/// bytes count (n = number of characters).
Q_NEVER_INLINE quint32 gbkHash(const QString& key)
{
    const QByteArray bytes = gbk::encode(key);
    const qsizetype n = std::min(key.size(), bytes.size());
    quint32 hash = 0;
    for (qsizetype i = 0; i < n; ++i)
        hash ^= quint32(static_cast<unsigned char>(bytes[i])) << (8 * (i & 3));
    return hash;
}

/// Byte i of the key goes to bit position 8 * (i mod 4) of word i div 4, and the words are
/// combined by exclusive-or, so each byte can be folded in directly.
inline quint32 hashOf(const QString& key)
{
    const QChar* chars = key.constData();
    const qsizetype n = key.size();
    quint32 hash = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = chars[i].unicode();
        if (c >= 0x80)
            return gbkHash(key);
        hash ^= quint32(c) << (8 * (i & 3));
    }
    return hash;
}

inline bool sameKey(const QString& stored, const QString& key)
{
    const qsizetype n = key.size();
    if (stored.size() != n)
        return false;
    const QChar* a = stored.constData();
    const QChar* b = key.constData();
    if (a == b)
        return true;
    if (n > 16)
        return std::memcmp(a, b, size_t(n) * sizeof(QChar)) == 0;
    for (qsizetype i = 0; i < n; ++i) { // question ids: a few digits, cheaper than a call
        if (a[i] != b[i])
            return false;
    }
    return true;
}

constexpr quint32 InitialIndexShift = 28; // 16 positions

} // namespace

HashTable::HashTable()
{
    SetSize(1024, 2048, 1024);
}

HashTable::HashTable(qint32 hashSize, qint32 listSize, qint32 chunkSize, bool ignoreCase)
    : m_ignoreCase(ignoreCase), m_hashSize(hashSize),
      m_bucketMask((hashSize & (hashSize - 1)) == 0 ? quint32(hashSize) - 1 : 0), m_listSize(listSize),
      m_chunkSize(chunkSize), m_heads(static_cast<size_t>(hashSize), 0),
      m_tails(static_cast<size_t>(hashSize), 0), m_slots(1), m_index(size_t(1) << (32 - InitialIndexShift)),
      m_indexShift(InitialIndexShift)
{
    grow(listSize);
}

bool HashTable::IgnoreCase() const
{
    return m_ignoreCase;
}

void HashTable::setIgnoreCase(bool ignoreCase)
{
    if (m_count > 0)
        throw SystemError(InvalidKeyError, QStringLiteral("The Hash Table isn't empty"));
    m_ignoreCase = ignoreCase;
}

void HashTable::SetSize(qint32 hashSize, qint32 listSize, qint32 chunkSize)
{
    if (hashSize < 1)
        throw SystemError(InvalidArgumentError);
    if (listSize <= 0)
        listSize = m_listSize;
    if (chunkSize <= 0)
        chunkSize = m_chunkSize;

    // Build the new, empty table aside and swap it in, so a failed allocation changes nothing.
    HashTable fresh(hashSize, listSize, chunkSize, m_ignoreCase);
    *this = std::move(fresh);
}

void HashTable::grow(qint32 extra)
{
    if (extra <= 0)
        return;
    if (qint64(m_poolSize) + extra >= std::numeric_limits<qint32>::max())
        throw std::bad_alloc(); // slot numbers are 32-bit
    const qint32 first = m_poolSize + 1;
    const qint32 last = m_poolSize + extra;
    const size_t size = static_cast<size_t>(last) + 1;
    // Allocate first: once the arrays have room, nothing below can fail half-way.
    m_slots.reserve(size);
    if (!m_plainValues.empty())
        m_plainValues.reserve(size);
    m_slots.resize(size);
    if (!m_plainValues.empty())
        m_plainValues.resize(size);

    for (qint32 s = first; s < last; ++s)
        m_slots[s].next = s + 1;
    m_slots[last].next = m_freeHead;
    m_freeHead = first;
    m_poolSize = last;
}

void HashTable::growIndex()
{
    std::vector<IndexEntry> index(m_index.size() * 2);
    const quint32 mask = quint32(index.size()) - 1;
    --m_indexShift;
    for (const IndexEntry& entry : m_index) {
        if (entry.slot == 0)
            continue;
        quint32 pos = home(entry.hash);
        while (index[pos].slot != 0)
            pos = (pos + 1) & mask;
        index[pos] = entry;
    }
    m_index.swap(index);
}

inline quint32 HashTable::home(quint32 hash) const
{
    return (hash * 0x9E3779B1u) >> m_indexShift;
}

qint32 HashTable::hashCode(const QString& key)
{
    return static_cast<qint32>(hashOf(key));
}

inline qint32 HashTable::bucketFor(quint32 hash) const
{
    // For a power of two the mended remainder below is just the low bits (two's complement).
    if (m_bucketMask != 0)
        return static_cast<qint32>(hash & m_bucketMask);
    // The truncating remainder takes the sign of a negative hash code (a key whose GBK form has a
    // byte of 128 or more in position 3, 7, 11, ...); such a key goes to remainder + HashSize.
    qint32 bucket = static_cast<qint32>(hash) % m_hashSize;
    if (bucket < 0)
        bucket += m_hashSize;
    return bucket;
}

inline const QString& HashTable::normalisedKey(const QString& key, QString& upper) const
{
    if (key.isEmpty())
        throwInvalidKey();
    if (!m_ignoreCase)
        return key;
    upper = key.toUpper();
    return upper;
}

qint32 HashTable::bucketOf(const QString& key) const
{
    QString upper;
    return bucketFor(hashOf(normalisedKey(key, upper)));
}

qint32 HashTable::slotOf(const QString& key) const
{
    QString upper;
    return find(normalisedKey(key, upper)).slot;
}

Q_ALWAYS_INLINE HashTable::Lookup HashTable::find(const QString& key) const
{
    Lookup result;
    result.hash = hashOf(key);
    const quint32 mask = quint32(m_index.size()) - 1;
    for (quint32 pos = home(result.hash);; pos = (pos + 1) & mask) {
        const IndexEntry entry = m_index[pos];
        if (entry.slot == 0) {
            result.probe = pos;
            return result;
        }
        if (entry.hash == result.hash && sameKey(m_slots[entry.slot].key, key)) {
            result.slot = entry.slot;
            result.probe = pos;
            return result;
        }
    }
}

qint32 HashTable::insert(const QString& key, Lookup where)
{
    if (2 * (size_t(m_count) + 1) > m_index.size()) {
        growIndex();
        const quint32 mask = quint32(m_index.size()) - 1;
        where.probe = home(where.hash);
        while (m_index[where.probe].slot != 0)
            where.probe = (where.probe + 1) & mask;
    }
    if (m_freeHead == 0)
        grow(m_chunkSize);
    const qint32 s = m_freeHead;
    Slot& slot = m_slots[s];
    m_freeHead = slot.next;
    const qint32 bucket = bucketFor(where.hash);
    const qint32 tail = m_tails[bucket];
    slot.key = key;
    slot.next = 0;
    slot.prev = tail;
    slot.hash = where.hash;
    if (tail != 0)
        m_slots[tail].next = s;
    else
        m_heads[bucket] = s;
    m_tails[bucket] = s;
    m_index[where.probe] = IndexEntry{s, where.hash};
    ++m_count;
    return s;
}

void HashTable::unlink(const Lookup& where)
{
    const Slot& slot = m_slots[where.slot];
    const qint32 bucket = bucketFor(slot.hash);
    if (slot.prev != 0)
        m_slots[slot.prev].next = slot.next;
    else
        m_heads[bucket] = slot.next;
    if (slot.next != 0)
        m_slots[slot.next].prev = slot.prev;
    else
        m_tails[bucket] = slot.prev;

    // Take the slot out of the index, moving later entries of its probe run back (no tombstones).
    const quint32 mask = quint32(m_index.size()) - 1;
    quint32 hole = where.probe;
    for (quint32 pos = (hole + 1) & mask; m_index[pos].slot != 0; pos = (pos + 1) & mask) {
        const quint32 want = home(m_index[pos].hash);
        // The entry may move into the hole unless its home lies cyclically in (hole, pos].
        const bool staysPut = hole <= pos ? (hole < want && want <= pos) : (hole < want || want <= pos);
        if (staysPut)
            continue;
        m_index[hole] = m_index[pos];
        hole = pos;
    }
    m_index[hole] = IndexEntry{};
}

inline HashValue HashTable::valueAt(qint32 s) const
{
    const Slot& slot = m_slots[s];
    if (slot.plain)
        return HashValue(m_plainValues[s]);
    return slot.object ? HashValue(slot.object) : HashValue();
}

void HashTable::store(qint32 s, const HashValue& value)
{
    Slot& slot = m_slots[s];
    if (value.isObject()) {
        slot.object = value.object();
        if (slot.plain)
            m_plainValues[s] = QVariant();
        slot.plain = false;
    } else if (value.isEmpty()) {
        slot.object.reset();
        if (slot.plain)
            m_plainValues[s] = QVariant();
        slot.plain = false;
    } else {
        if (m_plainValues.empty())
            m_plainValues.resize(m_slots.size()); // made with the first plain value
        m_plainValues[s] = value.plain();
        slot.object.reset();
        slot.plain = true;
    }
}

bool HashTable::Exists(const QString& key) const
{
    QString upper;
    return find(normalisedKey(key, upper)).slot != 0;
}

void HashTable::Add(const QString& key, const HashValue& value)
{
    QString upper;
    const QString& k = normalisedKey(key, upper);
    const Lookup where = find(k);
    if (where.slot != 0)
        throw SystemError(KeyExistsError);
    store(insert(k, where), value);
}

HashValue HashTable::Item(const QString& key) const
{
    QString upper;
    const qint32 s = find(normalisedKey(key, upper)).slot;
    return s != 0 ? valueAt(s) : HashValue();
}

void HashTable::setItem(const QString& key, const HashValue& value)
{
    QString upper;
    const QString& k = normalisedKey(key, upper);
    const Lookup where = find(k);
    store(where.slot != 0 ? where.slot : insert(k, where), value);
}

void HashTable::Remove(const QString& key)
{
    QString upper;
    const Lookup where = find(normalisedKey(key, upper));
    if (where.slot == 0)
        throw SystemError(InvalidArgumentError);
    unlink(where);
    // The entry's key and value are released now; the slot itself waits on the free list.
    Slot& slot = m_slots[where.slot];
    slot.key = QString();
    slot.object.reset();
    if (slot.plain) {
        m_plainValues[where.slot] = QVariant();
        slot.plain = false;
    }
    slot.next = m_freeHead;
    slot.prev = 0;
    slot.hash = 0;
    m_freeHead = where.slot;
    --m_count;
}

void HashTable::RemoveAll()
{
    SetSize(m_hashSize, m_listSize, m_chunkSize);
}

qint32 HashTable::Count() const
{
    return m_count;
}

QList<QString> HashTable::Keys() const
{
    QList<QString> keys;
    keys.reserve(m_count);
    for (qint32 head : m_heads)
        for (qint32 s = head; s != 0; s = m_slots[s].next)
            keys.append(m_slots[s].key);
    return keys;
}

QList<HashValue> HashTable::Values() const
{
    QList<HashValue> values;
    values.reserve(m_count);
    for (qint32 head : m_heads)
        for (qint32 s = head; s != 0; s = m_slots[s].next)
            values.append(valueAt(s));
    return values;
}

} // namespace drivoq
