// A print library that has ShowNirp11FormD and lacks ShowNirp11MemFormD:
// each call appends the line "parziale <user>" to the file $NIRP_LOG.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" std::int32_t ShowNirp11FormD(std::int32_t utente, const char *, const char *,
                                        const char *, const char *)
{
    const char *log = std::getenv("NIRP_LOG");
    if (!log)
        return 0;
    std::FILE *file = std::fopen(log, "a");
    if (!file)
        return 0;
    std::fprintf(file, "parziale %d\n", int(utente));
    std::fclose(file);
    return 1;
}
