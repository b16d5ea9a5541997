#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <utility>

namespace outside {

// The places for pictures in work: how many pictures may hold their bytes at once. They are taken
// on the main thread (a disk read) and on the HTTP worker (a reply's bytes), and given back on the
// main thread.
//
// Replies arriving over the network and their decodes and writes share maxInWork places; a reply
// takes one when its bytes begin to arrive. Pictures read from the disk cache have places of their
// own, as many as decodes may run: a picture on the disk never waits behind the network, and its
// bytes are read only for a decode that can start.
//
// A reply that stops sending gives its place up (it is parked) and takes one again when its bytes
// come on, so that hosts that stall hold back no picture whose host is sending. What parked
// replies hold is bounded all the same: a reply parks only while the bytes of all parked replies
// stay within mostParked; past that it keeps its place until its time-out, as a reply in work does.
class PicturePlaces {
public:
    static constexpr int maxInWork = 3;
    static constexpr int maxFromDisk = 2;
    static constexpr size_t mostParked = size_t(4) << 20;

    bool take() { return takeFrom(m_free); }
    void give() { ++m_free; }
    bool takeForDisk() { return takeFrom(m_freeForDisk); }
    void giveForDisk() { ++m_freeForDisk; }
    bool anyFree() const { return m_free.load() > 0; }
    // Places taken by the network's pictures, and the bytes parked replies hold (tests).
    int taken() const { return maxInWork - m_free.load(); }
    size_t parkedBytes() const { return m_parked.load(); }

    // One reply as it arrives. Its pieces are let in on the HTTP worker; the main thread looks
    // for a stall now and then, and reads where it stands when the reply ends.
    class Arrival {
    public:
        // The places outlive the loader on the HTTP worker, with the replies still out.
        explicit Arrival(std::shared_ptr<PicturePlaces> places)
            : m_places(std::move(places))
        {
        }
        // A piece of `bytes` arrived: whether it may be read now, which takes a place when the
        // reply holds none. Refused, it waits for one.
        bool admit(size_t bytes);
        // Parks the reply when it holds a place and no byte came since the last look, as far as
        // the parked bytes allow. Returns whether a place was given up.
        bool parkIfStalled();
        struct End {
            bool holdsPlace = false;
            // Whether a piece waited for a place when it ended: the wait was ours, not its host's.
            bool waitedForPlace = false;
        };
        // The reply ended, and may take no more places for its pieces. Unless its body is kept,
        // its bytes leave the parked ones; a body kept that ended parked takes a place for its
        // decode with takeAfterEnd(), and counts as parked until then.
        End ended(bool keepsBody);
        bool takeAfterEnd();

    private:
        void unpark();

        std::shared_ptr<PicturePlaces> m_places;
        std::mutex m_mutex;
        bool m_holds = false;
        bool m_waiting = false;
        bool m_ended = false;
        size_t m_arrived = 0;
        size_t m_arrivedAtLastLook = 0;
        size_t m_parked = 0;
    };

private:
    static bool takeFrom(std::atomic<int>& free);

    std::atomic<int> m_free { maxInWork };
    std::atomic<int> m_freeForDisk { maxFromDisk };
    std::atomic<size_t> m_parked { 0 };
};

}
