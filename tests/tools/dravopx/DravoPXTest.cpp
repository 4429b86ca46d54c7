// The DravoPX stand-in as the bridge calls it: answers within the
// capacity of each function's buffer, and the instalments of a document.
#include <QLibrary>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace {

using Ricerca = std::int32_t (*)(std::int32_t, char *);
using Decodifica = std::int32_t (*)(std::int32_t, const char *, char *);
using NumeroRate = std::int32_t (*)(std::int32_t, const char *, const char *);
using Rata = std::int32_t (*)(std::int32_t, const char *, const char *, std::int32_t, char *);
using Totale = std::int32_t (*)(std::int32_t, const char *, const char *, char *);
using Imposta = std::int32_t (*)(std::int32_t, char *, const char *, const char *);

// Loads the library at run time and calls its functions by name, so a changed signature shows up
// here and not when linking.
class DravoPX : public ::testing::Test
{
protected:
    // A fatal failure in SetUp keeps the test body from running, so no function is looked up in a
    // library that did not load.
    void SetUp() override { ASSERT_TRUE(m_lib.load()) << m_lib.errorString().toStdString(); }

    // The exported symbol carries no type: F has to match the real function exactly, and the
    // compiler cannot tell when it does not.
    template <typename F>
    F f(const char *nome)
    {
        auto p = reinterpret_cast<F>(m_lib.resolve(nome));
        EXPECT_NE(p, nullptr) << nome;
        return p;
    }

    // A buffer of the given capacity pre-filled as the bridge does, with
    // guard bytes after it.
    struct Buffer
    {
        // The capacity includes the terminator and must stay below 96 to leave guard bytes. With
        // 19 and the 18 letters of "DescrizioneRidotta", the text takes bytes 0 to 17, the zero
        // byte 18, and the guard starts at 19. The zero is set by hand because strncpy leaves it
        // out when it cuts a text short.
        Buffer(std::size_t capacita, const char *riempimento) : capacita(capacita)
        {
            std::memset(memoria, '#', sizeof memoria);
            std::strncpy(memoria, riempimento, capacita - 1);
            memoria[std::min(std::strlen(riempimento), capacita - 1)] = '\0';
        }
        // Takes the length the function returned, not the terminator, so a wrong count fails the
        // comparison; n must not be negative.
        std::string testo(std::int32_t n) const { return std::string(memoria, std::size_t(n)); }
        // Notices a write from the capacity up to the end of memoria, unless it happens to write
        // the guard character itself.
        bool intatto() const
        {
            for (std::size_t i = capacita; i < sizeof memoria; ++i) {
                if (memoria[i] != '#')
                    return false;
            }
            return true;
        }
        char memoria[96];
        std::size_t capacita;
    };

private:
    QLibrary m_lib{QStringLiteral(DRAVOPX_FILE)};
};

} // namespace

TEST_F(DravoPX, ASearchCompletesTheCodeTyped)
{
    Buffer b(11, "f00");
    // The buffer carries the question in and the answer out: a lower-case beginning comes back as
    // the full code, and the result is its length. Zero means nothing was found.
    const std::int32_t n = f<Ricerca>("RicercaFornitoE")(1, b.memoria);
    EXPECT_EQ(b.testo(n), "F0001");
    Buffer nessuno(11, "X");
    EXPECT_EQ(f<Ricerca>("RicercaFornitoE")(1, nessuno.memoria), 0);
}

TEST_F(DravoPX, ADecodingAnswersTheFieldNamedInTheBufferWithinItsCapacity)
{
    Buffer ragSoc(65, "RagSoc");
    const std::int32_t n = f<Decodifica>("DecodificaCampoFornitoE")(1, "F0003", ragSoc.memoria);
    // The accented letter is the single byte 0xE0, as in Latin-1, so the length is 38; in UTF-8 it
    // would be 39.
    EXPECT_EQ(ragSoc.testo(n), "Trasporti Esposito Societ\xe0 Cooperativa");
    EXPECT_TRUE(ragSoc.intatto());

    // "Non soggetta art.7" is 18 characters: it fills the 19 of the buffer.
    Buffer ridotta(19, "DescrizioneRidotta");
    const std::int32_t m = f<Decodifica>("DecodificaCampoCodIvaE")(1, "N2", ridotta.memoria);
    EXPECT_EQ(ridotta.testo(m), "Non soggetta art.7");
    EXPECT_TRUE(ridotta.intatto());

    Buffer descrizione(31, "Descrizione");
    const std::int32_t k = f<Decodifica>("DecodificaCampoPagamentE")(1, "RB306090",
                                                                    descrizione.memoria);
    EXPECT_EQ(descrizione.testo(k), "Ri.Ba. 30/60/90 gg d.f.");
    EXPECT_TRUE(descrizione.intatto());

    // An unknown code answers 0. The buffer went in holding the field name, so the result is what
    // tells a caller there is no value.
    Buffer ignoto(31, "Descrizione");
    EXPECT_EQ(f<Decodifica>("DecodificaCampoCausaleE")(1, "ZZ", ignoto.memoria), 0);
}

TEST_F(DravoPX, AccountsAreAssignedNormalisedAndCheckedForDeletion)
{
    Buffer cliente(12, "C0042");
    // The call is an argument of testo, so it has filled the buffer before testo reads it. The
    // digits are padded to four behind a prefix chosen by the last argument: C0042 gives 101 and
    // 0042, F7 gives 401 and 0007.
    EXPECT_EQ(cliente.testo(f<Imposta>("ImpostaPContiE")(1, cliente.memoria, "Rossi", "C")),
              "1010042");
    Buffer fornitore(12, "F7");
    EXPECT_EQ(fornitore.testo(f<Imposta>("ImpostaPContiE")(1, fornitore.memoria, "", "F")),
              "4010007");
    Buffer sporco(12, "401.00-01");
    // Normalising drops the separators and keeps the digits: 401, 00 and 01 join into 4010001.
    EXPECT_EQ(sporco.testo(f<Ricerca>("NormPContiE")(1, sporco.memoria)), "4010001");

    using Verifica = std::int32_t (*)(std::int32_t, char *, const char *);
    Buffer cessato(11, "1010099"), usato(11, "1010001");
    // Here the result is a verdict, not a length: the two accounts differ only in whether it is
    // zero.
    EXPECT_NE(f<Verifica>("VerificaDelPContiE")(1, cessato.memoria, "C"), 0);
    EXPECT_EQ(f<Verifica>("VerificaDelPContiE")(1, usato.memoria, "C"), 0);
}

TEST_F(DravoPX, InstalmentsOfADocument)
{
    // Date and amount travel in one string split by a semicolon, the amount with a thousands point
    // and a decimal comma.
    const char *documento = "15/01/2024;1.000,00";
    EXPECT_EQ(f<NumeroRate>("RiceviNumeroRateE")(1, "RB306090", documento), 3);
    EXPECT_EQ(f<NumeroRate>("RiceviNumeroRateE")(1, "ZZ", documento), 0);

    // The terms count days, not months: 30, 60 and 90 days from 15 January, across a 29-day
    // February.
    const char *date[] = {"14/02/2024", "15/03/2024", "14/04/2024"};
    // A third of 1000 rounds to 333,33; two of those make 666,66, and the last instalment takes
    // the remaining 333,34 so that the sum is exact.
    const char *importi[] = {"333,33", "333,33", "333,34"};
    // Instalments are numbered from 1, the expected arrays from 0. Each round uses fresh buffers,
    // so no earlier answer can pass for a new one.
    for (std::int32_t rata = 1; rata <= 3; ++rata) {
        Buffer data(11, "01/01/1900");
        const std::int32_t n =
            f<Rata>("RiceviDataScadenzaE")(1, "RB306090", documento, rata, data.memoria);
        EXPECT_EQ(data.testo(n), date[rata - 1]);
        Buffer importo(14, "0");
        const std::int32_t m =
            f<Rata>("RiceviImportoScadenzaE")(1, "RB306090", documento, rata, importo.memoria);
        EXPECT_EQ(importo.testo(m), importi[rata - 1]);
    }
    Buffer oltre(11, "01/01/1900");
    // One past the last instalment answers 0, like an unknown code.
    EXPECT_EQ(f<Rata>("RiceviDataScadenzaE")(1, "RB306090", documento, 4, oltre.memoria), 0);

    Buffer totale(14, "0");
    const std::int32_t t =
        f<Totale>("RiceviImportoTotScadenzeE")(1, "RB306090", documento, totale.memoria);
    // The total comes back without the thousands point that the document's amount had.
    EXPECT_EQ(totale.testo(t), "1000,00");
}
