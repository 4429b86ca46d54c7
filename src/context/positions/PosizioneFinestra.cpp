/*
 * Keeps a row of STOPOS1 for a key of user, situation and project and turns it into a window's
 * place and size and back. Loading reads the row, settles which size to use and asks
 * PostoRaggiungibile before it touches the window. Saving compares the window with the row and
 * writes when they differ. Database errors are not caught here and pass to the caller.
 */
#include "context/positions/PosizioneFinestra.h"

#include "context/utilities/CompilaSQLAggiornamento.h"
#include "platform/dataset/Field.h"
#include "platform/firebird/TIBSQL.h"
#include "platform/firebird/datasets/TIBQuery.h"
#include "platform/firebird/datasets/TIBUpdateSQL.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>

#include <optional>

namespace korvaf {

namespace {

const QStringList kChiave = {QStringLiteral("WHERE (CodiceSituazione=:SITUAZIONE)"),
                             QStringLiteral("AND (CodiceUtente=:UTENTE)"),
                             QStringLiteral("AND (CodiceProgetto=:PROGETTO)")};

// Filled by position, so user, situation and project must be given in this order; a swap compiles
// and addresses another row. The different order in the SQL text does no harm, because the values
// are bound by name.
struct Chiave
{
    int utente;
    int situazione;
    int progetto;
};

// Serves both TIBSQL and TIBQuery. The SQL text with kChiave has to be in place first, since the
// parameters come from it.
template <typename Istruzione>
void impostaChiave(Istruzione &sql, const Chiave &chiave)
{
    sql.ParamByName(QStringLiteral("SITUAZIONE")).SetAsInteger(chiave.situazione);
    sql.ParamByName(QStringLiteral("UTENTE")).SetAsInteger(chiave.utente);
    sql.ParamByName(QStringLiteral("PROGETTO")).SetAsInteger(chiave.progetto);
}

// Left, top, width and height of the stored row, when there is one with
// a place.
std::optional<QRect> leggiPosizione(TIBDatabase &database, TIBTransaction &transazione,
                                    const Chiave &chiave)
{
    TIBSQL sql;
    sql.SetDatabase(&database);
    sql.SetTransaction(&transazione);
    sql.SQL() = QStringList{QStringLiteral("SELECT POSX, POSY, DIMX, DIMY FROM \"STOPOS1\"")}
                + kChiave;
    impostaChiave(sql, chiave);
    sql.ExecQuery();
    if (sql.Eof() || sql.Fields(0).IsNull() || sql.Fields(1).IsNull())
        return std::nullopt;
    // A size left empty reads 0: the window keeps its own.
    return QRect(sql.Fields(0).AsInteger(), sql.Fields(1).AsInteger(), sql.Fields(2).AsInteger(),
                 sql.Fields(3).AsInteger());
}

QRect geometria(const QWidget &form)
{
    // The window's place on the screen (its frame for a top-level window)
    // and the size of its contents, as move() and resize() take them back.
    return QRect(form.pos(), form.size());
}

} // namespace

namespace {

// The stored row of the key, read in a transaction of its own.
std::optional<QRect> posizioneMemorizzata(const Chiave &chiave, TIBDatabase &database)
{
    TIBTransaction transazione;
    transazione.SetDefaultDatabase(&database);
    transazione.StartTransaction();
    const std::optional<QRect> posizione = leggiPosizione(database, transazione, chiave);
    // Nothing was written, so a rollback is enough to end the transaction; the result is a copy
    // and outlives it.
    transazione.Rollback();
    return posizione;
}

} // namespace

void CaricaPosizioneFinestra(QWidget &Form, int CodiceUtente, int CodiceSituazione,
                             int CodiceProgetto, TIBDatabase &Database)
{
    const std::optional<QRect> posizione =
        posizioneMemorizzata({CodiceUtente, CodiceSituazione, CodiceProgetto}, Database);
    if (!posizione)
        return;
    // The stored size counts only when both sides are positive. A row with 100, 50, 0, 300 moves
    // the window to 100, 50 but keeps its whole current size; the height 300 is not used.
    const QSize dimensioni = posizione->width() > 0 && posizione->height() > 0
                                 ? posizione->size()
                                 : Form.size();
    // Tested with the size the window will be given; when it fails, the window is neither moved
    // nor resized.
    if (!PostoRaggiungibile(QRect(posizione->topLeft(), dimensioni)))
        return;
    Form.move(posizione->topLeft());
    Form.resize(dimensioni);
}

// Any overlap with the free area of a screen is enough. With a free area of 1920 by 1040 from 0,
// 0, a window of 800 by 600 at 1900, 100 shows a strip of 20 pixels and passes; at -32000, -32000
// it ends near -31200 and fails.
bool PostoRaggiungibile(const QRect &Posto)
{
    for (const QScreen *schermo : QGuiApplication::screens()) {
        if (schermo->availableGeometry().intersects(Posto))
            return true;
    }
    return false;
}

// The place is returned as stored, without the test of PostoRaggiungibile.
std::optional<QPoint> PostoMemorizzato(int CodiceUtente, int CodiceSituazione,
                                       int CodiceProgetto, TIBDatabase &Database)
{
    const std::optional<QRect> posizione =
        posizioneMemorizzata({CodiceUtente, CodiceSituazione, CodiceProgetto}, Database);
    if (!posizione)
        return std::nullopt;
    return posizione->topLeft();
}

void SalvaPosizioneFinestra(QWidget &Form, int CodiceUtente, int CodiceSituazione,
                            int CodiceProgetto, TIBDatabase &Database)
{
    const Chiave chiave{CodiceUtente, CodiceSituazione, CodiceProgetto};
    const QRect attuale = geometria(Form);
    TIBTransaction transazione;
    transazione.SetDefaultDatabase(&Database);
    transazione.StartTransaction();
    TIBQuery query;
    query.SetDatabase(&Database);
    query.SetTransaction(&transazione);
    query.SQL() = QStringList{QStringLiteral("SELECT * FROM \"STOPOS1\"")} + kChiave;
    impostaChiave(query, chiave);
    query.Open();
    const auto campo = [&query](const char *nome) {
        return query.FieldByName(QString::fromLatin1(nome));
    };
    // Kept before Append, after which the query is no longer empty.
    const bool nuova = query.IsEmpty();
    if (!nuova
        && QRect(campo("PosX")->AsInteger(), campo("PosY")->AsInteger(),
                 campo("DimX")->AsInteger(), campo("DimY")->AsInteger())
               == attuale) {
        query.Close();
        transazione.Rollback();
        return;
    }

    // The row is written whole: a rewrite keeps the other columns as read,
    // a new row has them NULL.
    TIBUpdateSQL aggiornamento;
    CompilaSQLAggiornamento(query, QStringLiteral("STOPOS1"), QStringLiteral("UPDATE"),
                            aggiornamento);
    CompilaSQLAggiornamento(query, QStringLiteral("STOPOS1"), QStringLiteral("INSERT"),
                            aggiornamento);
    // The WHERE goes to the UPDATE alone and uses the OLD_ values, those read before the edit.
    // Without it the UPDATE would reach the rows of other keys too.
    aggiornamento.ModifySQL() << QStringLiteral("WHERE (CodiceSituazione=:OLD_CODICESITUAZIONE)")
                              << QStringLiteral("AND (CodiceUtente=:OLD_CODICEUTENTE)")
                              << QStringLiteral("AND (CodiceProgetto=:OLD_CODICEPROGETTO)");
    query.SetUpdateObject(&aggiornamento);
    if (nuova) {
        query.Append();
        // The key is set for a new row only; a rewrite keeps the one it was found by.
        campo("CodiceProgetto")->SetAsInteger(CodiceProgetto);
        campo("CodiceSituazione")->SetAsInteger(CodiceSituazione);
        campo("CodiceUtente")->SetAsInteger(CodiceUtente);
    } else {
        query.Edit();
    }
    campo("PosX")->SetAsInteger(attuale.x());
    campo("PosY")->SetAsInteger(attuale.y());
    campo("DimX")->SetAsInteger(attuale.width());
    campo("DimY")->SetAsInteger(attuale.height());
    query.Post();
    query.Close();
    transazione.Commit();
}

} // namespace korvaf
