// The roads by which the archive or the program refuses what the user did,
// each told by one message in Italian with its cause in plain words, and
// no text of the engine in English reaching the user: a trigger's
// exception, a CHECK rule, a required column, a character the archive
// cannot hold and a text too long (the record dialog), a character the
// archive cannot hold in a search, and a filter that fails.
#include "tableforms/ApriDEZRicercheForm.h"
#include "tableforms/TCSDForm.h"
#include "tableforms/TCSDNuovoForm.h"
#include "tableforms/TCSDRicercheForm.h"

#include "context/exports/ApritoriFinestre.h"
#include "context/exports/EsecuzioneExport.h"
#include "memdata/MemoryData.h"
#include "platform/core/FormatSettings.h"
#include "platform/dataset/ApplicationException.h"
#include "platform/dataset/DatabaseError.h"
#include "platform/dataset/Field.h"
#include "support/HostCallFixture.h"

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace korvaf::test {
namespace {

const QString kRichiesta = QStringLiteral(
    "<DEZForm><NomeTabella>CLIENTI</NomeTabella><TitoloForm>Clienti</TitoloForm>"
    "<CodiceProgetto>3</CodiceProgetto><SituazioneDEZGrid>4</SituazioneDEZGrid>"
    "<CodiceProgettoForm>5</CodiceProgettoForm><SituazioneForm>6</SituazioneForm>"
    "<GeneratoreCampo>CODICE</GeneratoreCampo><GeneratoreNome>GEN_CLIENTI</GeneratoreNome>"
    "<CampiRic><CampoRic><Nome>NOME</Nome><Etichetta>Nome</Etichetta></CampoRic></CampiRic>"
    "</DEZForm>");

// Words of the engine's own English that must never reach the user.
const char *const kInglese[] = {
    "exception",  "At trigger", "violates",  "CHECK",      "validation error", "arithmetic",
    "transliterate", "truncation", "Dynamic SQL", "Operation", "constraint",   "column",
};

struct Strada
{
    const char *nome;
    QStringList sql; // the archive's rules for the case
    // Drives the road; the messages are those the UI service recorded.
    std::function<void(class StradeRifiutoTest &)> percorso;
    QString messaggio; // the one message, whole
};

class StradeRifiutoTest : public HostCallTest, public ::testing::WithParamInterface<Strada>
{
protected:
    void SetUp() override
    {
        HostCallTest::SetUp();
        runOn(archive(), {"CREATE TABLE CLIENTI (CODICE INTEGER NOT NULL PRIMARY KEY, "
                          "NOME VARCHAR(40), CITTA VARCHAR(20))",
                          "INSERT INTO CLIENTI VALUES (1, 'Rossi', 'Roma')",
                          "CREATE GENERATOR GEN_CLIENTI", "SET GENERATOR GEN_CLIENTI TO 10"});
    }

public:
    // A new record with the values given, confirmed in the table window's
    // record dialog; the dialog that comes back after a refusal is
    // cancelled.
    void nuovoRecord(const QList<QPair<QString, QString>> &Valori)
    {
        scripted.modalHandlers.enqueue([this, Valori](QWidget &w) {
            auto &f = static_cast<TCSDForm &>(w);
            scripted.modalHandlers.enqueue([Valori](QWidget &d) {
                auto &n = static_cast<TCSDNuovoForm &>(d);
                for (const auto &[campo, valore] : Valori)
                    n.SetTestoInput(campo, valore);
                return int(QDialog::Accepted);
            });
            scripted.modalHandlers.enqueue([](QWidget &) { return int(QDialog::Rejected); });
            static_cast<QPushButton *>(f.Controllo("ButtonNuovo"))->click();
            return 1;
        });
        ApriDEZForm(1, 42, kRichiesta);
    }

    // The search window with Testo typed in the filter of NOME, then Return.
    void cerca(const QString &Testo)
    {
        scripted.modalHandlers.enqueue([Testo](QWidget &w) {
            auto *filtro = w.findChild<QLineEdit *>(QStringLiteral("FBNOME"));
            EXPECT_NE(filtro, nullptr);
            if (filtro) {
                filtro->setText(Testo);
                emit filtro->returnPressed();
            }
            return 0;
        });
        ApriDEZRicercheForm(1, 43, kRichiesta);
    }

    // An in-memory table of three names whose filter fails on every record,
    // with the dataset's hook sent to the error policy as the host's calls
    // send it.
    void filtroCheFallisce()
    {
        InstallaGestoreEccezioniDataset();
        forceLibraryFormats();
        TMemoryData dati;
        dati.FieldDefs().Add(QStringLiteral("NOME"), ftString, 20);
        dati.Open();
        for (const char *nome : {"Rossi", "Bianchi", "Verdi"}) {
            dati.Append();
            dati.FieldByName(QStringLiteral("NOME"))->SetAsString(QString::fromUtf8(nome));
            dati.Post();
        }
        dati.SetOnFilterRecord([](TDataSet &, bool &) {
            throw EDatabaseError(QStringLiteral("La ricerca non può confrontare il campo NOME."));
        });
        dati.SetFiltered(true);
        dati.First();
        // No record is accepted by a filter that failed.
        EXPECT_TRUE(dati.Eof());
        EXPECT_TRUE(dati.IsEmpty());
        setApplicationExceptionHandler({});
    }
};

TEST_P(StradeRifiutoTest, IsToldOnceInItalianWithItsCause)
{
    const Strada &s = GetParam();
    if (!s.sql.isEmpty())
        runOn(archive(), s.sql);
    s.percorso(*this);
    const QStringList messaggi = scripted.messages();
    ASSERT_EQ(messaggi.size(), 1) << messaggi.join(u'|').toStdString();
    EXPECT_EQ(messaggi.first(), s.messaggio);
    for (const char *parola : kInglese)
        EXPECT_FALSE(messaggi.first().contains(QLatin1String(parola), Qt::CaseInsensitive))
            << parola;
    EXPECT_FALSE(messaggi.first().startsWith(QStringLiteral("Errore interno")));
    // Nothing refused was written.
    EXPECT_EQ(archiveRows("SELECT CODICE, NOME FROM CLIENTI"), QStringList({"1|Rossi"}));
}

const QString kInserimento = QStringLiteral(
    "E' avvenuto un errore durante l' inserimento del nuovo record. Operazione annullata.\n");

INSTANTIATE_TEST_SUITE_P(
    Strade, StradeRifiutoTest,
    ::testing::Values(
        Strada{"EccezioneDelTrigger",
               {"CREATE EXCEPTION E_CLIENTE_BLOCCATO 'Il cliente è bloccato dall''amministrazione: "
                "chiedere all''ufficio clienti.'",
                "CREATE TRIGGER T_BLOCCO FOR CLIENTI BEFORE INSERT AS BEGIN "
                "IF (NEW.NOME = 'Bloccato') THEN EXCEPTION E_CLIENTE_BLOCCATO; END"},
               [](StradeRifiutoTest &t) { t.nuovoRecord({{"NOME", "Bloccato"}}); },
               kInserimento
                   + "Il cliente è bloccato dall'amministrazione: chiedere all'ufficio clienti."},
        Strada{"EccezioneConTestoDelTrigger",
               {"CREATE EXCEPTION E_GENERICA 'generica'",
                "CREATE TRIGGER T_BLOCCO FOR CLIENTI BEFORE INSERT AS BEGIN "
                "EXCEPTION E_GENERICA 'Nessun nuovo cliente a fine anno.'; END"},
               [](StradeRifiutoTest &t) { t.nuovoRecord({{"NOME", "Neri"}}); },
               kInserimento + "Nessun nuovo cliente a fine anno."},
        Strada{"RegolaCheck",
               {"ALTER TABLE CLIENTI ADD CONSTRAINT NOME_NON_X CHECK (NOME <> 'X')"},
               [](StradeRifiutoTest &t) { t.nuovoRecord({{"NOME", "X"}}); },
               kInserimento + "un valore non rispetta le regole della tabella."},
        Strada{"CampoObbligatorio",
               {"ALTER TABLE CLIENTI ADD PROVINCIA VARCHAR(2) DEFAULT 'RM' NOT NULL"},
               [](StradeRifiutoTest &t) { t.nuovoRecord({{"NOME", "Neri"}, {"PROVINCIA", ""}}); },
               kInserimento + "il campo PROVINCIA è obbligatorio e non è stato compilato."},
        Strada{"CarattereNonMemorizzabile",
               {},
               [](StradeRifiutoTest &t) { t.nuovoRecord({{"NOME", "Caffè ☕"}}); },
               kInserimento
                   + "il campo NOME contiene «☕», che non è fra i caratteri che l'archivio può memorizzare."},
        Strada{"LetteraGreca",
               {},
               [](StradeRifiutoTest &t) { t.nuovoRecord({{"NOME", "Rossi"}, {"CITTA", "Αθήνα"}}); },
               kInserimento
                   + "il campo CITTA contiene «Α», che non è fra i caratteri che l'archivio può memorizzare."},
        Strada{"TestoTroppoLungo",
               {},
               [](StradeRifiutoTest &t) { t.nuovoRecord({{"NOME", QString(41, u'a')}}); },
               kInserimento + "il campo NOME ammette al massimo 40 caratteri."},
        Strada{"CarattereNonMemorizzabileNellaRicerca",
               {},
               [](StradeRifiutoTest &t) { t.cerca(QStringLiteral("東京")); },
               "Impossibile cercare: il campo NOME contiene «東», che non è fra i caratteri che "
               "l'archivio può memorizzare."},
        Strada{"FiltroCheFallisce",
               {},
               [](StradeRifiutoTest &t) { t.filtroCheFallisce(); },
               "La ricerca non può confrontare il campo NOME."}),
    [](const auto &info) { return std::string(info.param.nome); });

TEST_F(HostCallTest, TheRecordDialogsEditorsTakeNoMoreCharactersThanTheirColumns)
{
    runOn(archive(), {"CREATE TABLE CLIENTI (CODICE INTEGER NOT NULL PRIMARY KEY, "
                      "NOME VARCHAR(5), SIGLA CHAR(2), NOTE BLOB SUB_TYPE 1)",
                      "CREATE GENERATOR GEN_CLIENTI"});
    QStringList digitati;
    scripted.modalHandlers.enqueue([&](QWidget &w) {
        auto &f = static_cast<TCSDForm &>(w);
        scripted.modalHandlers.enqueue([&](QWidget &d) {
            auto &n = static_cast<TCSDNuovoForm &>(d);
            for (const char *campo : {"CODICE", "NOME", "SIGLA", "NOTE"}) {
                auto *input = static_cast<QLineEdit *>(n.Input(campo));
                input->clear();
                QTest::keyClicks(input, QStringLiteral("1234567"));
                digitati << input->text();
            }
            // A text the program sets (a search, a file chosen) stays whole.
            n.SetTestoInput("SIGLA", "ROMA");
            digitati << n.TestoInput("SIGLA");
            return int(QDialog::Rejected);
        });
        static_cast<QPushButton *>(f.Controllo("ButtonNuovo"))->click();
        return 1;
    });
    ApriDEZForm(1, 42, kRichiesta);
    EXPECT_EQ(digitati, QStringList({"1234567", "12345", "12", "1234567", "ROMA"}));
    EXPECT_TRUE(scripted.messages().isEmpty());
}

} // namespace
} // namespace korvaf::test
