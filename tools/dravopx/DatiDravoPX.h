#pragma once

// The archive of the stand-in: a few suppliers, VAT codes, payments,
// accounts and accounting reasons, as an office's archive would hold them.
// Texts are in Windows-1252, as the host passes and expects them.

#include <string>
#include <vector>

namespace dravopx {

struct Fornitore
{
    std::string codice;
    std::string ragioneSociale;
    std::string conto;
};

struct CodiceIva
{
    std::string codice;
    std::string aliquota;
    std::string descrizioneRidotta;
};

struct Pagamento
{
    std::string codice;
    std::string descrizione;
    std::string percSconto;
    std::vector<int> giorni; // days from the document date of each instalment
};

struct Conto
{
    std::string codice;
    std::string descrizione;
    bool movimentato; // has entries: it cannot be deleted
};

struct Causale
{
    std::string codice;
    std::string descrizione;
};

const std::vector<Fornitore> &fornitori();
const std::vector<CodiceIva> &codiciIva();
const std::vector<Pagamento> &pagamenti();
const std::vector<Conto> &conti();
const std::vector<Causale> &causali();

// The first item whose code starts with the given text (letter case
// ignored), nullptr when none.
template <typename T>
const T *cercaPerPrefisso(const std::vector<T> &elenco, const std::string &prefisso);
// The item with exactly this code (letter case ignored), nullptr when none.
template <typename T>
const T *cercaPerCodice(const std::vector<T> &elenco, const std::string &codice);

bool ugualiSenzaMaiuscole(const std::string &a, const std::string &b);

template <typename T>
const T *cercaPerPrefisso(const std::vector<T> &elenco, const std::string &prefisso)
{
    for (const T &elemento : elenco) {
        if (elemento.codice.size() >= prefisso.size()
            && ugualiSenzaMaiuscole(elemento.codice.substr(0, prefisso.size()), prefisso))
            return &elemento;
    }
    return nullptr;
}

template <typename T>
const T *cercaPerCodice(const std::vector<T> &elenco, const std::string &codice)
{
    for (const T &elemento : elenco) {
        if (ugualiSenzaMaiuscole(elemento.codice, codice))
            return &elemento;
    }
    return nullptr;
}

} // namespace dravopx
