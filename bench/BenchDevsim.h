#pragma once
// Where the benchmarks find the stand-in controller: TOLVEXAN_DEVSIM, then bin/ beside
// the benchmark, then beside it.

#include <QCoreApplication>
#include <QFileInfo>
#include <QString>

inline QString FindDevsim()
{
    const QString fromEnvironment = qEnvironmentVariable("TOLVEXAN_DEVSIM");
    const QString here = QCoreApplication::applicationDirPath();
    for (const QString& candidate : {fromEnvironment, here + "/bin/devsim", here + "/devsim"})
        if (!candidate.isEmpty() && QFileInfo(candidate).isExecutable()) return candidate;
    return {};
}
