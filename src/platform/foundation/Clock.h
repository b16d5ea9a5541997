#pragma once

#include <atomic>

namespace fnd {

// Seconds on a monotonic time line. The run loop asks its clock for "now"; a virtual clock only
// moves when the run loop advances it, so timing rules can be tested exactly.
class Clock {
public:
    virtual ~Clock() = default;
    virtual double now() const = 0;
    virtual bool isVirtual() const = 0;
};

class SystemClock : public Clock {
public:
    double now() const override;
    bool isVirtual() const override { return false; }
};

class VirtualClock : public Clock {
public:
    double now() const override { return m_now.load(); }
    bool isVirtual() const override { return true; }
    void set(double t) { m_now.store(t); }

private:
    std::atomic<double> m_now { 0.0 };
};

}
