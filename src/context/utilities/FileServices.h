#pragma once

#include <QString>

namespace korvaf {

// The program ini file for the program file Percorso: in the subfolder
// "ini_log_err" of the program's folder when that exists, otherwise
// "Kavrium.ini" in the Windows folder (windowsDir()). The file itself is
// not looked for.
QString PercorsoFileIni(const QString &Percorso);

class TDirectory
{
public:
    TDirectory() = delete;
    static bool Exists(const QString &Cartella);
};

class TFile
{
public:
    TFile() = delete;
    // A file, not a folder.
    static bool Exists(const QString &NomeFile);
    // Copies over an existing target; the target appears whole or is left
    // as it was. True on success.
    static bool Copy(const QString &Origine, const QString &Destinazione);
    static bool Delete(const QString &NomeFile);
    // Gives Origine the bare file name NuovoNome in its folder, by copying
    // and then deleting the source; a change of letter case only is no
    // rename. The source stays when the copy fails.
    static void Rename(const QString &Origine, const QString &NuovoNome);
    // False when the file is missing; True when another table object,
    // process or office program has it locked or open as a document, or it
    // cannot be opened for reading.
    static bool IsInUse(const QString &NomeFile);
};

} // namespace korvaf
