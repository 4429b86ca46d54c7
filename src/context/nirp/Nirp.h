#pragma once

// The exports of Nirp, the sibling print library, as KorvaF calls them.
// The library is loaded by name for each print and freed after it. Every
// text is zero-terminated; texts are Windows-1252, as the host's, except
// the paths, which are in the system's encoding of file names. Each export
// returns 1 when it took the print, 0 otherwise.

#include <cstdint>

extern "C" {

// Prints a listing from a request: a "<DEZForm>" text whose "<NomeReport>"
// names the listing's project file. modo is 0.
std::int32_t ShowNirp11UniFormD(std::int32_t utente, std::int32_t modo, const char *richiesta);

// Prints the rows of a query of the archive: titolo and nomeReport are the
// print's title and report name, database the archive the query reads (a
// path, or "host:path"), sql the query's text as it stands (its ":name"
// parameters, if any, unresolved).
std::int32_t ShowNirp11FormD(std::int32_t utente, const char *titolo, const char *nomeReport,
                             const char *database, const char *sql);

// Prints the rows of a dataset held by the caller (in memory, or any that
// is no query): fileDati is a CSV file of them in the temporary folder,
// Windows-1252, ";" between fields and CR LF after each row, the first row
// the fields' names, then one row per record in the dataset's order with
// each field's text (an empty field for NULL). The caller deletes the file
// once the call returns.
std::int32_t ShowNirp11MemFormD(std::int32_t utente, const char *titolo, const char *nomeReport,
                                const char *fileDati);
}

namespace nirp {

// The names the exports are looked up by, and their types. The names are
// not inline variables: a shared object's unique symbols would keep the
// library loaded after it is freed.
constexpr char kShowNirp11UniFormD[] = "ShowNirp11UniFormD";
constexpr char kShowNirp11FormD[] = "ShowNirp11FormD";
constexpr char kShowNirp11MemFormD[] = "ShowNirp11MemFormD";
using ShowNirp11UniFormDFn = decltype(&ShowNirp11UniFormD);
using ShowNirp11FormDFn = decltype(&ShowNirp11FormD);
using ShowNirp11MemFormDFn = decltype(&ShowNirp11MemFormD);

} // namespace nirp
