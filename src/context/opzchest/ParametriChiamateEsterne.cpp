#include "context/opzchest/ParametriChiamateEsterne.h"

#include "context/utilities/Istruzione.h"
#include "platform/firebird/TIBSQL.h"
#include "platform/ui/UiService.h"

#include <exception>

namespace korvaf {

namespace {

void testoONull(TIBSQLParam &Parametro, const QString &Valore)
{
    if (Valore.isEmpty())
        Parametro.Clear();
    else
        Parametro.SetAsString(Valore);
}

} // namespace

QString ErroreSalvataggioOpzChEst()
{
    return QStringLiteral("Errore interno durante il salvataggio dei parametri per le chiamate "
                          "delle funzioni esterne");
}

ParametriFunzione RecuperaParametriFunzione(TIBDatabase &Database, TIBTransaction &Transazione,
                                            int ID)
{
    ParametriFunzione p;
    TIBSQL sql;
    preparaIstruzione(sql, Database, Transazione,
                      {QStringLiteral("SELECT STATUS,NOMEDLL,NOMEFUNZIONE FROM CHIAMATEESTERNE"),
                       QStringLiteral("WHERE ID=:ID")});
    sql.ParamByName(QStringLiteral("ID")).SetAsString(QString::number(ID));
    sql.ExecQuery();
    if (!sql.Eof()) {
        p.Abilita = sql.Fields(0).AsString() == QLatin1String("1");
        p.NomeDll = sql.Fields(1).AsString();
        p.NomeFunzione = sql.Fields(2).AsString();
    }
    return p;
}

bool SalvaParametriFunzione(TIBDatabase &Database, TIBTransaction &Scrittura,
                            TIBTransaction &Controllo, int ID, const QString &NomeOpzione,
                            const ParametriFunzione &Parametri)
{
    try {
        riavviaTransazione(Controllo);
        TIBSQL controllo;
        preparaIstruzione(controllo, Database, Controllo,
                          {QStringLiteral("SELECT ID FROM CHIAMATEESTERNE"),
                           QStringLiteral("WHERE ID=:ID")});
        controllo.ParamByName(QStringLiteral("ID")).SetAsString(QString::number(ID));
        controllo.ExecQuery();
        const bool esiste = !controllo.Eof();
        controllo.Close();

        TIBSQL sql;
        if (esiste) {
            preparaIstruzione(sql, Database, Scrittura,
                              {QStringLiteral("UPDATE CHIAMATEESTERNE SET"),
                               QStringLiteral("STATUS=:STATUS,"),
                               QStringLiteral("NOMEDLL=:NOMEDLL,"),
                               QStringLiteral("NOMEFUNZIONE=:NOMEFUNZIONE"),
                               QStringLiteral("WHERE ID=:ID")});
        } else {
            preparaIstruzione(sql, Database, Scrittura,
                              {QStringLiteral("INSERT INTO CHIAMATEESTERNE"),
                               QStringLiteral("(ID,NOMEOPZIONE,STATUS,"),
                               QStringLiteral("NOMEDLL,NOMEFUNZIONE) VALUES("),
                               QStringLiteral(":ID,:NOMEOPZIONE,:STATUS,:NOMEDLL,:NOMEFUNZIONE)")});
            sql.ParamByName(QStringLiteral("NOMEOPZIONE")).SetAsString(NomeOpzione);
        }
        sql.ParamByName(QStringLiteral("ID")).SetAsString(QString::number(ID));
        sql.ParamByName(QStringLiteral("STATUS"))
            .SetAsString(Parametri.Abilita ? QStringLiteral("1") : QStringLiteral("0"));
        testoONull(sql.ParamByName(QStringLiteral("NOMEDLL")), Parametri.NomeDll);
        testoONull(sql.ParamByName(QStringLiteral("NOMEFUNZIONE")), Parametri.NomeFunzione);
        sql.ExecQuery();
        Scrittura.CommitRetaining();
        return true;
    } catch (const std::exception &) {
        ui::messageDlg(ErroreSalvataggioOpzChEst(), ui::MessageKind::Error, ui::Buttons::Ok);
        return false;
    }
}

} // namespace korvaf
