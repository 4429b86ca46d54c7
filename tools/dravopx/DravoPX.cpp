// The functions of DravoPX, called by name by the external-function bridge
// of the library. Each takes the user number first and returns a 32-bit
// integer; text arguments are zero-terminated Windows-1252 strings.
//
// An answer goes into the caller's buffer, whose capacity (terminating zero
// included) is fixed per function: the search functions get the code typed
// so far in it, the decoding functions the name of the field wanted. The
// result is the number of characters of the answer; 0 means "nothing
// found". Nothing is ever written past the capacity.
//
// The instalment functions take the payment code and, as second text, the
// document date and total as "dd/mm/yyyy;amount" (amount with a decimal
// comma); instalments are counted from 1.

#include "DatiDravoPX.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>

using namespace dravopx;

namespace {

// Writes the answer (cut to the capacity) and its terminating zero; the
// number of characters written.
std::int32_t rispondi(char *buffer, std::size_t capacita, const std::string &risposta)
{
    if (!buffer || capacita == 0)
        return 0;
    const std::size_t n = std::min(risposta.size(), capacita - 1);
    std::memcpy(buffer, risposta.data(), n);
    buffer[n] = '\0';
    return static_cast<std::int32_t>(n);
}

// The text in the buffer, read no further than the capacity.
std::string letto(const char *buffer, std::size_t capacita)
{
    if (!buffer)
        return {};
    return std::string(buffer, strnlen(buffer, capacita));
}

std::string testo(const char *s)
{
    return s ? std::string(s) : std::string();
}

// The capacity the library gives a decoding function: it depends on the
// field asked for.
std::size_t capacitaCampo(const std::string &campo)
{
    if (campo == "RagSoc")
        return 65;
    if (campo == "Descrizione")
        return 31;
    if (campo == "DescrizioneRidotta")
        return 19;
    if (campo == "PercScontoSulPagamento")
        return 23;
    return 11; // "Aliquota", "Codice"
}

// A decoding function: the field named in the buffer, of the item of code.
template <typename T, typename Campo>
std::int32_t decodifica(const std::vector<T> &elenco, const char *codice, char *buffer,
                        Campo valoreCampo)
{
    // The caller zero-terminates the field name; no name is longer than 22.
    const std::string campo = letto(buffer, 23);
    const std::size_t capacita = capacitaCampo(campo);
    const T *elemento = cercaPerCodice(elenco, testo(codice));
    if (!elemento)
        return 0;
    const std::string valore = valoreCampo(*elemento, campo);
    return valore.empty() ? 0 : rispondi(buffer, capacita, valore);
}

// A search function: completes the code typed so far to the first item it
// starts.
template <typename T>
std::int32_t ricerca(const std::vector<T> &elenco, char *buffer, std::size_t capacita)
{
    const T *elemento = cercaPerPrefisso(elenco, letto(buffer, capacita));
    return elemento ? rispondi(buffer, capacita, elemento->codice) : 0;
}

// --- Instalments.

struct Documento
{
    long giorno = 0; // days since 1970-01-01
    long long centesimi = 0;
    bool valido = false;
};

long giorniDaCivile(int anno, unsigned mese, unsigned giorno)
{
    anno -= mese <= 2;
    const long era = (anno >= 0 ? anno : anno - 399) / 400;
    const unsigned annoEra = static_cast<unsigned>(anno - era * 400);
    const unsigned giornoAnno = (153 * (mese + (mese > 2 ? -3 : 9)) + 2) / 5 + giorno - 1;
    const unsigned giornoEra = annoEra * 365 + annoEra / 4 - annoEra / 100 + giornoAnno;
    return era * 146097 + static_cast<long>(giornoEra) - 719468;
}

std::string civileDaGiorni(long z)
{
    z += 719468;
    const long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned giornoEra = static_cast<unsigned>(z - era * 146097);
    const unsigned annoEra =
        (giornoEra - giornoEra / 1460 + giornoEra / 36524 - giornoEra / 146096) / 365;
    long anno = static_cast<long>(annoEra) + era * 400;
    const unsigned giornoAnno = giornoEra - (365 * annoEra + annoEra / 4 - annoEra / 100);
    const unsigned mp = (5 * giornoAnno + 2) / 153;
    const unsigned giorno = giornoAnno - (153 * mp + 2) / 5 + 1;
    const unsigned mese = mp < 10 ? mp + 3 : mp - 9;
    anno += mese <= 2;
    char testoData[32];
    std::snprintf(testoData, sizeof testoData, "%02u/%02u/%04ld", giorno, mese, anno);
    return testoData;
}

Documento leggiDocumento(const std::string &s)
{
    Documento d;
    unsigned giorno = 0, mese = 0;
    int anno = 0;
    char resto[64] = {};
    if (std::sscanf(s.c_str(), "%2u/%2u/%4d;%63s", &giorno, &mese, &anno, resto) < 3)
        return d;
    if (giorno < 1 || giorno > 31 || mese < 1 || mese > 12)
        return d;
    d.giorno = giorniDaCivile(anno, mese, giorno);
    std::string importo = resto;
    importo.erase(std::remove(importo.begin(), importo.end(), '.'), importo.end());
    std::replace(importo.begin(), importo.end(), ',', '.');
    d.centesimi = importo.empty() ? 0 : std::llround(std::strtod(importo.c_str(), nullptr) * 100);
    d.valido = true;
    return d;
}

std::string importoTesto(long long centesimi)
{
    char s[32];
    std::snprintf(s, sizeof s, "%lld,%02lld", centesimi / 100, centesimi % 100);
    return s;
}

} // namespace

extern "C" {

std::int32_t RicercaFornitoE(std::int32_t, char *buffer)
{
    return ricerca(fornitori(), buffer, 11);
}

std::int32_t DecodificaCampoFornitoE(std::int32_t, const char *codice, char *buffer)
{
    return decodifica(fornitori(), codice, buffer, [](const Fornitore &f, const std::string &c) {
        return c == "RagSoc" ? f.ragioneSociale : std::string();
    });
}

std::int32_t RicercaCodIvaE(std::int32_t, char *buffer)
{
    return ricerca(codiciIva(), buffer, 11);
}

std::int32_t DecodificaCampoCodIvaE(std::int32_t, const char *codice, char *buffer)
{
    return decodifica(codiciIva(), codice, buffer, [](const CodiceIva &i, const std::string &c) {
        if (c == "Aliquota")
            return i.aliquota;
        return c == "DescrizioneRidotta" ? i.descrizioneRidotta : std::string();
    });
}

std::int32_t RicercaPagamentE(std::int32_t, char *buffer)
{
    return ricerca(pagamenti(), buffer, 11);
}

std::int32_t DecodificaCampoPagamentE(std::int32_t, const char *codice, char *buffer)
{
    return decodifica(pagamenti(), codice, buffer, [](const Pagamento &p, const std::string &c) {
        if (c == "Descrizione")
            return p.descrizione;
        return c == "PercScontoSulPagamento" ? p.percSconto : std::string();
    });
}

std::int32_t RicercaPContiE(std::int32_t, char *buffer)
{
    return ricerca(conti(), buffer, 12);
}

std::int32_t DecodificaCampoPContiE(std::int32_t, const char *codice, char *buffer)
{
    return decodifica(conti(), codice, buffer, [](const Conto &k, const std::string &c) {
        if (c == "Descrizione")
            return k.descrizione;
        return c == "Codice" ? k.codice : std::string();
    });
}

// The account of a customer ("C") or supplier ("F") whose code is in the
// buffer: the group's account with the code's last three digits.
std::int32_t ImpostaPContiE(std::int32_t, char *buffer, const char *, const char *tipo)
{
    const std::string codice = letto(buffer, 12);
    std::string cifre;
    for (char c : codice) {
        if (std::isdigit(static_cast<unsigned char>(c)))
            cifre += c;
    }
    if (cifre.empty())
        return 0;
    cifre = std::string(cifre.size() < 3 ? 3 - cifre.size() : 0, '0') + cifre;
    const std::string gruppo = testo(tipo) == "F" ? "4010" : "1010";
    return rispondi(buffer, 12, gruppo + cifre.substr(cifre.size() - 3));
}

// The account code without blanks, dots or dashes, in capitals.
std::int32_t NormPContiE(std::int32_t, char *buffer)
{
    std::string normale;
    for (char c : letto(buffer, 12)) {
        if (std::isalnum(static_cast<unsigned char>(c)))
            normale += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return rispondi(buffer, 12, normale);
}

// Non-zero when the account in the buffer exists and has no entries, so
// that its customer or supplier may be deleted.
std::int32_t VerificaDelPContiE(std::int32_t, char *buffer, const char *)
{
    const Conto *conto = cercaPerCodice(conti(), letto(buffer, 11));
    return conto && !conto->movimentato ? 1 : 0;
}

std::int32_t RicercaCausaleE(std::int32_t, char *buffer)
{
    return ricerca(causali(), buffer, 11);
}

std::int32_t DecodificaCampoCausaleE(std::int32_t, const char *codice, char *buffer)
{
    return decodifica(causali(), codice, buffer, [](const Causale &k, const std::string &c) {
        return c == "Descrizione" ? k.descrizione : std::string();
    });
}

std::int32_t RiceviNumeroRateE(std::int32_t, const char *codice, const char *)
{
    const Pagamento *p = cercaPerCodice(pagamenti(), testo(codice));
    return p ? static_cast<std::int32_t>(p->giorni.size()) : 0;
}

std::int32_t RiceviDataScadenzaE(std::int32_t, const char *codice, const char *documento,
                                 std::int32_t rata, char *buffer)
{
    const Pagamento *p = cercaPerCodice(pagamenti(), testo(codice));
    const Documento d = leggiDocumento(testo(documento));
    if (!p || !d.valido || rata < 1 || rata > static_cast<std::int32_t>(p->giorni.size()))
        return 0;
    return rispondi(buffer, 11, civileDaGiorni(d.giorno + p->giorni[std::size_t(rata - 1)]));
}

// Equal instalments; the cents that do not divide go to the last one.
std::int32_t RiceviImportoScadenzaE(std::int32_t, const char *codice, const char *documento,
                                    std::int32_t rata, char *buffer)
{
    const Pagamento *p = cercaPerCodice(pagamenti(), testo(codice));
    const Documento d = leggiDocumento(testo(documento));
    const auto rate = p ? static_cast<std::int32_t>(p->giorni.size()) : 0;
    if (!p || !d.valido || rata < 1 || rata > rate)
        return 0;
    const long long quota = d.centesimi / rate;
    const long long importo = rata == rate ? d.centesimi - quota * (rate - 1) : quota;
    return rispondi(buffer, 14, importoTesto(importo));
}

std::int32_t RiceviImportoTotScadenzeE(std::int32_t, const char *codice, const char *documento,
                                       char *buffer)
{
    const Pagamento *p = cercaPerCodice(pagamenti(), testo(codice));
    const Documento d = leggiDocumento(testo(documento));
    if (!p || !d.valido)
        return 0;
    return rispondi(buffer, 14, importoTesto(d.centesimi));
}

// --- Functions that misbehave, for the tests of the bridge: what a faulty
// outside library does, within the buffer it was given (capacity 11).

// Fails with an error that carries a message.
std::int32_t ErroreConMessaggioE(std::int32_t, char *)
{
    throw std::runtime_error("servizio contabile non raggiungibile");
}

// Fails with something that is not an error object.
std::int32_t ErroreSenzaMessaggioE(std::int32_t, char *)
{
    throw 42;
}

// Fills the buffer and claims far more characters than it holds.
std::int32_t ContaEccessivaE(std::int32_t, char *buffer)
{
    rispondi(buffer, 11, "ABCDEFGHIJKLMNOP");
    return 1000;
}

// Writes an answer but returns a negative count.
std::int32_t ContaNegativaE(std::int32_t, char *buffer)
{
    rispondi(buffer, 11, "ZZZ");
    return -5;
}

} // extern "C"
