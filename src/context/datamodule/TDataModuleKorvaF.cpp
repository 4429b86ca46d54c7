/*
 * Sets up two queries on the archive of the call context, one in the context's transaction and one
 * in a transaction owned here. The constructor needs a context already in the cell, and keeps the
 * cell's address, so the cell must outlive this object. Named values are passed on to the
 * context's database and user.
 */
#include "context/datamodule/TDataModuleKorvaF.h"

#include "context/callcontext/TTabXForm.h"
#include "context/tabx/ValoriTabX.h"
#include "platform/firebird/TIBTransaction.h"
#include "platform/firebird/datasets/TIBQuery.h"

#include <stdexcept>

namespace korvaf {

namespace {

TIBQuery *queryAusiliaria(QObject *owner)
{
    auto *query = new TIBQuery(owner);
    query->SetUniDirectional(true);
    query->SetBufferChunks(1000);
    return query;
}

} // namespace

TDataModuleKorvaF::TDataModuleKorvaF(QObject *owner, TTabXForm *&TabX)
    : QObject(owner),
      QueryAux1(queryAusiliaria(this)),
      QueryAux2(queryAusiliaria(this)),
      Transazione2(new TIBTransaction(this)),
      CodiciSituazione{1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 27, 11, 12, 13, 14,
                       15, 16, 21, 22, 23, 24, 25, 26, 28, 29, 30, 31, 32, 33},
      m_tabX(&TabX)
{
    Transazione2->SetActive(false);
    Transazione2->SetDefaultDatabase(TabX->IBDatabase1);
    // A concurrency transaction reads a snapshot, so QueryAux2 does not see what other
    // transactions, QueryAux1's included, commit after it started.
    Transazione2->SetParams(
        {QStringLiteral("isc_tpb_concurrency"), QStringLiteral("isc_tpb_nowait")});
    // An archive that could not be opened leaves the window to meet the
    // closed connection: the module itself is made all the same.
    if (TabX->IBDatabase1->Connected())
        Transazione2->StartTransaction();
    QueryAux1->SetDatabase(TabX->IBDatabase1);
    QueryAux1->SetTransaction(TabX->IBTransaction1);
    QueryAux2->SetDatabase(TabX->IBDatabase1);
    QueryAux2->SetTransaction(Transazione2);
}

TDataModuleKorvaF::~TDataModuleKorvaF()
{
    // The queries go before the transaction they run in.
    delete QueryAux1;
    // Deleting a child by hand also takes it off this object's list of children, so the QObject
    // destructor does not delete it again.
    delete QueryAux2;
    delete Transazione2;
}

int TDataModuleKorvaF::CodiceSituazioneN(int Indice) const
{
    if (Indice < 1 || Indice > NumeroCodiciSituazione)
        throw std::out_of_range("CodiciSituazione: indice fuori intervallo");
    // Position and code differ from the eleventh entry on: Indice 10 gives 10, 11 gives 27, 12
    // gives 11.
    return CodiciSituazione[std::size_t(Indice - 1)];
}

QString TDataModuleKorvaF::ValoreTabX(const QString &Nome, bool PerUtente)
{
    // The cell is read at the time of the call, so the context must still be there: once the
    // window has cleared it, this must not be called.
    TTabXForm &tabX = *TabX();
    return LeggiValoreTabX(*tabX.IBDatabase1, *tabX.IBTransaction1, ColonnaTabX::Testo, Nome,
                           PerUtente, tabX.GetNumUser());
}

bool TDataModuleKorvaF::SettaValoreTabX(const QString &Nome, const QString &Valore,
                                        bool PerUtente)
{
    TTabXForm &tabX = *TabX();
    return ScriviValoreTabX(*tabX.IBDatabase1, *tabX.IBTransaction1, ColonnaTabX::Testo, Nome,
                            Valore, PerUtente, tabX.GetNumUser());
}

} // namespace korvaf
