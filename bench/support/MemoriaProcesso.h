#pragma once

// The process's own memory as the kernel counts it, for the benchmarks that
// print how much a piece of work adds.

#include <QByteArray>
#include <QFile>

#include <malloc.h>

namespace korvaf::bench {

// A line of /proc/self/status in MB: "VmRSS:" resident now, "VmHWM:" the peak.
inline double memoria(const char *Voce)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &riga : f.readAll().split('\n'))
        if (riga.startsWith(Voce))
            return riga.mid(qstrlen(Voce)).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

// Starts a new peak at the current size.
inline void azzeraPicco()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

// Gives back to the system the free memory that the allocator still holds
// (that of a piece of work that ended), so that the next one is measured
// from what is really in use and not helped by what the last one left.
inline void restituisciMemoriaLibera()
{
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

} // namespace korvaf::bench
