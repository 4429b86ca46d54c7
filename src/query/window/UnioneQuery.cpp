/*
 * Treats the query rows as one flat list and adds or removes a UNION part at its end, with the
 * kind in Mostra telling where a part stops. Adding works from a snapshot, so the live rows can
 * change while the first part is still read as it was. Removing walks the live rows backwards by
 * record number. Both work under a cursor guard that puts the current row back afterwards.
 */
#include "query/window/UnioneQuery.h"

#include "memdata/MemoryData.h"
#include "platform/dataset/Field.h"
#include "query/QueryRows.h"
#include "query/window/ModificaRighe.h"

namespace korvaf {

const QString UnioneQuery::kSelezionareCampo = QStringLiteral("Selezionare almeno un campo da visualizzare!");
const QString UnioneQuery::kUnion = QStringLiteral("UNION");

namespace {

const QString kQuerySuccessiva = QStringLiteral("QUERY SUCCESSIVA");

bool haParti(const QList<RigaQuery> &righe)
{
    bool dopoFine = false;
    for (const RigaQuery &riga : righe) {
        if (dopoFine && riga.Mostra != tiporiga::Catena)
            return true;
        // Set after the test, so the end row itself does not count: kinds 1, 7 give false, kinds
        // 1, 7, 9 give true at the 9.
        dopoFine = dopoFine || riga.Mostra == tiporiga::FineParte;
    }
    return false;
}

// Every field of an earlier part (kind 6) shown again (kind 1).
void riportaCampiUnione(TMemoryData &righe)
{
    for (int n = 1; n <= righe.RecordCount(); ++n) {
        righe.SetRecNo(n);
        if (righe.FieldByName(QStringLiteral("Mostra"))->AsInteger() == tiporiga::CampoUnione)
            modificarighe::ImpostaMostra(righe, tiporiga::CampoMostrato);
    }
}

// Keeps the current row and the controls off while the rows change.
class CursoreFermo
{
public:
    explicit CursoreFermo(TMemoryData &righe) : m_righe(righe)
    {
        m_segno = m_righe.GetBookmark();
        m_righe.DisableControls();
    }
    ~CursoreFermo()
    {
        // The bookmarked row may have been deleted meanwhile; the cursor then stays where the
        // changes left it. Errors are swallowed because a destructor must not throw.
        try {
            if (!m_segno.isEmpty() && m_righe.BookmarkValid(m_segno))
                m_righe.GotoBookmark(m_segno);
        } catch (...) {
        }
        m_righe.FreeBookmark(m_segno);
        m_righe.EnableControls();
    }

private:
    TMemoryData &m_righe;
    TBookmark m_segno;
};

} // namespace

bool UnioneQuery::HaParti(TMemoryData &Righe)
{
    return haParti(LeggiRigheQuery(Righe));
}

bool UnioneQuery::HaBlocco(TMemoryData &Righe)
{
    for (const RigaQuery &riga : LeggiRigheQuery(Righe))
        if (riga.Mostra == tiporiga::FineParte)
            return true;
    return false;
}

QString UnioneQuery::AggiungiUnioneQuery(TMemoryData &Righe, const QString &NomeTabella)
{
    // The snapshot keeps kind 1 for the shown fields, so the new part shows them even after the
    // live rows below turn to kind 6.
    const QList<RigaQuery> copia = LeggiRigheQuery(Righe);
    bool campoMostrato = false;
    for (const RigaQuery &riga : copia)
        campoMostrato = campoMostrato || riga.Mostra == tiporiga::CampoMostrato;
    if (!campoMostrato)
        return kSelezionareCampo;

    CursoreFermo fermo(Righe);
    // The first part's shown fields become fields of an earlier part.
    for (int n = 1; n <= copia.size(); ++n) {
        const int tipo = copia[n - 1].Mostra;
        if (tipo == tiporiga::CampoMostrato) {
            Righe.SetRecNo(n);
            modificarighe::ImpostaMostra(Righe, tiporiga::CampoUnione);
        }
        if (tipo == tiporiga::FineParte)
            break;
    }
    // Numbering goes on from the last row: after a last Numero of 12 the UNION row gets 13 and the
    // first copied row 14.
    int numero = copia.isEmpty() ? 1 : copia.last().Numero + 1;
    AggiungiRigaQuery(Righe, {numero++, NomeTabella, tiporiga::TabellaSinistra, kUnion});
    for (const RigaQuery &riga : copia) {
        RigaQuery nuova = riga;
        nuova.Numero = numero++;
        if (riga.Mostra == tiporiga::FineParte)
            nuova.Condizione = kUnion;
        AggiungiRigaQuery(Righe, nuova);
        if (riga.Mostra == tiporiga::FineParte)
            break;
    }
    return {};
}

void UnioneQuery::EliminaUltimaQueryAffiancata(TMemoryData &Righe, bool &ConParti)
{
    {
        CursoreFermo fermo(Righe);
        if (haParti(LeggiRigheQuery(Righe))) {
            TField *mostra = Righe.FieldByName(QStringLiteral("Mostra"));
            // The end row of the last part.
            for (int n = Righe.RecordCount(); n >= 1; --n) {
                Righe.SetRecNo(n);
                if (mostra->AsInteger() == tiporiga::FineParte) {
                    modificarighe::EliminaRigaCorrente(Righe);
                    break;
                }
            }
            // Its rows, back to the end row of the part before.
            for (int n = Righe.RecordCount(); n >= 1; --n) {
                Righe.SetRecNo(n);
                const int tipo = mostra->AsInteger();
                if (tipo == tiporiga::FineParte)
                    break;
                // The marker is stepped over, not deleted. Going from the highest record down
                // keeps the lower record numbers valid as rows disappear.
                if (tipo == tiporiga::Catena
                    && Righe.FieldByName(QStringLiteral("Nome"))->AsString() == kQuerySuccessiva)
                    continue;
                modificarighe::EliminaRigaCorrente(Righe);
            }
        }
    }
    // The rows are read again because the removal changed them. While a part is left, ConParti
    // keeps the caller's value.
    if (haParti(LeggiRigheQuery(Righe)))
        return;
    CursoreFermo fermo(Righe);
    riportaCampiUnione(Righe);
    ConParti = false;
}

} // namespace korvaf
