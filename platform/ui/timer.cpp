/*
 * Keeps the live timers in one list and arms them in one of two ways. The constructor and the
 * setters go through Restart, which records a due time for a clock that drives timers or else
 * starts a QTimer whose timeout calls Tick.
 */
#include "timer.h"

#include "application.h"

#include <QTimer>

#include <algorithm>

namespace {
std::vector<TTimer *> &timers()
{
    static std::vector<TTimer *> list;
    return list;
}
}  // namespace

const std::vector<TTimer *> &TTimer::AllTimers()
{
    return timers();
}

TTimer::TTimer(TComponent *AOwner) : TComponent(AOwner)
{
    timers().push_back(this);
    Restart();
}

TTimer::~TTimer()
{
    auto &list = timers();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    delete qtTimer_;
}

void TTimer::SetEnabled(bool enabled)
{
    if (enabled == enabled_)
        return;
    enabled_ = enabled;
    Restart();
}

void TTimer::SetInterval(int interval)
{
    if (interval == interval_)
        return;
    interval_ = interval;
    Restart();
}

void TTimer::Restart()
{
    const bool running = enabled_ && interval_ > 0;
    IClock *clock = Application ? &Application->Clock() : nullptr;
    if (clock && clock->DrivesTimers()) {
        // A leftover QTimer would tick on its own beside the clock.
        delete qtTimer_;
        qtTimer_ = nullptr;
        nextDue_ = running ? clock->MilliSeconds() + interval_ : -1;
        return;
    }
    nextDue_ = -1;
    if (!running) {
        if (qtTimer_)
            qtTimer_->stop();
        return;
    }
    if (!qtTimer_) {
        qtTimer_ = new QTimer;
        QObject::connect(qtTimer_, &QTimer::timeout, [this] { Tick(); });
    }
    qtTimer_->start(interval_);
}

void TTimer::Tick()
{
    IClock *clock = Application ? &Application->Clock() : nullptr;
    // Rearmed before the handler runs, so a handler that stops the timer has the last word. At
    // clock time 5000 with interval 1000, the next tick is due at 6000.
    if (clock && clock->DrivesTimers() && nextDue_ >= 0)
        nextDue_ = clock->MilliSeconds() + interval_;
    TApplication::Dispatch(this, [this] {
        if (enabled_ && OnTimer)
            OnTimer(this);
    });
}
