/*
 * Writes the visible fields of an answer to a text file, one header line and then one line a row,
 * and counts the rows. The entry point wraps the real writer so that a stream failure comes out as
 * an export error. The writer first works out once what each column needs, then opens the reader
 * and passes every value through one cell function, which picks the number, memo or plain text
 * form and fits it to the column. Widths and header names come from the fields' definitions, so
 * the header can be written before the first row is read.
 */
#include "query/export/ScritturaTesto.h"

#include "context/firebird/FieldTypeCode.h"
#include "context/utilities/FileCSV.h"
#include "context/utilities/TextRoutines.h"
#include "platform/dataset/Field.h"
#include "query/ColumnCodes.h"
#include "query/TestoValore.h"
#include "query/TextFormatting.h"
#include "query/export/CausaEsportazione.h"
#include "query/export/LettoreRisposta.h"
#include "query/export/RegoleEsportazione.h"
#include "query/export/TestoMemo.h"


namespace korvaf {

namespace {

// With fixed length, blanks are added up to the width but nothing is cut: at width 5, "abc" gets
// two blanks and "abcdefg" stays as it is. A caller that needs a cut must make it first. Without
// fixed length the width plays no part and the trailing blanks go.
QString adattaLarghezza(const QString &valore, int larghezza, bool fissa)
{
    if (fissa)
        return valore.size() < larghezza ? valore.leftJustified(larghezza, QLatin1Char(' ')) : valore;
    return TogliSpaziFinali(valore);
}

// What a written column needs, worked out once.
struct Colonna
{
    int indice = 0;          // among the answer's fields
    int posizione = 0;       // among the field definitions (the column codes)
    int larghezza = 0;
    int tipo = 0;            // CodiceTipoCampo
    int raggruppamento = 0;  // number kind of a field that takes one
};

// Integers, floats, exact decimals, dates, times and timestamps.
bool numeroODataOra(int tipo)
{
    return (tipo >= 1 && tipo <= 8);
}

// Tries three forms in order: a number of kind 1 or 2 that is not null, an extended memo, then the
// plain text. A null number falls through to the plain form, and so does a memo when MemoEstesi is
// off, which means it is cut to the column like other texts.
QString cella(const Colonna &colonna, const TField &valore, const OpzioniTesto &opzioni)
{
    const int larghezza = colonna.larghezza;
    if ((colonna.raggruppamento == 1 || colonna.raggruppamento == 2) && !valore.IsNull())
        return adattaLarghezza(AllineaADestra(TestoValore(valore, colonna.raggruppamento), larghezza), larghezza,
                               opzioni.LunghezzaFissa);
    if (colonna.tipo == 12 && opzioni.MemoEstesi) {
        QString testo = valore.AsString();
        // The RTF must be read before the tag is put in: line breaks in RTF source are not those
        // of its text, and a tag inserted first would be read as part of the source.
        if (opzioni.RTFInChiaro)
            testo = EsportaRTFInChiaro(testo);
        if (!opzioni.TagACapo.isEmpty())
            testo = SostituisciACapoConTag(testo, opzioni.TagACapo);
        // No cut here: an extended memo longer than its column is written whole, even with fixed
        // length. Without a tag its line breaks are still in the text at this point.
        return adattaLarghezza(testo, larghezza, opzioni.LunghezzaFissa);
    }
    QString testo = TestoValore(valore);
    // A text is cut to its column; a number, a date or a time is never cut,
    // since a cut one would read as another value.
    if (testo.size() > larghezza && !numeroODataOra(colonna.tipo))
        testo.truncate(larghezza);
    // The breaks are replaced after the cut, so the cut counts the characters of the value as it
    // was read.
    if (testo.contains(QLatin1Char('\r')) || testo.contains(QLatin1Char('\n')))
        testo = SostituisciACapo(testo);
    return adattaLarghezza(testo, larghezza, opzioni.LunghezzaFissa);
}

} // namespace

// The interval is a hundredth of the total, held between 1 and 1000: a total of 5000 gives 50,
// 179722 gives 1000, and 40 gives 0, raised to 1 so that Riga never divides by zero. Passo is kept
// by reference and must outlive the counter.
ContatoreAvanzamento::ContatoreAvanzamento(const Avanzamento &Passo, qint64 Totale)
    : m_passo(Passo), m_totale(Totale), m_intervallo(qBound(qint64(1), Totale / 100, qint64(1000)))
{
    if (m_passo)
        m_passo(0, m_totale);
}

// A display width of 4 with a field named "CODICE" gives 6, so the name is never cut in the
// header.
int LarghezzaColonna(const TField &Campo)
{
    return qMax(Campo.DisplayWidth(), int(Campo.FieldName().size()));
}

// A required field of type code 9, size 40, named "CODICE" gives "A40*_CODICE". The size is added
// just for codes 7 and 9; a code not listed gives "X".
QString IntestazioneQualificata(const TField &Campo)
{
    QString tipo;
    switch (CodiceTipoCampo(Campo.DataType())) {
    case 1:
    case 2: tipo = QStringLiteral("I"); break;
    case 3: tipo = QStringLiteral("S"); break;
    case 4: tipo = QStringLiteral("N"); break;
    case 5: tipo = QStringLiteral("D"); break;
    case 6: tipo = QStringLiteral("T"); break;
    case 7: tipo = QStringLiteral("N%1").arg(Campo.Size()); break;
    case 8: tipo = QStringLiteral("TS"); break;
    case 9: tipo = QStringLiteral("A%1").arg(Campo.Size()); break;
    case 12: tipo = QStringLiteral("M"); break;
    default: tipo = QStringLiteral("X"); break;
    }
    if (Campo.Required())
        tipo += QLatin1Char('*');
    return tipo + QLatin1Char('_') + Campo.FieldName();
}

namespace {

qint64 scriviFileTesto(LettoreRisposta &Lettore, const CodiciColonne &Codici, const OpzioniTesto &Opzioni,
                       qint64 Totale, const Avanzamento &Passo)
{
    const QList<TField *> &campi = Lettore.Campi();
    TFileCSVWrite file;
    file.NomeFile = Opzioni.NomeFile;
    file.Separatore = Opzioni.Separatore;
    file.Virgolette = true;
    file.MantieniACapo = !Opzioni.UnaRigaPerRecord;
    // The check stands before Open, so a refused separator leaves the disk untouched. Its error is
    // already an EEsportazione and passes through ScriviFileTesto unchanged.
    if (const QString motivo = RegoleEsportazione::MotivoSeparatoreNonScrivibile(QString(Opzioni.Separatore)); !motivo.isEmpty())
        throw EEsportazione(motivo);
    file.Open(true);

    // A separator follows every written cell but the answer's last field.
    const auto scriviRiga = [&](const QList<std::pair<int, QString>> &celle) {
        // The cells carry their position among all the answer's fields, hidden ones included. With
        // three fields of which the last is hidden, the cells "A" and "B" are followed by an empty
        // one, giving "A;B;"; with the last one visible nothing is added.
        file.Clear();
        int indice = 0;
        bool ultimoScritto = false;
        for (const auto &[posizione, testo] : celle) {
            file.SetField(indice++, testo);
            ultimoScritto = posizione == campi.size() - 1;
        }
        if (!celle.isEmpty() && !ultimoScritto)
            file.SetField(indice, QString());
        file.WriteLine();
    };

    if (!Opzioni.SaltaIntestazioni) {
        QList<std::pair<int, QString>> celle;
        for (int i = 0; i < campi.size(); ++i) {
            const TField &campo = *campi[i];
            if (!campo.Visible())
                continue;
            if (Opzioni.QualificaCampi) {
                celle.append({i, IntestazioneQualificata(campo)});
                continue;
            }
            const int larghezza = LarghezzaColonna(campo);
            const QString etichetta =
                adattaLarghezza(campo.FieldName().left(larghezza), larghezza, Opzioni.LunghezzaFissa);
            if (!etichetta.isEmpty())
                celle.append({i, etichetta});
        }
        scriviRiga(celle);
    }

    QList<Colonna> colonne;
    for (int i = 0; i < campi.size(); ++i) {
        const TField &campo = *campi[i];
        if (!campo.Visible())
            continue;
        Colonna colonna;
        colonna.indice = i;
        // FieldNo counts from 1 and the column codes from 0. A field without a number falls back
        // on its place in the answer.
        colonna.posizione = campo.FieldNo() > 0 ? campo.FieldNo() - 1 : i;
        colonna.larghezza = LarghezzaColonna(campo);
        colonna.tipo = CodiceTipoCampo(campo.DataType());
        // The column codes are asked only for fields that take a number kind; the others get 0,
        // which cella treats as no kind.
        colonna.raggruppamento = CampoConTipoNumero(campo) ? Codici.TipoRaggruppamento(colonna.posizione) : 0;
        colonne << colonna;
    }
    // A separator follows the last written cell unless it is the answer's
    // last field.
    const bool separatoreFinale = !colonne.isEmpty() && colonne.last().indice != campi.size() - 1;

    Lettore.Apri();
    qint64 righe = 0;
    ContatoreAvanzamento avanzamento(Passo, Totale);
    while (!Lettore.Fine()) {
        // Counted before the row is written, so the last call of Riga carries the full number and
        // can match the total. An answer without rows skips the loop and returns 0, with the
        // header alone in the file.
        ++righe;
        avanzamento.Riga(righe);
        file.Clear();
        int indice = 0;
        for (const Colonna &colonna : colonne)
            file.SetField(indice++, cella(colonna, Lettore.Valore(colonna.indice), Opzioni));
        if (separatoreFinale)
            file.SetField(indice, QString());
        file.WriteLine();
        Lettore.Avanti();
    }
    file.Close();
    return righe;
}

} // namespace

qint64 ScriviFileTesto(LettoreRisposta &Lettore, const CodiciColonne &Codici,
                       const OpzioniTesto &Opzioni, qint64 Totale, const Avanzamento &Passo)
{
    try {
        // Only stream errors are translated; other exceptions go on to the caller as they are.
        return scriviFileTesto(Lettore, Codici, Opzioni, Totale, Passo);
    } catch (const EStreamError &e) {
        // The file written may differ from the one the user chose, so the message receives both
        // names.
        const QString scelto = Opzioni.FileScelto.isEmpty() ? Opzioni.NomeFile : Opzioni.FileScelto;
        throw EEsportazione(MessaggioFileNonScritto(scelto, Opzioni.NomeFile, e));
    }
}

} // namespace korvaf
