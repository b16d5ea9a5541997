/*
 * Free places are atomic counts, taken with a compare-and-swap loop. Each reply's hold on a place
 * is kept under its own mutex, so admit on the HTTP worker and parkIfStalled or ended on the main
 * thread see one state. A reply's bytes join the shared parked total when it parks and leave it
 * through unpark.
 */
#include "platform/outside/PicturePlaces.h"

namespace outside {

bool PicturePlaces::takeFrom(std::atomic<int>& free)
{
    int now = free.load();
    // On failure compare_exchange_weak reloads `now`, so racing takers never drive the count below
    // zero.
    while (now > 0)
        if (free.compare_exchange_weak(now, now - 1))
            return true;
    return false;
}

bool PicturePlaces::Arrival::admit(size_t bytes)
{
    std::lock_guard lock(m_mutex);
    if (!m_holds) {
        if (m_ended || !m_places->take()) {
            m_waiting = true;
            return false;
        }
        m_holds = true;
        m_waiting = false;
        unpark();
    }
    m_arrived += bytes;
    return true;
}

bool PicturePlaces::Arrival::parkIfStalled()
{
    std::lock_guard lock(m_mutex);
    const bool stalled = m_holds && m_arrived == m_arrivedAtLastLook;
    m_arrivedAtLastLook = m_arrived;
    // A reply parks only while all parked bytes, its own included, stay within mostParked.
    if (!stalled || m_ended || m_places->m_parked.load() + m_arrived > mostParked)
        return false;
    m_holds = false;
    m_parked = m_arrived;
    m_places->m_parked += m_parked;
    m_places->give();
    return true;
}

PicturePlaces::Arrival::End PicturePlaces::Arrival::ended(bool keepsBody)
{
    std::lock_guard lock(m_mutex);
    m_ended = true;
    if (!keepsBody)
        unpark();
    return { m_holds, m_waiting };
}

bool PicturePlaces::Arrival::takeAfterEnd()
{
    std::lock_guard lock(m_mutex);
    if (m_holds)
        return true;
    if (!m_places->take())
        return false;
    m_holds = true;
    unpark();
    return true;
}

void PicturePlaces::Arrival::unpark()
{
    m_places->m_parked -= m_parked;
    m_parked = 0;
}

}
