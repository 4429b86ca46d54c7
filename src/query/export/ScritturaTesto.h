#pragma once

#include <QChar>
#include <QString>

#include <functional>

namespace korvaf {

class CodiciColonne;
class LettoreRisposta;
class TField;

// How the text file of an export is written.
struct OpzioniTesto
{
    QString NomeFile;          // folder and name, already joined
    QChar Separatore = QLatin1Char(';');
    bool LunghezzaFissa = false;
    bool MemoEstesi = false;   // memos written whole
    bool RTFInChiaro = false;  // memos read as RTF first
    QString TagACapo;          // takes the place of a memo's line breaks
    bool SaltaIntestazioni = false;
    bool QualificaCampi = false;
    // One line a row: the line breaks of memos become blanks too (a file
    // that LibreOffice reads).
    bool UnaRigaPerRecord = false;
    // The file the user chose, which a failure names; empty: NomeFile.
    QString FileScelto;
};

// How far a writer has come: the rows written of the total.
using Avanzamento = std::function<void(qint64 Fatti, qint64 Totale)>;

// Tells an Avanzamento the rows written: at the start, then about a
// hundred times over the whole (every thousand rows at most, so the
// count reads as round numbers on a long answer), and at the last row.
class ContatoreAvanzamento
{
public:
    ContatoreAvanzamento(const Avanzamento &Passo, qint64 Totale);
    void Riga(qint64 Fatti)
    {
        if (m_passo && (Fatti % m_intervallo == 0 || Fatti == m_totale))
            m_passo(Fatti, m_totale);
    }

private:
    const Avanzamento &m_passo;
    qint64 m_totale;
    qint64 m_intervallo;
};

// Width of a visible field in the file: the larger of its display width
// and the length of its name (the header's text).
int LarghezzaColonna(const TField &Campo);
// The qualified header cell: the type letters ("A40", "N2", "I"...), "*"
// when required, "_" and the field's name.
QString IntestazioneQualificata(const TField &Campo);

// Writes the answer's visible fields as a text file of separated (or fixed
// length) fields in Windows-1252, with a header line of the fields' names
// (as the spreadsheets have them, not the titles the grid cuts) unless
// asked not to. No value is rewritten: one that holds the separator, a
// double quote or a line break goes between double quotes, its quotes
// doubled, as spreadsheet programs read it. A separator the file cannot
// hold is refused before anything is written. The file takes its name
// only when whole. Returns the data rows written; a file that cannot be
// written raises EEsportazione naming the file chosen and the cause.
qint64 ScriviFileTesto(LettoreRisposta &Lettore, const CodiciColonne &Codici,
                       const OpzioniTesto &Opzioni, qint64 Totale, const Avanzamento &Passo);

} // namespace korvaf
