#pragma once

#include "common/clock.h"
#include "exam/papercomposer.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>

#include <cstdint>
#include <random>

namespace examtest {

/// A random source that plays a script of draws, then a fixed pseudo-random tail, and logs every
/// call: 'R' for a re-seed, 'D' for a draw.
class ScriptedRandom : public drivoq::RandomSource
{
public:
    explicit ScriptedRandom(QList<float> script = {}) : m_script(std::move(script)) {}

    void Reseed() override { events += 'R'; }
    float Draw() override
    {
        events += 'D';
        if (m_next < m_script.size())
            return m_script.at(m_next++);
        m_tail = m_tail * 6364136223846793005ULL + 1442695040888963407ULL;
        return float(m_tail >> 40) * 0x1.0p-24f;
    }

    QByteArray events;

private:
    QList<float> m_script;
    qsizetype m_next = 0;
    std::uint64_t m_tail = 12345;
};

/// A seeded pseudo-random source (Mersenne twister, 24 bits a draw) for statistical tests.
class SeededRandom : public drivoq::RandomSource
{
public:
    explicit SeededRandom(std::uint32_t seed) : m_engine(seed) {}
    void Reseed() override {}
    float Draw() override { return float(m_engine() >> 8) * 0x1.0p-24f; }

private:
    std::mt19937 m_engine;
};

/// A clock the test moves by hand.
class ManualClock : public drivoq::Clock
{
public:
    QDateTime now() const override { return moment; }
    QDateTime moment = QDateTime(QDate(2026, 12, 16), QTime(9, 5, 3));
};

/// 100 re-seeded draws of 0: every swap of the chapter shuffle exchanges a row with row 1 an even
/// number of times, so the chapters keep their order 1 to 10.
inline QList<float> keepChapterOrder()
{
    return QList<float>(100, 0.0f);
}

inline QStringList quotas(const char* list)
{
    return QString::fromLatin1(list).split(QLatin1Char(','));
}

} // namespace examtest
