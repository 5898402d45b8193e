// Seeded generators of hostile input for fuzz-style tests: random bytes, texts made of a
// reader's own syntax pieces, long digit runs, deep nesting. The same seed gives the same
// inputs, so a failing case is replayed from the seed the test reports.
#pragma once

#include <QString>
#include <QStringList>

#include <algorithm>
#include <ctime>
#include <functional>
#include <random>
#include <string>

namespace erptest {

class Hostil {
public:
    explicit Hostil(unsigned seed) : rng_(seed) {}

    int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    bool Chance(int percent) { return Int(1, 100) <= percent; }
    template <class T> const T &Pick(const std::vector<T> &from) { return from[size_t(Int(0, int(from.size()) - 1))]; }
    QString Pick(const QStringList &from) { return from[Int(0, int(from.size()) - 1)]; }

    // Bytes of any value, as a broken or hostile server may send them.
    std::string Bytes(int n)
    {
        std::string s(size_t(n), '\0');
        for (char &c : s)
            c = char(Int(0, 255));
        return s;
    }
    QString Latin1(int n) { return QString::fromLatin1(Bytes(n)); }
    QString Digits(int n)
    {
        QString s(n, QLatin1Char('0'));
        for (QChar &c : s)
            c = QLatin1Char(char('0' + Int(0, 9)));
        return s;
    }
    // `count` pieces, each one of `pieces`, a digit run, a random character or random bytes.
    QString Mix(const QStringList &pieces, int count)
    {
        QString s;
        for (int i = 0; i < count; ++i) {
            const int k = Int(0, 9);
            if (k < 6)
                s += Pick(pieces);
            else if (k == 6)
                s += Digits(Int(1, Chance(10) ? 400 : 12));
            else if (k == 7)
                s += QChar(char16_t(Int(1, 0xFFFD)));
            else
                s += Latin1(Int(1, 6));
        }
        return s;
    }

private:
    std::mt19937 rng_;
};

// Best of five runs, in seconds of this thread's processor time: timing of the readers for the
// linear-time checks. Processor time leaves out the waits for a processor that other work on a
// loaded machine causes, which made wall-clock comparisons of a small and a large input flaky.
inline double MelhorTempo(const std::function<void()> &f)
{
    const auto agora = [] {
        timespec ts{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
    };
    double best = 1e9;
    for (int i = 0; i < 5; ++i) {
        const double t0 = agora();
        f();
        best = std::min(best, agora() - t0);
    }
    return best;
}

}  // namespace erptest
