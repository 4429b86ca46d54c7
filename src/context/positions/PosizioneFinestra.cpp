#include "context/positions/PosizioneFinestra.h"

#include "platform/firebird/TIBSQL.h"

#include <QRect>
#include <QWidget>

#include <optional>

namespace korvaf {

namespace {

const QStringList kChiave = {QStringLiteral("WHERE (CodiceSituazione=:SITUAZIONE)"),
                             QStringLiteral("AND (CodiceUtente=:UTENTE)"),
                             QStringLiteral("AND (CodiceProgetto=:PROGETTO)")};

struct Chiave
{
    int utente;
    int situazione;
    int progetto;
};

void impostaChiave(TIBSQL &sql, const Chiave &chiave)
{
    sql.ParamByName(QStringLiteral("SITUAZIONE")).SetAsInteger(chiave.situazione);
    sql.ParamByName(QStringLiteral("UTENTE")).SetAsInteger(chiave.utente);
    sql.ParamByName(QStringLiteral("PROGETTO")).SetAsInteger(chiave.progetto);
}

// Left, top, width and height of the stored row, when there is one.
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
    if (sql.Eof())
        return std::nullopt;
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

void CaricaPosizioneFinestra(QWidget &Form, int CodiceUtente, int CodiceSituazione,
                             int CodiceProgetto, TIBDatabase &Database)
{
    TIBTransaction transazione;
    transazione.SetDefaultDatabase(&Database);
    transazione.StartTransaction();
    const std::optional<QRect> posizione =
        leggiPosizione(Database, transazione, {CodiceUtente, CodiceSituazione, CodiceProgetto});
    transazione.Rollback();
    if (!posizione)
        return;
    Form.move(posizione->topLeft());
    Form.resize(posizione->size());
}

void SalvaPosizioneFinestra(QWidget &Form, int CodiceUtente, int CodiceSituazione,
                            int CodiceProgetto, TIBDatabase &Database)
{
    const Chiave chiave{CodiceUtente, CodiceSituazione, CodiceProgetto};
    const QRect attuale = geometria(Form);
    TIBTransaction transazione;
    transazione.SetDefaultDatabase(&Database);
    transazione.StartTransaction();
    const std::optional<QRect> memorizzata = leggiPosizione(Database, transazione, chiave);
    if (memorizzata == attuale) {
        transazione.Rollback();
        return;
    }

    TIBSQL sql;
    sql.SetDatabase(&Database);
    sql.SetTransaction(&transazione);
    if (memorizzata) {
        sql.SQL() = QStringList{QStringLiteral("UPDATE \"STOPOS1\""), QStringLiteral("SET"),
                                QStringLiteral("POSX=:POSX,"), QStringLiteral("POSY=:POSY,"),
                                QStringLiteral("DIMX=:DIMX,"), QStringLiteral("DIMY=:DIMY")}
                    + kChiave;
    } else {
        sql.SQL() = {QStringLiteral("INSERT INTO \"STOPOS1\""),
                     QStringLiteral("(CODICEPROGETTO,CODICESITUAZIONE,CODICEUTENTE,"),
                     QStringLiteral("POSX,POSY,DIMX,DIMY)"),
                     QStringLiteral("VALUES (:PROGETTO,:SITUAZIONE,:UTENTE,"),
                     QStringLiteral(":POSX,:POSY,:DIMX,:DIMY)")};
    }
    impostaChiave(sql, chiave);
    sql.ParamByName(QStringLiteral("POSX")).SetAsInteger(attuale.x());
    sql.ParamByName(QStringLiteral("POSY")).SetAsInteger(attuale.y());
    sql.ParamByName(QStringLiteral("DIMX")).SetAsInteger(attuale.width());
    sql.ParamByName(QStringLiteral("DIMY")).SetAsInteger(attuale.height());
    sql.ExecQuery();
    transazione.Commit();
}

} // namespace korvaf
