#pragma once

#include <QtGlobal>

namespace drivoq {

/// The splash window's counter: it starts at 1 and rises by 10 on every timer tick; the splash
/// hands over to the main menu once it passes 100, which is the tenth tick (counter 101).
class SplashCountdown
{
public:
    static constexpr qint16 startValue = 1;
    static constexpr qint16 step = 10;
    static constexpr qint16 limit = 100;

    void reset() { m_counter = startValue; }
    qint16 counter() const { return m_counter; }

    /// One timer tick; true when the splash has to hand over now.
    bool advance()
    {
        // The counter never gets near the 16-bit limit: the splash closes at 101.
        Q_ASSERT(m_counter <= limit);
        m_counter = qint16(m_counter + step);
        return m_counter > limit;
    }

private:
    qint16 m_counter = startValue;
};

} // namespace drivoq
