/*
 * Supplies the fixed table of the fifteen option groups, which ties each group's page and caption
 * to the place its setting is kept. The list is built on the first call and handed out by constant
 * reference, so callers share one copy.
 */
#include "context/opzchest/GruppiOpzChEst.h"

namespace korvaf {

const QList<GruppoOpzChEst> &GruppiOpzChEst()
{
    // VoceCodici must not be derived from Numero: they agree up to group 10, but group 11 has 0,
    // group 12 has 11, and groups 13 and 14 have 24 and 25. Groups 11 and 15 are the switches:
    // their 0 makes Configurabile() false, they have a note instead of a default function, and
    // their NomeOpzione comes from the header's functions so that the TABX name is spelled in one
    // place. Pages run in blocks: groups 1 to 6 on page 1, 7 to 12 on page 2, 13 to 15 on page 3.
    static const QList<GruppoOpzChEst> gruppi = {
        {1, 1, QStringLiteral(" Ricerche fornitori da Magazzino "), 1,
         QStringLiteral("RicercheFornitoriMagazzino"), QStringLiteral("RicercaFornitoE"), {}},
        {2, 1, QStringLiteral(" Decodifiche fornitori da Magazzino "), 2,
         QStringLiteral("DecodificaFornitoriMagazzino"), QStringLiteral("DecodificaCampoFornitoE"),
         {}},
        {3, 1, QStringLiteral(" Ricerche codici IVA da documenti "), 3,
         QStringLiteral("RicercheCodIvaDocumenti"), QStringLiteral("RicercaCodIvaE"), {}},
        {4, 1, QStringLiteral(" Decodifiche codici IVA da documenti "), 4,
         QStringLiteral("DecodificaCodIvaDocumenti"), QStringLiteral("DecodificaCampoCodIvaE"), {}},
        {5, 1, QStringLiteral(" Ricerche pagamenti da documenti "), 5,
         QStringLiteral("RicerchePagamentDocumenti"), QStringLiteral("RicercaPagamentE"), {}},
        {6, 1, QStringLiteral(" Decodifiche pagamenti da documenti "), 6,
         QStringLiteral("DecodificaPagamentDocumenti"), QStringLiteral("DecodificaCampoPagamentE"),
         {}},
        {7, 2, QStringLiteral(" Ricerche conti da anagrafiche clienti/fornitori "), 7,
         QStringLiteral("RicerchePContiCliFor"), QStringLiteral("RicercaPContiE"), {}},
        {8, 2, QStringLiteral(" Decodifiche conti da anagrafiche clienti/fornitori "), 8,
         QStringLiteral("DecodificaPContiCliFor"), QStringLiteral("DecodificaCampoPContiE"), {}},
        {9, 2, QStringLiteral(" Assegnazione conti da anagrafiche clienti/fornitori "), 9,
         QStringLiteral("ImpostaPContiCliFor"), QStringLiteral("ImpostaPContiE"), {}},
        {10, 2, QStringLiteral(" Normalizzazione conti da anagrafiche clienti/fornitori "), 10,
         QStringLiteral("NormalizzaPContiCliFor"), QStringLiteral("NormPContiE"), {}},
        {11, 2, QStringLiteral(" Decodifica informazioni scadenze in stampa fatture "), 0,
         NomeDecodificaScadenzePX(), {},
         QStringLiteral("(Per questa funzionalità viene utilizzato un set di 3 funzioni non "
                        "personalizzabili)")},
        {12, 2, QStringLiteral(" Verifica conto per eliminare clienti/fornitori "), 11,
         QStringLiteral("VerificaDelPContiCliFor"), QStringLiteral("VerificaDelPContiE"), {}},
        {13, 3, QStringLiteral(" Ricerche causali contabili "), 24,
         QStringLiteral("RicercheCausali"), QStringLiteral("RicercaCausaleE"), {}},
        {14, 3, QStringLiteral(" Decodifiche causali contabili "), 25,
         QStringLiteral("DecodificaCausali"), QStringLiteral("DecodificaCampoCausaleE"), {}},
        {15, 3, QStringLiteral(" Calcola importi in scadenza negli ordini cli./for. "), 0,
         NomeCalcolaImportiScadOrdPX(), {},
         QStringLiteral("Per questa funzionalità viene utilizzato un set di 2 funzioni non "
                        "personalizzabili")},
    };
    return gruppi;
}

} // namespace korvaf
