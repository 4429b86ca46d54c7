#pragma once

#include "query/export/ScritturaTesto.h"

#include <QString>

namespace korvaf {

class LettoreRisposta;

// The row limits of the spreadsheet formats (the header line included).
constexpr qint64 kRigheXLS = 65536;
constexpr qint64 kRigheXLSX = 1048576;

// The data rows a spreadsheet takes: the format's rows less the header,
// and less the range line of a merge.
qint64 RigheDatiMassime(int Formato, bool Unione);

// The column formats of LibreOffice's CSV import for Conteggio written
// columns: all text, or standard on the numeric ones (positions among the
// written columns, 0-based).
QString FormatiColonneTesto(int Conteggio);
QString FormatiColonneNumeriche(int Conteggio, const QList<int> &Numeriche);

struct EsitoFoglio
{
    bool Eseguito = false;    // false: the user declined the row limit
    qint64 Righe = 0;         // data rows written
    qint64 RigheEscluse = 0;  // rows left out by the row limit
};

// The UTF-8 CSV LibreOffice converts: the range line of a merge, the
// fields' names, then at most Limite rows (0: all of them) of the answer's
// Totale. The number of data rows written; raises EEsportazione.
qint64 ScriviCSVFoglio(LettoreRisposta &Lettore, const QString &FileCSV, bool Unione, qint64 Totale, qint64 Limite,
                       const Avanzamento &Passo);

// The answer as an XLS (Formato 0) or XLSX (1) file FileOutput, through a
// UTF-8 CSV beside it and LibreOffice. Asks before cutting the rows to the
// format's limit. The CSV goes on every path; a file that cannot be made
// raises EEsportazione naming FileOutput and the cause (the database's
// errors go on as they are).
EsitoFoglio EsportaXLSConLibreOffice(LettoreRisposta &Lettore, int Formato, const QString &FileOutput,
                                     const QString &ProgrammaCalc, bool Unione, const Avanzamento &Passo);

// The text of the "Excel L" kinds converted by LibreOffice: the answer is
// written as a ";" CSV, copied to UTF-8 and converted to the ".xls" of
// Opzioni.NomeFile's name; the CSV and its copy are work files of their
// own names beside it, gone on every path. Returns the ".xls" path;
// raises EEsportazione naming it on failure.
QString EsportaExcelL(LettoreRisposta &Lettore, const class CodiciColonne &Codici, OpzioniTesto Opzioni,
                      bool SoloTesto, const Avanzamento &Passo);

// Writes afresh the UTF-8 copy of a Windows-1252 file (whole or not at all).
void CopiaInUTF8(const QString &Origine, const QString &Destinazione);

} // namespace korvaf
