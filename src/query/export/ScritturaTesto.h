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
};

// Percentage of the rows written, after each row.
using Avanzamento = std::function<void(int Percentuale)>;

// Width of a visible field in the file: the larger of its display width
// and the length of its label.
int LarghezzaColonna(const TField &Campo);
// The qualified header cell: the type letters ("A40", "N2", "I"...), "*"
// when required, "_" and the label.
QString IntestazioneQualificata(const TField &Campo);

// Writes the answer's visible fields as a text file of separated (or fixed
// length) fields in Windows-1252, with a header line unless asked not to.
// A separator inside a value is replaced ("," or, when the separator is
// ",", ";"), so the columns never shift. The file takes its name only when
// whole. Returns the data rows written.
qint64 ScriviFileTesto(LettoreRisposta &Lettore, const CodiciColonne &Codici,
                       const OpzioniTesto &Opzioni, qint64 Totale, const Avanzamento &Passo);

} // namespace korvaf
