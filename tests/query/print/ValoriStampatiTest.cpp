// Every print kind writes an answer's values as the screen shows them:
// dates, times, timestamps, exact decimals of scale 0, 2 and 4, a number
// kind, negative values and NULLs, read back from the PDF each kind makes.
#include "AmbienteCrpe.h"

#include "memdata/MemoryData.h"
#include "platform/core/FormatSettings.h"
#include "platform/dataset/Field.h"
#include "platform/ui/ScriptedUiService.h"
#include "query/ColumnCodes.h"
#include "query/TestoValore.h"
#include "query/print/GruppoScelte.h"
#include "query/print/MotoreCrpe.h"
#include "query/print/StampaQuery.h"
#include "query/print/TTitStForm.h"

#include <QDateTime>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

#include "support/CaseName.h"

#include <gtest/gtest.h>

using namespace korvaf;

namespace {

struct Colonna
{
    const char *nome;
    TFieldType tipo;
    int dimensione;
    int larghezza;
};

// RIGA names the row; the other columns hold the values.
// Together as wide as a portrait page holds.
const QList<Colonna> kColonne{{"RIGA", ftString, 6, 6},     {"DATA", ftDate, 0, 10},   {"ORA", ftTime, 0, 8},
                              {"MOMENTO", ftDateTime, 0, 19}, {"N0", ftBCD, 0, 11},    {"N2", ftBCD, 2, 11},
                              {"N4", ftBCD, 4, 11},         {"IMPORTO", ftBCD, 2, 11}};

// The rows as stored, and as every kind must print them (IMPORTO has
// number kind 1: two decimals, thousands separated, nothing for zero).
struct Riga
{
    QList<QVariant> valori;
    QStringList stampati;
};

const QList<Riga> kRighe{
    {{"POS", QDate(2023, 1, 9), QTime(10, 15, 30), QDateTime(QDate(2023, 1, 9), QTime(10, 15, 30), Qt::UTC),
      "12108", "332,2", "1,5", "12108,5"},
     {"POS", "09/01/2023", "10:15:30", "09/01/2023 10:15:30", "12108", "332,20", "1,5000", "12.108,50"}},
    {{"NEG", QDate(1999, 12, 31), QTime(23, 59, 59), QDateTime(QDate(2023, 1, 10), QTime(0, 0), Qt::UTC), "-7",
      "-12108,5", "-0,005", "-0,5"},
     {"NEG", "31/12/1999", "23:59:59", "10/01/2023", "-7", "-12108,50", "-0,0050", "-0,50"}},
    {{"NUL", QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()},
     {"NUL", "", "", "", "", "", "", ""}},
};

struct CasoKind
{
    const char *name;
    int tipo; // the print kind
};

class ValoriStampati : public ::testing::TestWithParam<CasoKind>, public test::AmbienteCrpe
{
protected:
    void SetUp() override
    {
        prepara(true);
        ASSERT_TRUE(QFile::copy(QStringLiteral(CM32L6_FILE), programma.file("libCM32L6.so")));
        qputenv("CM32L6_LOG", QFile::encodeName(lavoro.file("cm32l6.log")));
        qputenv("CM32L6_PDF_DIR", QFile::encodeName(uscita.path()));
        ui::install(&m_ui);
        forceLibraryFormats();
        for (const Colonna &c : kColonne)
            m_dati.FieldDefs().Add(QString::fromLatin1(c.nome), c.tipo, c.dimensione);
        m_dati.Open();
        for (qsizetype i = 0; i < kColonne.size(); ++i)
            m_dati.FieldList().at(i)->SetDisplayWidth(kColonne.at(i).larghezza);
        for (const Riga &r : kRighe) {
            m_dati.Append();
            for (qsizetype i = 0; i < r.valori.size(); ++i) {
                TField *campo = m_dati.FieldList().at(i);
                const QVariant &v = r.valori.at(i);
                if (v.typeId() == QMetaType::QDate)
                    campo->SetAsDateTime(v.toDate().startOfDay(Qt::UTC));
                else if (v.typeId() == QMetaType::QTime)
                    campo->SetAsDateTime(QDateTime(QDate(1899, 12, 30), v.toTime(), Qt::UTC));
                else if (v.typeId() == QMetaType::QDateTime)
                    campo->SetAsDateTime(v.toDateTime());
                else if (!v.isNull())
                    campo->SetAsString(v.toString());
            }
            m_dati.Post();
        }
        m_codici.AggTipoRaggruppamento(7, QStringLiteral("1"));
        m_crpe.Apri();
        m_stampa.Risposta = &m_dati;
        m_stampa.Codici = &m_codici;
        m_stampa.BinDir = bin();
        m_stampa.DirLavoro = lavoro.path();
        m_stampa.Ditta = QStringLiteral("DEMO");
        m_stampa.NomeTabella = QStringLiteral("VALORI");
    }
    void TearDown() override
    {
        ui::install(nullptr);
        qunsetenv("CM32L6_LOG");
        qunsetenv("CM32L6_PDF_DIR");
        chiudi();
    }
    // The PDF of the print: the list engine's from its log, else the
    // report engine's.
    QString pdfStampato() const
    {
        const QStringList r = QString::fromUtf8(test::readBytes(lavoro.file("cm32l6.log")))
                                  .split('\n', Qt::SkipEmptyParts)
                                  .filter(QRegularExpression("^--- pdf "));
        return r.isEmpty() ? pdf("TEXT") : r.last().section(' ', 2, 2);
    }

    ui::ScriptedUiService m_ui;
    TMemoryData m_dati;
    CodiciColonne m_codici;
    MotoreCrpe m_crpe;
    StampaQuery m_stampa{m_crpe};
};

TEST_P(ValoriStampati, ComeLoSchermoLiMostra)
{
    const int tipo = GetParam().tipo;
    m_ui.modalHandlers.enqueue([tipo](QWidget &w) {
        auto &d = dynamic_cast<TTitStForm &>(w);
        d.RadioGroup1->Scegli(tipo);
        d.EditNumeroRigheStQuery->setText("50");
        d.OKBtn->click();
        return d.result();
    });
    m_stampa.ButtonStampaClick();
    EXPECT_TRUE(m_ui.messages().isEmpty()) << m_ui.messages().join("\n").toStdString();
    const QString pdf = pdfStampato();
    ASSERT_TRUE(QFile::exists(pdf)) << pdf.toStdString();
    conserva(pdf);
    const QString testo = testoPdf(pdf);
    // Every column is on the page, under its name.
    QStringList nomi;
    for (const Colonna &c : kColonne)
        nomi << QString::fromLatin1(c.nome);
    EXPECT_TRUE(testo.contains(QRegularExpression(nomi.join("[ |]+")))) << testo.toStdString();
    for (const Riga &r : kRighe) {
        // The row's printed cells, in order, with nothing between them but
        // blanks and column bars, and nothing after the last one.
        QStringList celle;
        for (const QString &s : r.stampati)
            if (!s.isEmpty())
                celle << QRegularExpression::escape(s);
        const QRegularExpression riga(QStringLiteral("(?m)^[ |]*") + celle.join("[ |]+")
                                      + QStringLiteral("[ |]*$"));
        EXPECT_TRUE(testo.contains(riga)) << r.stampati.join(' ').toStdString() << "\n" << testo.toStdString();
    }
    // The screen writes the same cells.
    int n = 0;
    for (m_dati.First(); !m_dati.Eof(); m_dati.Next(), ++n)
        for (qsizetype i = 0; i < kColonne.size(); ++i)
            EXPECT_EQ(TestoValore(*m_dati.FieldList().at(i), m_codici.TipoRaggruppamento(int(i))),
                      kRighe.at(n).stampati.at(i))
                << kColonne.at(i).nome;
}

INSTANTIATE_TEST_SUITE_P(Tipi, ValoriStampati,
                         ::testing::Values(CasoKind{"avanzato", 0}, CasoKind{"semplice", 1}, CasoKind{"veloce", 2}),
                         korvaf::test::caseName<CasoKind>);

} // namespace
