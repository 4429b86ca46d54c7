/*
 * Describes each outside operation as a constant record, so that adding one means adding data and
 * not code. A record gives the operation's name, a number or, where that is 0, a second text, then
 * the calling form, a size, further texts, a flag and the error texts. The form is the one
 * EseguiChiamataEsterna uses to choose a signature, and the error texts are those it shows when a
 * call fails. Values are positional, so a change in the order of the fields has to be carried
 * through every record.
 */
#include "context/externalcalls/OperazioniEsterne.h"

namespace korvaf::operazioni {

namespace {

// The three texts of an operation; some put a colon before the error's
// own message.
MessaggiChiamata messaggi(const char *scopo, bool dueP)
{
    // Runs while the library loads, once per record, so other static initialisers must not count
    // on the records being ready.
    const QString accesso =
        QStringLiteral("Errore nell'accesso alla DLL esterna per ") + QString::fromUtf8(scopo);
    // For "le ricerche conti" and false, the first text ends in "conti\r\r" and the error's
    // message follows directly; with true it ends in "conti:\r\r". The second text has neither
    // colon nor breaks, as it is shown alone.
    return {accesso + (dueP ? QStringLiteral(":\r\r") : QStringLiteral("\r\r")), accesso,
            QStringLiteral("Errore interno nella DLL esterna per ") + QString::fromUtf8(scopo)};
}

} // namespace

// A form with only a buffer has no separate code parameter: whatever the function needs besides
// the user has to be in the buffer beforehand.
const OperazioneEsterna RicercaFornitoEst = {
    "RicercaFornitoEst", 1, nullptr, FormaChiamata::Buffer,
    11, nullptr, nullptr, false,
    messaggi("le ricerche fornitori", false)};
// The flag is true in the records of this form and false in those of the other forms. These are
// also the records that pair a nonzero number with a text such as "RagSoc".
const OperazioneEsterna DecodificaRagSocFornitoEst = {
    "DecodificaRagSocFornitoEst", 2, nullptr, FormaChiamata::CodiceBuffer,
    65, "RagSoc", nullptr, true,
    messaggi("la decodifica ragione sociale fornitori", false)};
const OperazioneEsterna RicercaCodIvaEst = {
    "RicercaCodIvaEst", 3, nullptr, FormaChiamata::Buffer,
    11, nullptr, nullptr, false,
    messaggi("le ricerche codici IVA", false)};
const OperazioneEsterna DecodificaAliquotaCodIvaEst = {
    "DecodificaAliquotaCodIvaEst", 4, nullptr, FormaChiamata::CodiceBuffer,
    11, "Aliquota", nullptr, true,
    messaggi("la decodifica aliquota codici IVA", false)};
// Shares number 4 with the record above, so the number alone does not identify an operation; the
// text and the size differ.
const OperazioneEsterna DecodificaDescrizioneRidottaCodIvaEst = {
    "DecodificaDescrizioneRidottaCodIvaEst", 4, nullptr, FormaChiamata::CodiceBuffer,
    19, "DescrizioneRidotta", nullptr, true,
    messaggi("la decodifica descrizione ridotta codici IVA", true)};
const OperazioneEsterna RicercaPagamentEst = {
    "RicercaPagamentEst", 5, nullptr, FormaChiamata::Buffer,
    11, nullptr, nullptr, false,
    messaggi("le ricerche pagamenti", false)};
const OperazioneEsterna DecodificaDescrizionePagamentEst = {
    "DecodificaDescrizionePagamentEst", 6, nullptr, FormaChiamata::CodiceBuffer,
    31, "Descrizione", nullptr, true,
    messaggi("la decodifica descrizione pagamenti", true)};
// Again a shared number, 6, told apart from the record above by "PercScontoSulPagamento".
const OperazioneEsterna DecodificaPercScontoSulPagamentoPagamentEst = {
    "DecodificaPercScontoSulPagamentoPagamentEst", 6, nullptr, FormaChiamata::CodiceBuffer,
    23, "PercScontoSulPagamento", nullptr, true,
    messaggi("la decodifica percentuale sconto sul pagamento", true)};
const OperazioneEsterna RicercaPContiEst = {
    "RicercaPContiEst", 7, nullptr, FormaChiamata::Buffer,
    12, nullptr, nullptr, false,
    messaggi("le ricerche conti", false)};
const OperazioneEsterna DecodificaDescrizionePContiEst = {
    "DecodificaDescrizionePContiEst", 8, nullptr, FormaChiamata::CodiceBuffer,
    31, "Descrizione", nullptr, true,
    messaggi("la decodifica descrizione conti", true)};
// Has number 8 and the form of the record above, but "Codice" as its text and a smaller size.
const OperazioneEsterna VerificaEsistenzaCodicePContiEst = {
    "VerificaEsistenzaCodicePContiEst", 8, nullptr, FormaChiamata::CodiceBuffer,
    11, "Codice", nullptr, true,
    messaggi("la verifica esistenza conti", true)};
// This record and the next differ only in name and in "C" or "F", the type that this form passes
// as its last parameter. Their number, size and error texts are the same, so a message does not
// tell which of the two failed.
const OperazioneEsterna ImpostaPContiCliEst = {
    "ImpostaPContiCliEst", 9, nullptr, FormaChiamata::BufferTesto2Tipo,
    12, nullptr, "C", false,
    messaggi("l' assegnazione dei conti", false)};
const OperazioneEsterna ImpostaPContiForEst = {
    "ImpostaPContiForEst", 9, nullptr, FormaChiamata::BufferTesto2Tipo,
    12, nullptr, "F", false,
    messaggi("l' assegnazione dei conti", false)};
const OperazioneEsterna NormalizzaPContiEst = {
    "NormalizzaPContiEst", 10, nullptr, FormaChiamata::Buffer,
    12, nullptr, nullptr, false,
    messaggi("la normalizzazione dei conti", false)};
// Here too "C" and "F" separate a pair under one number, but this form passes no second text and
// each record has its own error texts.
const OperazioneEsterna VerificaDelPContiCliEst = {
    "VerificaDelPContiCliEst", 11, nullptr, FormaChiamata::BufferTipo,
    11, nullptr, "C", false,
    messaggi("la verifica del conto cliente", false)};
const OperazioneEsterna VerificaDelPContiForEst = {
    "VerificaDelPContiForEst", 11, nullptr, FormaChiamata::BufferTipo,
    11, nullptr, "F", false,
    messaggi("la verifica del conto fornitore", false)};
const OperazioneEsterna RicercaCausaliEst = {
    "RicercaCausaliEst", 24, nullptr, FormaChiamata::Buffer,
    11, nullptr, nullptr, false,
    messaggi("le ricerche causali", false)};
const OperazioneEsterna DecodificaDescrizioneCausaliEst = {
    "DecodificaDescrizioneCausaliEst", 25, nullptr, FormaChiamata::CodiceBuffer,
    31, "Descrizione", nullptr, true,
    messaggi("la decodifica descrizione causali", true)};
// The size is 0 because this form has no buffer: the result is the number the function returns.
// From here on the number is 0 and a second text takes its place.
const OperazioneEsterna RiceviNumeroRateEst = {
    "RiceviNumeroRateEst", 0, "RiceviNumeroRateE", FormaChiamata::CodiceTesto2,
    0, nullptr, nullptr, false,
    messaggi("la decodifica scadenze", true)};
// The form adds a number N before the buffer. The text "01/01/1900" has ten characters, which with
// a closing zero make exactly 11 bytes.
const OperazioneEsterna RiceviDataScadenzaEst = {
    "RiceviDataScadenzaEst", 0, "RiceviDataScadenzaE", FormaChiamata::CodiceTesto2NBuffer,
    11, "01/01/1900", nullptr, false,
    messaggi("la decodifica scadenze", true)};
// Same form as the record above, so it takes an N too, but it starts from "0" instead of a date.
const OperazioneEsterna RiceviImportoScadenzaEst = {
    "RiceviImportoScadenzaEst", 0, "RiceviImportoScadenzaE", FormaChiamata::CodiceTesto2NBuffer,
    14, "0", nullptr, false,
    messaggi("la decodifica scadenze", true)};
// Has the size and the "0" of the record above, but its form takes no N. All four of these records
// share the same error texts.
const OperazioneEsterna RiceviImportoScadenzeTotEst = {
    "RiceviImportoScadenzeTotEst", 0, "RiceviImportoTotScadenzeE",
    FormaChiamata::CodiceTesto2Buffer, 14, "0", nullptr, false,
    messaggi("la decodifica scadenze", true)};

} // namespace korvaf::operazioni
