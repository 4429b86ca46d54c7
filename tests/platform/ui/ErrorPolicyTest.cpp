/*
 * Fixes which text a failure shows to the user and how a guard turns a thrown exception into an
 * error box. One table of failures, casi(), feeds two tests: the first hands the stored exception
 * straight to MessaggioErrore, the second throws it again inside Protetto and looks at what a
 * scripted UI service recorded. Both must agree with the same two expected columns, one for a
 * window without a title and one for a titled window. The last test covers the bare text without
 * any prefix.
 */
#include "platform/ui/ErrorPolicy.h"

#include "platform/core/UserError.h"
#include "platform/ui/ScriptedUiService.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace korvaf::test {
namespace {

// An error of a given kind, as the library's error classes declare theirs.
class Errore : public std::runtime_error, public UserError
{
public:
    // what() gets a fixed text that differs from Testo, so a message built from what() instead of
    // userText() fails the comparison.
    Errore(FailureKind Tipo, const QString &Testo, bool Imprevisto = false)
        : std::runtime_error("testo di what(), non quello per l'utente"), m_tipo(Tipo), m_testo(Testo),
          m_imprevisto(Imprevisto)
    {
    }
    FailureKind failureKind() const noexcept override { return m_tipo; }
    QString userText() const override { return m_testo; }
    bool isUnexpected() const noexcept override { return m_imprevisto; }

private:
    FailureKind m_tipo;
    QString m_testo;
    bool m_imprevisto;
};

// The exception is stored under the static type E, so errore(42) really holds an int and reaches
// the branch for things that are not a std::exception.
template <typename E>
std::exception_ptr errore(E e)
{
    return std::make_exception_ptr(std::move(e));
}

struct Caso
{
    const char *guasto;
    std::exception_ptr errore;
    QString inFinestra;     // a window that names nothing
    QString inFinestraStampa; // a window that names what failed ("Errore di stampa")
};

const QString kStampa = QStringLiteral("Errore di stampa");

std::vector<Caso> casi()
{
    // A title replaces the "Errore interno: " prefix instead of joining it: the unexpected
    // database error reads "Errore interno: Dynamic SQL Error..." without a title and "Errore di
    // stampa: Dynamic SQL Error..." with one. An empty expected text means that nothing is shown.
    return {
        {"abort", errore(Errore(FailureKind::Abort, QString())), QString(), QString()},
        {"database error worded by the program",
         errore(Errore(FailureKind::Database, "Attenzione: la tabella X non esiste nell'archivio.")),
         "Attenzione: la tabella X non esiste nell'archivio.",
         "Errore di stampa: Attenzione: la tabella X non esiste nell'archivio."},
        {"the archive server's own error",
         errore(Errore(FailureKind::Database, "Dynamic SQL Error\n-Table unknown", true)),
         "Errore interno: Dynamic SQL Error\n-Table unknown", "Errore di stampa: Dynamic SQL Error\n-Table unknown"},
        {"local-table error", errore(Errore(FailureKind::LocalTable, "la tabella \"T.DB\" è in uso")),
         "la tabella \"T.DB\" è in uso", "Errore di stampa: la tabella \"T.DB\" è in uso"},
        {"file error", errore(Errore(FailureKind::File, "Impossibile creare il file \"/x/a.csv\"")),
         "Impossibile creare il file \"/x/a.csv\"", "Errore di stampa: Impossibile creare il file \"/x/a.csv\""},
        {"any other exception", errore(std::out_of_range("indice fuori intervallo")),
         "Errore interno: indice fuori intervallo", "Errore di stampa: indice fuori intervallo"},
        {"something that is no std::exception", errore(42), "Errore interno: errore sconosciuto",
         "Errore di stampa: errore sconosciuto"},
    };
}

TEST(ErrorPolicy, EachKindOfFailureIsToldByOneRuleInEachKindOfWindow)
{
    for (const Caso &c : casi()) {
        SCOPED_TRACE(c.guasto);
        EXPECT_EQ(ui::MessaggioErrore(c.errore), c.inFinestra);
        EXPECT_EQ(ui::MessaggioErrore(c.errore, kStampa), c.inFinestraStampa);
    }
    EXPECT_EQ(ui::MessaggioErrore(nullptr), QString());
}

TEST(ErrorPolicy, AGuardShowsOneErrorBoxAndNothingForAnAbortAndNothingEscapes)
{
    for (const Caso &c : casi()) {
        SCOPED_TRACE(c.guasto);
        ui::ScriptedUiService scripted;
        // Declared after scripted, so the previous service is back in place before scripted is
        // destroyed.
        ui::ScopedService attivo(scripted);
        bool dopo = false;
        EXPECT_NO_THROW(ui::Protetto([&] { std::rethrow_exception(c.errore); }));
        EXPECT_NO_THROW(ui::Protetto([&] { std::rethrow_exception(c.errore); }, kStampa));
        // A body that does not throw must run to its end, also after two guarded failures.
        ui::Protetto([&] { dopo = true; });
        EXPECT_TRUE(dopo);
        // An abort expects no box; the other rows expect two, in the order of the two guarded
        // calls above.
        const QStringList attesi =
            c.inFinestra.isEmpty() ? QStringList() : QStringList{c.inFinestra, c.inFinestraStampa};
        EXPECT_EQ(scripted.messages("error"), attesi);
        // Compares the total as well, so a record of another kind would also fail.
        EXPECT_EQ(scripted.records.size(), attesi.size());
    }
}

TEST(ErrorPolicy, TheUserTextOfAFailureIsItsClassTextElseWhat)
{
    EXPECT_EQ(ui::TestoErrore(Errore(FailureKind::File, "Impossibile scrivere il file \"a\"")),
              "Impossibile scrivere il file \"a\"");
    // The unexpected flag adds no prefix here; that belongs to MessaggioErrore.
    EXPECT_EQ(ui::TestoErrore(Errore(FailureKind::Database, "errore dell'archivio", true)), "errore dell'archivio");
    EXPECT_EQ(ui::TestoErrore(std::runtime_error("perché è così")), "perché è così");
}

} // namespace
} // namespace korvaf::test
