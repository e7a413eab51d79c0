#include "bank/hashtable.h"

#include "common/gbk.h"
#include "common/systemerror.h"

#include <algorithm>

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

HashValue::HashValue(QVariant plain) : m_plain(std::move(plain)) {}

HashValue::HashValue(std::shared_ptr<SharedObject> object) : m_object(std::move(object)) {}

bool HashValue::isEmpty() const
{
    return !m_object && !m_plain.isValid();
}

bool HashValue::isObject() const
{
    return m_object != nullptr;
}

QVariant HashValue::plain() const
{
    return m_plain;
}

std::shared_ptr<SharedObject> HashValue::object() const
{
    return m_object;
}

// ---- HashTable ----

HashTable::HashTable()
{
    SetSize(1024, 2048, 1024);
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

HashTable::HashTable(qint32 hashSize, qint32 listSize, qint32 chunkSize, bool ignoreCase)
    : m_ignoreCase(ignoreCase), m_hashSize(hashSize), m_listSize(listSize), m_chunkSize(chunkSize),
      m_buckets(static_cast<size_t>(hashSize), 0), m_links(1), m_keys(1), m_values(1)
{
    grow(listSize);
}

void HashTable::grow(qint32 extra)
{
    if (extra <= 0)
        return;
    const qint32 first = m_poolSize + 1;
    const size_t newSize = static_cast<size_t>(m_poolSize) + 1 + static_cast<size_t>(extra);
    // Reserve first: once all three arrays have room, nothing below can fail half-way.
    m_links.reserve(newSize);
    m_keys.reserve(newSize);
    m_values.reserve(newSize);
    m_links.resize(newSize);
    m_keys.resize(newSize);
    m_values.resize(newSize);

    const qint32 last = m_poolSize + extra;
    for (qint32 s = first; s < last; ++s)
        m_links[s].next = s + 1;
    m_links[last].next = m_freeHead;
    m_freeHead = first;
    m_poolSize = last;
}

quint32 HashTable::hashOf(const QString& key)
{
    // Byte i of the key goes to bit position 8 * (i mod 4) of word i div 4; the words are
    // combined by exclusive-or, so each byte can be folded in directly.
    const QChar* chars = key.constData();
    const qsizetype n = key.size();
    quint32 hash = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = chars[i].unicode();
        if (c >= 0x80) {
            // Not plain ASCII: the single-byte form is the GBK text, of which the first n bytes count.
            const QByteArray bytes = gbk::encode(key);
            const qsizetype m = std::min(n, bytes.size());
            hash = 0;
            for (qsizetype j = 0; j < m; ++j)
                hash ^= quint32(static_cast<unsigned char>(bytes[j])) << (8 * (j & 3));
            return hash;
        }
        hash ^= quint32(c) << (8 * (i & 3));
    }
    return hash;
}

qint32 HashTable::hashCode(const QString& key)
{
    return static_cast<qint32>(hashOf(key));
}

qint32 HashTable::bucketFor(quint32 hash) const
{
    // The truncating remainder takes the sign of a negative hash code (a key whose GBK form has a
    // byte of 128 or more in position 3, 7, 11, ...); such a key goes to remainder + HashSize.
    qint32 bucket = static_cast<qint32>(hash) % m_hashSize;
    if (bucket < 0)
        bucket += m_hashSize;
    return bucket;
}

QString HashTable::normalisedKey(const QString& key) const
{
    if (key.isEmpty())
        throwInvalidKey();
    return m_ignoreCase ? key.toUpper() : key;
}

qint32 HashTable::bucketOf(const QString& key) const
{
    return bucketFor(hashOf(normalisedKey(key)));
}

qint32 HashTable::slotOf(const QString& key) const
{
    return find(normalisedKey(key)).slot;
}

HashTable::Lookup HashTable::find(const QString& key) const
{
    Lookup result;
    result.hash = hashOf(key);
    result.bucket = bucketFor(result.hash);
    for (qint32 s = m_buckets[result.bucket]; s != 0; s = m_links[s].next) {
        if (m_links[s].hash == result.hash && m_keys[s] == key) {
            result.slot = s;
            return result;
        }
        result.prev = s;
    }
    return result;
}

qint32 HashTable::insert(const QString& key, const Lookup& where)
{
    if (m_freeHead == 0)
        grow(m_chunkSize);
    const qint32 slot = m_freeHead;
    m_freeHead = m_links[slot].next;
    m_links[slot] = Link{0, where.hash};
    m_keys[slot] = key;
    if (where.prev != 0)
        m_links[where.prev].next = slot;
    else
        m_buckets[where.bucket] = slot;
    ++m_count;
    return slot;
}

bool HashTable::Exists(const QString& key) const
{
    return find(normalisedKey(key)).slot != 0;
}

void HashTable::Add(const QString& key, const HashValue& value)
{
    const QString k = normalisedKey(key);
    const Lookup where = find(k);
    if (where.slot != 0)
        throw SystemError(KeyExistsError);
    const qint32 slot = insert(k, where);
    m_values[slot] = value;
}

HashValue HashTable::Item(const QString& key) const
{
    const qint32 slot = find(normalisedKey(key)).slot;
    return slot != 0 ? m_values[slot] : HashValue();
}

void HashTable::setItem(const QString& key, const HashValue& value)
{
    const QString k = normalisedKey(key);
    const Lookup where = find(k);
    const qint32 slot = where.slot != 0 ? where.slot : insert(k, where);
    m_values[slot] = value;
}

void HashTable::Remove(const QString& key)
{
    const Lookup where = find(normalisedKey(key));
    const qint32 slot = where.slot;
    if (slot == 0)
        throw SystemError(InvalidArgumentError);
    if (where.prev != 0)
        m_links[where.prev].next = m_links[slot].next;
    else
        m_buckets[where.bucket] = m_links[slot].next;
    // The entry's key and value are released now; the slot itself waits on the free list.
    m_keys[slot] = QString();
    m_values[slot] = HashValue();
    m_links[slot] = Link{m_freeHead, 0};
    m_freeHead = slot;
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
    for (qint32 head : m_buckets)
        for (qint32 s = head; s != 0; s = m_links[s].next)
            keys.append(m_keys[s]);
    return keys;
}

QList<HashValue> HashTable::Values() const
{
    QList<HashValue> values;
    values.reserve(m_count);
    for (qint32 head : m_buckets)
        for (qint32 s = head; s != 0; s = m_links[s].next)
            values.append(m_values[s]);
    return values;
}

} // namespace drivoq
