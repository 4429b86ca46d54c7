#pragma once

// The exports of the sibling export library (Olbex): the answer's SQL, the
// archive's database name, the destination folder, the file name and the
// template (empty when there is no merge), all zero-terminated Windows-1252
// texts. A negative result is a failure; the library reads the data itself.
extern "C" {
int ExportXlsAnsi(const char *Sql, const char *Database, const char *Cartella, const char *NomeFile,
                  const char *Modello);
int ExportXlsXAnsi(const char *Sql, const char *Database, const char *Cartella, const char *NomeFile,
                   const char *Modello);
}

namespace korvaf {
using ExportXlsAnsiFn = decltype(&ExportXlsAnsi);
inline constexpr const char *kLibreriaOlbex = "Olbex.dll";
inline constexpr const char *kExportXls = "ExportXlsAnsi";
inline constexpr const char *kExportXlsX = "ExportXlsXAnsi";
} // namespace korvaf
