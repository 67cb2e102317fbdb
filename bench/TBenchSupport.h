#pragma once

// Measuring helpers shared by the benchmarks.
#include <QElapsedTimer>
#include <algorithm>
#include <sys/resource.h>
#include <vector>

namespace BenchSupport {

inline double Median(std::vector<double> values) {
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

inline double Seconds(const QElapsedTimer& timer) {
    return static_cast<double>(timer.nsecsElapsed()) / 1e9;
}

// Processor time (user and system) of this process (RUSAGE_SELF) or of its finished children
// (RUSAGE_CHILDREN): on a machine shared with other work it varies less than the elapsed time.
inline double CpuSeconds(int who) {
    rusage usage{};
    getrusage(who, &usage);
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

} // namespace BenchSupport
