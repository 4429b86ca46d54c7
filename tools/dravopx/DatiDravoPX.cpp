/*
 * Holds the fixed rows of five small archive tables and the letter-case-blind comparison that the
 * header's lookup templates use. Each table is a local static, built on the first call and handed
 * out by const reference, so pointers to its items last until the program ends. Row order is part
 * of the behaviour, because a prefix search stops at the first match: "RB306" gives RB3060, not
 * RB306090.
 */
#include "DatiDravoPX.h"

#include <cctype>

namespace dravopx {

bool ugualiSenzaMaiuscole(const std::string &a, const std::string &b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // toupper is undefined for a negative char, and a Windows-1252 byte such as 0xE0 is
        // negative where char is signed.
        if (std::toupper(static_cast<unsigned char>(a[i]))
            != std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

const std::vector<Fornitore> &fornitori()
{
    static const std::vector<Fornitore> elenco = {
        {"F0001", "Cartiera Lombarda S.p.A.", "4010001"},
        {"F0002", "Ferramenta Bianchi & Figli S.n.c.", "4010002"},
        // "Società" in Windows-1252.
        {"F0003", "Trasporti Esposito Societ\xe0 Cooperativa", "4010003"},
        {"F0010", "Studio Rossi Commercialisti Associati", "4010010"},
    };
    return elenco;
}

const std::vector<CodiceIva> &codiciIva()
{
    static const std::vector<CodiceIva> elenco = {
        {"22", "22", "IVA 22%"},
        {"10", "10", "IVA 10%"},
        {"4", "4", "IVA 4%"},
        {"N2", "0", "Non soggetta art.7"},
    };
    return elenco;
}

const std::vector<Pagamento> &pagamenti()
{
    // The length of the last list is also the number of instalments: {0} means one, due on the
    // document date.
    static const std::vector<Pagamento> elenco = {
        {"RD", "Rimessa diretta", "2", {0}},
        {"BB30", "Bonifico bancario 30 gg d.f.", "0", {30}},
        {"RB3060", "Ri.Ba. 30/60 gg d.f.", "0", {30, 60}},
        {"RB306090", "Ri.Ba. 30/60/90 gg d.f.", "0", {30, 60, 90}},
    };
    return elenco;
}

const std::vector<Conto> &conti()
{
    static const std::vector<Conto> elenco = {
        {"1010001", "Clienti Italia", true},
        {"1010099", "Clienti cessati", false},
        {"4010001", "Fornitori Italia", true},
        {"4010099", "Fornitori cessati", false},
    };
    return elenco;
}

const std::vector<Causale> &causali()
{
    static const std::vector<Causale> elenco = {
        {"FV", "Fattura di vendita"},
        {"FA", "Fattura di acquisto"},
        {"NC", "Nota di credito"},
        {"PG", "Pagamento fornitore"},
    };
    return elenco;
}

} // namespace dravopx
