/*
 * Lays out a dataset's records as fixed-width text lines and hands them one by one to a callback.
 * The constructor settles everything that depends on the columns alone: widths, number kinds,
 * which columns fit, which are summed, and the heading line. The writing pass then reuses that
 * layout for each record, so headings, cells and totals line up because they all go through the
 * same joining routine with the same widths. Sums are kept per dataset field, not per printed
 * column, and start again from zero at each pass.
 */
#include "query/print/RigheStampaQuery.h"

#include "context/utilities/TextRoutines.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "query/ColumnCodes.h"
#include "query/DecimaleScalato.h"
#include "query/TestoValore.h"
#include "query/TextFormatting.h"
#include "query/print/CelleStampa.h"

namespace korvaf {

namespace {

// Characters of a memo that are kept; the cut comes before the wrapping, so it also bounds the
// lines one record can take.
constexpr int kMemoMassimo = 5000;

bool sommabile(TFieldType Tipo)
{
    return TipoEsatto(Tipo) || Tipo == ftFloat || Tipo == ftCurrency;
}

// Called only for fields whose total is exact. A scale above the maximum also goes through the
// text, and text that can't be read as a decimal counts as zero.
DecimaleEsatto valoreEsatto(const TField &Campo)
{
    if (Campo.DataType() == ftBCD || Campo.DataType() == ftFMTBcd) {
        // Straight from the buffer; the text only for what it would not hold.
        DecimaleScalato d;
        if (LeggiDecimaleScalato(Campo, &d) && d.Cifre <= kScalaDecimaleMassima)
            return DecimaleEsatto::DaScalato(d.Unita, d.Cifre);
        return DecimaleEsatto::DaTesto(Campo.AsString()).value_or(DecimaleEsatto());
    }
    return DecimaleEsatto::DaIntero(Campo.AsLargeInt());
}

QString testoMemo(const TField &Campo)
{
    return Campo.IsNull() ? QString() : Campo.AsString().left(kMemoMassimo);
}

} // namespace

bool CampoVirgolaMobile(const TField &Campo)
{
    return CampoConTipoNumero(Campo);
}

// Keeps references to the dataset and the codes and pointers to the fields, so these must outlive
// the object. Positions passed to the codes count all the fields, hidden ones included.
RigheStampaQuery::RigheStampaQuery(TDataSet &Dati, const CodiciColonne &Codici, bool MemoEstesi,
                                   int LarghezzaValore)
    : m_dati(Dati), m_codici(Codici), m_memoEstesi(MemoEstesi)
{
    const QList<TField *> campi = Dati.FieldList();
    m_totali.resize(campi.size());
    m_titoli = QStringLiteral("|");
    for (qsizetype i = 0; i < campi.size(); ++i) {
        TField *campo = campi.at(i);
        m_totali[i].esatto = TipoEsatto(campo->DataType());
        // Decided before visibility and room are looked at, so a hidden or left-out column is
        // summed too; it doesn't bring up the totals line by itself.
        if (sommabile(campo->DataType()) && Codici.ControlloSuTotali(int(i))) {
            m_sommati << campo;
            m_indiciSommati << int(i);
        }
        if (!campo->Visible())
            continue;
        int larghezza = LarghezzaValore > 0 && i == 1 ? LarghezzaValore : campo->DisplayWidth();
        // Widened to the display label's length even when the caller gave the width of the value
        // column.
        larghezza = std::max(larghezza, int(campo->DisplayLabel().size()));
        // A column the line has no room left for is left out whole (and
        // named), never cut; the columns after it are still tried.
        if (m_titoli.size() + larghezza + 1 > kLunghezzaMassima) {
            m_escluse << campo->FieldName();
            continue;
        }
        // Other fields get kind 0, so their totals are cut as plain text instead of right-aligned.
        const int tipoNumero = CampoVirgolaMobile(*campo) ? Codici.TipoRaggruppamento(int(i)) : 0;
        if (Codici.ControlloSuTotali(int(i)))
            m_conTotali = true;
        m_colonne << Colonna{campo, int(i), larghezza, tipoNumero, campo->IsBlob(),
                             CelleStampa(*campo, larghezza, tipoNumero)};
        const Colonna &c = m_colonne.last();
        UnisciCella(m_titoli, campo->FieldName().left(c.larghezza), c.larghezza);
    }
}

QString RigheStampaQuery::AvvisoColonneEscluse() const
{
    if (m_escluse.isEmpty())
        return QString();
    const bool una = m_escluse.size() == 1;
    const QString elenco = una ? m_escluse.first()
                               : m_escluse.mid(0, m_escluse.size() - 1).join(QStringLiteral(", "))
                                     + QStringLiteral(" e ") + m_escluse.last();
    QString testo = una ? QStringLiteral("Attenzione: la colonna %1 non entra nella riga di stampa (%2 caratteri) e "
                                         "non sarà stampata.")
                        : QStringLiteral("Attenzione: le colonne %1 non entrano nella riga di stampa (%2 caratteri) e "
                                         "non saranno stampate.");
    // The 136 characters named are what the opening bar leaves of 137; each column uses its width
    // plus one closing bar. With 120 characters taken, a width of 16 just fits (120 + 16 + 1 =
    // 137) and 17 doesn't.
    testo = testo.arg(elenco).arg(kLunghezzaMassima - 1);
    testo += una ? QStringLiteral("\nPer farla entrare nascondere alcune colonne della risposta (F3).")
                 : QStringLiteral("\nPer farle entrare nascondere alcune colonne della risposta (F3).");
    testo += una ? QStringLiteral("\nStampo comunque senza questa colonna?")
                 : QStringLiteral("\nStampo comunque senza queste colonne?");
    return testo;
}

QStringList RigheStampaQuery::Intestazione(const QString &Titolo, const QString &Note) const
{
    return {Titolo, Note, QString(), m_titoli, LineaTratteggio()};
}

// Expects a line that already has its opening bar. At 130 characters a cell of width 10 would pass
// the limit, so it gets 136 - 130 = 6 characters and the bar lands on the 137th. A line already
// full is left as it is.
void RigheStampaQuery::UnisciCella(QString &Linea, const QString &Cella, int Larghezza)
{
    const qsizetype l = Linea.size();
    if (l >= kLunghezzaMassima)
        return;
    // The cell cut or padded to its width, cut again at the line's end.
    const qsizetype presi =
        l + Larghezza + 1 > kLunghezzaMassima ? std::max<qsizetype>(0, kLunghezzaMassima - 1 - l) : Larghezza;
    const qsizetype testo = std::min(presi, Cella.size());
    Linea.append(Cella.constData(), testo);
    Linea.resize(l + presi, QLatin1Char(' '));
    Linea += QLatin1Char('|');
}

// Fills the caller's reused buffer, so a continuation line must empty it, or the text of the
// previous cell would be printed again.
void RigheStampaQuery::cella(const Colonna &C, int Riga, const QStringList &Pezzi, QString &Cella) const
{
    if (C.memo && m_memoEstesi)
        Cella = Pezzi.value(Riga);
    else if (Riga > 0)
        Cella.resize(0);
    else
        C.celle.Scrivi(Cella);
}

// Kinds 1 and 2 are aligned to the right with two or no decimals; any other kind is printed
// without decimals from the left, cut to the width.
QString RigheStampaQuery::cellaTotale(const Colonna &C) const
{
    const Totale &t = m_totali.at(C.indice);
    const auto formatta = [&](int Decimali) {
        if (t.esatto)
            return t.somma.Formatta(Decimali);
        const double v = double(t.virgolaMobile);
        return Decimali == 2 ? FormattaDueDecimali(v) : FormattaSenzaDecimali(v);
    };
    if (C.tipoNumero == 1)
        return AllineaADestra(formatta(2), C.larghezza);
    if (C.tipoNumero == 2)
        return AllineaADestra(formatta(0), C.larghezza);
    return formatta(0).left(C.larghezza);
}

// Adds the current record to the sums, so it relies on the dataset's position. Nulls are skipped
// and leave the sum unchanged.
void RigheStampaQuery::accumula()
{
    for (qsizetype i = 0; i < m_sommati.size(); ++i) {
        const TField &campo = *m_sommati.at(i);
        if (campo.IsNull())
            continue;
        Totale &t = m_totali[m_indiciSommati.at(i)];
        if (t.esatto)
            t.somma.Aggiungi(valoreEsatto(campo));
        else
            t.virgolaMobile += campo.AsFloat();
    }
}

void RigheStampaQuery::Scrivi(const std::function<void(const QString &)> &Aggiungi)
{
    // Without this reset a second call would add its records to the sums of the first.
    for (Totale &t : m_totali) {
        t.somma = DecimaleEsatto();
        t.virgolaMobile = 0;
    }
    // Taken before the loop moves the dataset. An empty bookmark means there is no position to go
    // back to, but the controls are enabled again all the same.
    const TBookmark posizione = m_dati.GetBookmark();
    m_dati.DisableControls();
    const auto ripristina = [&] {
        if (!posizione.isEmpty())
            m_dati.GotoBookmark(posizione);
        m_dati.EnableControls();
    };
    try {
        QList<QStringList> pezzi(m_colonne.size());
        // One line and one cell, written over for every record.
        QString linea;
        linea.reserve(kLunghezzaMassima);
        QString testoCella;
        for (m_dati.First(); !m_dati.Eof(); m_dati.Next()) {
            int righe = 1;
            // With extended memos off the pieces stay empty and each record takes one line. With
            // them on, a memo in three filled pieces gives three lines, and the other columns are
            // blank on the last two.
            if (m_memoEstesi) {
                for (qsizetype c = 0; c < m_colonne.size(); ++c) {
                    pezzi[c].clear();
                    if (!m_colonne.at(c).memo)
                        continue;
                    // Every piece is a line of the column; the record takes
                    // as many lines as the pieces that hold text.
                    pezzi[c] = SpezzaTesto(testoMemo(*m_colonne.at(c).campo), m_colonne.at(c).larghezza);
                    int piene = 0;
                    for (const QString &pezzo : pezzi.at(c))
                        if (!pezzo.isEmpty())
                            ++piene;
                    righe = std::max(righe, piene);
                }
            }
            for (int r = 0; r < righe; ++r) {
                linea.resize(0);
                linea += QLatin1Char('|');
                for (qsizetype c = 0; c < m_colonne.size(); ++c) {
                    cella(m_colonne.at(c), r, pezzi.at(c), testoCella);
                    UnisciCella(linea, testoCella, m_colonne.at(c).larghezza);
                }
                // Only on the record's first line: a record spread over four lines would otherwise
                // be added four times.
                if (r == 0 && m_conTotali)
                    accumula();
                Aggiungi(linea);
            }
        }
        if (m_conTotali) {
            Aggiungi(LineaTratteggio());
            QString linea = QStringLiteral("|");
            for (const Colonna &c : m_colonne)
                UnisciCella(linea, cellaTotale(c), c.larghezza);
            Aggiungi(linea);
        }
    } catch (...) {
        // Reading a field or the callback may throw; position and controls are restored before the
        // exception goes on to the caller.
        ripristina();
        throw;
    }
    ripristina();
}

} // namespace korvaf
