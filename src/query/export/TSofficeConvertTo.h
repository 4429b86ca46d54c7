#pragma once

#include "platform/core/UserError.h"

#include <QChar>
#include <QString>
#include <QStringList>

#include <stdexcept>

namespace korvaf {

// A conversion that could not be made, with the Italian text to show.
class ESofficeError : public std::runtime_error, public UserError
{
public:
    explicit ESofficeError(const QString &Messaggio);
    QString Messaggio() const { return m_messaggio; }
    FailureKind failureKind() const noexcept override { return FailureKind::File; }
    QString userText() const override { return m_messaggio; }

private:
    QString m_messaggio;
};

// Converts a CSV file into an XLS or XLSX file with LibreOffice, run
// headless as a process of its own.
//
// The conversion has succeeded when soffice ends with status 0 and the
// converted file is there and not empty (soffice writes harmless warnings,
// which are left out of the message of a failed conversion; what else it
// said is told, its cause in Italian where known). soffice runs in the
// C.UTF-8 locale, which every machine has: file names with accents, blanks
// and apostrophes reach it whole. The converted file replaces OutputFile
// only then; a failed or stopped conversion leaves no partial file behind.
// A run that takes longer than TempoMassimoMs is ended by its process id.
//
// Each run has a LibreOffice profile folder of its own in the temporary
// folder, removed afterwards: soffice hands a conversion to the soffice
// already running on the same profile and ends with an error, so two
// conversions at once (two programs, or two exports of one) would
// otherwise fail.
class TSofficeConvertTo
{
public:
    TSofficeConvertTo();

    QString BinDir;                 // folder of soffice
    int OutputFormat = 0;           // 0 XLS, 1 XLSX
    QChar FieldSeparator = QLatin1Char(';');
    QChar TextDelimiter = QLatin1Char('"');
    int FirstLine = 1;
    bool QuotedFieldAsText = true;
    QString InputFile;
    QString OutputFile;
    int PipeBufferSize = 4096;
    int CharSet = 76;               // UTF-8
    // The language the import reads numbers in (1040: Italian, "1234,5"
    // is a number), whatever the machine's own locale.
    int Lingua = 1040;
    // The import filter's column formats ("1/2/2/1": column/format pairs,
    // 1 standard, 2 text); empty: LibreOffice decides ("0").
    QString FormatiColonne;
    int TempoMassimoMs = 120000;
    // The LibreOffice user profile folder for this run; empty: a new one
    // for each run, removed afterwards. Taken from $KORVAF_SOFFICE_PROFILE
    // when set (a profile kept between runs: they must not overlap).
    QString ProfiloUtente;

    // Verifica, then Converti; raises ESofficeError.
    void Execute();
    void Verifica() const;
    void Converti();

    // The arguments of soffice (after the program itself), on the profile
    // folder Profilo (empty: ProfiloUtente; none when both are empty).
    QStringList Argomenti(const QString &Profilo = QString()) const;
    // Where soffice writes the converted file.
    QString FileConvertito() const;

    // The folder of the soffice on the PATH (links resolved), with a
    // trailing "/"; empty when there is none.
    static QString LeggiDirectoryBinLibreOffice();
};

// What soffice wrote that tells something: the lines of its harmless
// warnings ("Warning: failed to launch javaldx") and of its report of a
// conversion ("convert a.csv -> a.xls using filter ...") left out.
QString ErroriSoffice(const QString &Testo);

// The cause of a failed conversion in plain Italian, from what soffice
// wrote; empty when it wrote nothing known.
QString CausaSoffice(const QString &Errori);

// Spreadsheet column letters of column N (1-based): 1 "A", 27 "AA".
QString LettereColonna(int N);

} // namespace korvaf
