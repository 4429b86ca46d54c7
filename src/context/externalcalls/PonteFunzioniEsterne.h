#pragma once

#include "context/externalcalls/OperazioniEsterne.h"

#include <QString>

namespace korvaf {

class TDataModuleKorvaF;

// The look-ups and checks of the business program that outside libraries
// may serve: for each purpose, the library and function configured in
// CHIAMATEESTERNE of the archive (the data module's IBDatabase1, read in
// its IBTransaction1), or the fixed functions of DravoPX. Each operation
// reads the configuration again, loads the library, calls the function
// with the context's user number, takes its answer and unloads the
// library. A purpose not configured gives the empty answer with nothing
// shown; every other failure is shown as an error box and gives the empty
// answer (false, 0). Only the configuration look-up raises (EIBError).
class PonteFunzioniEsterne
{
public:
    explicit PonteFunzioniEsterne(TDataModuleKorvaF &DataModule);

    // True when the purpose has a row whose STATUS is "1".
    bool FunzioneEsternaAbilitata(int ID);
    // The library and function of the purpose: true only when its row has
    // both (STATUS is not looked at).
    bool GestisciFunzioneEsterna(int ID, QString &NomeDll, QString &NomeFunzione);

    void RicercaFornitoEst(const QString &Codice, QString &Risultato);
    void DecodificaRagSocFornitoEst(const QString &Codice, QString &Risultato);
    void RicercaCodIvaEst(const QString &Codice, QString &Risultato);
    void DecodificaAliquotaCodIvaEst(const QString &Codice, QString &Risultato);
    void DecodificaDescrizioneRidottaCodIvaEst(const QString &Codice, QString &Risultato);
    void RicercaPagamentEst(const QString &Codice, QString &Risultato);
    void DecodificaDescrizionePagamentEst(const QString &Codice, QString &Risultato);
    void DecodificaPercScontoSulPagamentoPagamentEst(const QString &Codice, QString &Risultato);
    void RicercaPContiEst(const QString &Codice, QString &Risultato);
    void DecodificaDescrizionePContiEst(const QString &Codice, QString &Risultato);
    bool VerificaEsistenzaCodicePContiEst(const QString &Codice);
    void ImpostaPContiCliEst(const QString &Codice, const QString &Testo2, QString &Risultato);
    void ImpostaPContiForEst(const QString &Codice, const QString &Testo2, QString &Risultato);
    void NormalizzaPContiEst(const QString &Codice, QString &Risultato);
    bool VerificaDelPContiCliEst(const QString &Codice);
    bool VerificaDelPContiForEst(const QString &Codice);
    void RicercaCausaliEst(const QString &Codice, QString &Risultato);
    void DecodificaDescrizioneCausaliEst(const QString &Codice, QString &Risultato);
    int RiceviNumeroRateEst(const QString &Codice, const QString &Testo2);
    void RiceviDataScadenzaEst(const QString &Codice, const QString &Testo2, int N,
                               QString &Risultato);
    void RiceviImportoScadenzaEst(const QString &Codice, const QString &Testo2, int N,
                                  QString &Risultato);
    void RiceviImportoScadenzeTotEst(const QString &Codice, const QString &Testo2,
                                     QString &Risultato);

    // One operation of the table, as every one above runs it.
    EsitoChiamata Esegui(const OperazioneEsterna &Operazione, const QString &Codice,
                         const QString &Testo2 = {}, int N = 0);

private:
    TDataModuleKorvaF &m_dataModule;
};

} // namespace korvaf
