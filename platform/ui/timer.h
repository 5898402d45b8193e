// Timer component. Ticks follow the application's clock: in production a Qt timer per enabled
// timer; under a test clock (IClock::DrivesTimers) the clock fires due ticks when advanced, so
// tests never wait.
#pragma once

#include "component.h"

#include <cstdint>
#include <memory>

class QTimer;

class TTimer : public TComponent {
public:
    explicit TTimer(TComponent *AOwner);
    ~TTimer() override;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    int Interval() const { return interval_; }   // milliseconds
    void SetInterval(int interval);
    TNotifyEvent OnTimer;

    // Runs OnTimer (exceptions go to the application's handler).
    void Tick();
    // Under a test clock: the clock time of the next tick (or -1 when not running).
    std::int64_t NextDue() const { return nextDue_; }

    // Every timer of the module (test clocks walk them).
    static const std::vector<TTimer *> &AllTimers();

    // Re-reads the clock's kind (after a test clock was installed or removed).
    void Restart();

private:
    bool enabled_ = true;
    int interval_ = 1000;
    std::int64_t nextDue_ = -1;
    QTimer *qtTimer_ = nullptr;
};
