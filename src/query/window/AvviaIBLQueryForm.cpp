#include "query/window/AvviaIBLQueryForm.h"

#include "context/exports/ApritoriFinestre.h"
#include "platform/firebird/TIBDatabase.h"
#include "platform/firebird/TIBTransaction.h"
#include "platform/firebird/datasets/TIBTable.h"
#include "platform/ui/UiService.h"
#include "query/window/CartelleQuery.h"
#include "query/window/TIBLQueryForm.h"

#include <memory>

namespace korvaf {

void AvviaIBLQueryForm(TIBTable *Tabella, TIBDatabase *Database, const QString &BinDir,
                       const QString &DirLavoro, const QString &SezioneIni, bool Opzione,
                       const QString &PercorsoIni, int NumUtente, const QString &Testo)
{
    // Made in this order and freed in the reverse one on every way out:
    // table, transaction (rolled back unless stopped below), connection.
    auto databaseQuery = std::make_unique<TIBDatabase>();
    databaseQuery->SetParams(Database->Params());
    databaseQuery->SetDatabaseName(Database->DatabaseName());
    databaseQuery->SetSQLDialect(Database->SQLDialect());
    databaseQuery->SetLoginPrompt(false);
    auto transazioneQuery = std::make_unique<TIBTransaction>();
    if (TIBTransaction *chiamante = Tabella->EffectiveTransaction())
        transazioneQuery->SetParams(chiamante->Params());
    transazioneQuery->SetDefaultDatabase(databaseQuery.get());
    databaseQuery->SetDefaultTransaction(transazioneQuery.get());
    databaseQuery->Open();
    transazioneQuery->StartTransaction();
    auto tabellaQuery = std::make_unique<TIBTable>();
    tabellaQuery->SetDatabase(databaseQuery.get());
    tabellaQuery->SetTransaction(transazioneQuery.get());
    tabellaQuery->SetTableName(Tabella->TableName());
    tabellaQuery->Open();

    const CartelleQuery cartelle = CartelleDiAvvio(BinDir, DirLavoro, SezioneIni, PercorsoIni);
    {
        TIBLQueryForm finestra(nullptr, *tabellaQuery, cartelle.BinDir, cartelle.DirLavoro, SezioneIni,
                               *databaseQuery, NumUtente);
        finestra.Opzione = Opzione;
        finestra.PercorsoIni = cartelle.PercorsoIni;
        finestra.Testo = Testo;
        ui::current().runModal(finestra);
    }

    tabellaQuery->Close();
    tabellaQuery.reset();
    if (transazioneQuery->InTransaction())
        transazioneQuery->Commit();
    transazioneQuery.reset();
    databaseQuery->Close();
}

namespace {

const bool registrato = (apritoriFinestre().ShowIBLQueryFormUtente =
                             [](TIBTable *Tabella, TIBDatabase *Database, const QString &BinDir,
                                const QString &DirLavoro, const QString &SezioneIni, bool Opzione,
                                const QString &PercorsoIni, int NumUtente) {
                                 AvviaIBLQueryForm(Tabella, Database, BinDir, DirLavoro, SezioneIni, Opzione,
                                                   PercorsoIni, NumUtente, QString());
                             },
                         true);

} // namespace

} // namespace korvaf
