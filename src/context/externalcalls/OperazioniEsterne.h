#pragma once

#include "context/externalcalls/ChiamataFunzioneEsterna.h"

namespace korvaf {

// One purpose served by an outside function: where its configuration is
// (an entry of the data module's CodiciSituazione, whose value is the ID
// of CHIAMATEESTERNE) or the fixed function of DravoPX, how the function
// is called, its buffer, and its texts.
struct OperazioneEsterna
{
    const char *Nome;
    int VoceCodici;          // entry of CodiciSituazione, from 1; 0 for a fixed function
    const char *FunzioneFissa; // the DravoPX export of a fixed operation
    FormaChiamata Forma;
    int Capacita;
    const char *Riempimento; // nullptr: the buffer holds Codice
    const char *Tipo;        // "C", "F" or nullptr
    bool NienteSenzaCodice;  // an empty Codice does nothing
    MessaggiChiamata Messaggi;
};

// The library of the fixed functions.
inline constexpr const char *LibreriaFissa = "DravoPX.dll";

namespace operazioni {
extern const OperazioneEsterna RicercaFornitoEst;
extern const OperazioneEsterna DecodificaRagSocFornitoEst;
extern const OperazioneEsterna RicercaCodIvaEst;
extern const OperazioneEsterna DecodificaAliquotaCodIvaEst;
extern const OperazioneEsterna DecodificaDescrizioneRidottaCodIvaEst;
extern const OperazioneEsterna RicercaPagamentEst;
extern const OperazioneEsterna DecodificaDescrizionePagamentEst;
extern const OperazioneEsterna DecodificaPercScontoSulPagamentoPagamentEst;
extern const OperazioneEsterna RicercaPContiEst;
extern const OperazioneEsterna DecodificaDescrizionePContiEst;
extern const OperazioneEsterna VerificaEsistenzaCodicePContiEst;
extern const OperazioneEsterna ImpostaPContiCliEst;
extern const OperazioneEsterna ImpostaPContiForEst;
extern const OperazioneEsterna NormalizzaPContiEst;
extern const OperazioneEsterna VerificaDelPContiCliEst;
extern const OperazioneEsterna VerificaDelPContiForEst;
extern const OperazioneEsterna RicercaCausaliEst;
extern const OperazioneEsterna DecodificaDescrizioneCausaliEst;
extern const OperazioneEsterna RiceviNumeroRateEst;
extern const OperazioneEsterna RiceviDataScadenzaEst;
extern const OperazioneEsterna RiceviImportoScadenzaEst;
extern const OperazioneEsterna RiceviImportoScadenzeTotEst;
} // namespace operazioni

} // namespace korvaf
