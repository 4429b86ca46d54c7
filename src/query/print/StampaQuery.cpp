#include "query/print/StampaQuery.h"

#include "platform/dataset/DataSet.h"
#include "platform/ui/ErrorPolicy.h"
#include "platform/ui/UiService.h"
#include "query/ColumnCodes.h"
#include "query/CM32L6.h"
#include "query/Crpe.h"
#include "query/print/GruppoScelte.h"
#include "query/print/MotoreCrpe.h"
#include "query/print/FunzioniCM32L6.h"
#include "query/print/OpzioniStampaQuery.h"
#include "query/print/ProgettoLST.h"
#include "query/print/RigheStampaQuery.h"
#include "query/print/TGenTabStForm.h"
#include "query/print/TTitStForm.h"

#include <QCheckBox>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>

namespace korvaf {

namespace {

constexpr int kLarghezzaValoreMinima = 45;
constexpr int kLarghezzaValoreMassima = 100;
// What a failure of the print is told as.
const QString kErroreStampa = QStringLiteral("Errore di stampa");

void mostraErrore(const QString &Testo)
{
    ui::messageDlg(Testo, ui::MessageKind::Error, ui::Buttons::Ok);
}

bool senzaRighe(const TDataSet *Dati)
{
    return Dati && Dati->Active() && Dati->IsEmpty();
}

} // namespace

StampaQuery::StampaQuery(MotoreCrpe &Motore) : FontStampa(QStringLiteral("Arial"), 8), m_motore(Motore) {}

StampaQuery::~StampaQuery() = default;

void StampaQuery::ButtonStampaClick()
{
    ui::Protetto([this] { stampa(); }, kErroreStampa);
}

void StampaQuery::collegaDialogo(TTitStForm &Dialogo)
{
    QObject::connect(Dialogo.CheckStampaMemoEstesi, &QCheckBox::clicked, &Dialogo, [this] { EditMemoEstesiClick(); });
    QObject::connect(Dialogo.CheckNumeraPagine, &QCheckBox::clicked, &Dialogo, [this] { EditMemoEstesiClick(); });
    QObject::connect(Dialogo.RadioGroup2, &GruppoScelte::Click, &Dialogo, [this] { CambiamentoOpzioni(); });
    QObject::connect(Dialogo.ButtonFontStampa, &QPushButton::clicked, &Dialogo,
                     [this, &Dialogo] { ButtonFontStampaClick(Dialogo); });
    QObject::connect(Dialogo.ButtonEditReport, &QPushButton::clicked, &Dialogo, [this, &Dialogo] {
        // A slot: nothing may leave it.
        ui::Protetto([&] { ButtonEditReportClick(Dialogo); }, kErroreStampa);
    });
}

void StampaQuery::EditMemoEstesiClick()
{
    ProgettoAttuale = false;
}

void StampaQuery::CambiamentoOpzioni()
{
    ProgettoAttuale = false;
}

void StampaQuery::ButtonFontStampaClick(TTitStForm &Dialogo)
{
    if (const std::optional<QFont> scelto = ui::current().chooseFont(Dialogo.FontDialog1, QStringLiteral("Font"))) {
        Dialogo.FontDialog1 = *scelto;
        ProgettoAttuale = false;
    }
}

void StampaQuery::stampa()
{
    // The report files lie below the bin folder; a host that names none, or
    // names the Windows folder, has them below the current folder.
    if (BinDir.isEmpty() || BinDir == QLatin1String("C:\\WINDOWS"))
        BinDir = QDir::currentPath() + QLatin1Char('/');
    // The one-record view's value column is printed 45 to 100 characters wide.
    LarghezzaValore = std::clamp(LarghezzaValore, kLarghezzaValoreMinima, kLarghezzaValoreMassima);
    TDataSet *dati = VistaUnRecord ? TabellaUnRecord : Risposta;
    // An answer without rows has nothing to print, whatever the kind (nor
    // has its one-record view, which shows no record): told before the
    // options are asked for.
    if (senzaRighe(Risposta) || senzaRighe(dati)) {
        ui::messageDlg(kRispostaSenzaRighe, ui::MessageKind::Warning, ui::Buttons::Ok);
        return;
    }
    // Every print proposes the default title (the note comes from the
    // company's settings, through the dialog).
    Oggi = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    Titolo = QStringLiteral("Ditta: ") + Ditta + QStringLiteral(" Tabella: ") + NomeTabella
             + QStringLiteral("  Data: ") + Oggi;
    Note.clear();
    NumeraPagine = true;
    // The options dialog offers the reports of the bin folder's "Report".
    TTitStForm dialogo(Proprietario, Titolo, NumeraPagine, Ditta, Note);
    dialogo.setFont(FontFinestra);
    collegaDialogo(dialogo);
    dialogo.DirectoryIniziale = BinDir + QStringLiteral("Report");
    // A font the user chose for the answer is the print's font too; the
    // answer's designed font is not (the print keeps its own).
    if (FontDialogoRisposta.family() != kFontRispostaProgettato) {
        dialogo.FontStampa = FontDialogoRisposta;
        if (dialogo.RadioGroup1->ItemIndex() == 0)
            dialogo.FontDialog1 = FontDialogoRisposta;
    }
    // The print font follows the dialog's font, before and after it runs.
    FontStampa = dialogo.FontDialog1;
    if (DialogoPronto)
        DialogoPronto(dialogo);
    ui::current().runModal(dialogo);
    FontStampa = dialogo.FontDialog1;
    // The kind and the two boxes are kept whether the dialog ended with OK
    // or Cancel; a new kind makes the temporary project stale.
    const int tipo = dialogo.RadioGroup1->ItemIndex();
    if (tipo != UltimoTipoStampa) {
        UltimoTipoStampa = tipo;
        ProgettoAttuale = false;
    }
    MemoEstesi = dialogo.CheckStampaMemoEstesi->isChecked();
    NumerazionePagine = dialogo.CheckNumeraPagine->isChecked();
    if (dialogo.Risultato != TTitStForm::kOk)
        return;
    m_dialogo = &dialogo;
    struct Dimentica
    {
        const TTitStForm *&d;
        ~Dimentica() { d = nullptr; }
    } dimentica{m_dialogo};
    // The advanced kind prints the answer itself; the simple kinds need an
    // open answer to lay out as text.
    if (tipo == 0) {
        stampaListaAvanzata(dialogo);
        return;
    }
    if (!dati || !dati->Active()) {
        ui::messageDlg(QStringLiteral("Attenzione: nessuna risposta da stampare."), ui::MessageKind::Warning,
                       ui::Buttons::Ok);
        return;
    }
    stampaTesto(*dati, dialogo);
}

void StampaQuery::stampaListaAvanzata(const TTitStForm &Dialogo)
{
    const QString nome = Dialogo.EditNomeReport->text();
    if (!nome.isEmpty()) {
        const QString file = PercorsoIgnorandoMaiuscole(BinDir, {QStringLiteral("Report"), nome + QStringLiteral(".lst")});
        if (QFileInfo(file).isFile()) {
            StampaReportLstAvanzato(cm32l6::kAnteprima, file);
            return;
        }
        if (ui::messageDlg(QStringLiteral("Report di tipo LST non trovato. Stampo con tracciati standard?"),
                           ui::MessageKind::Confirmation, ui::Buttons::YesNo)
            != ui::Answer::Yes)
            return;
    }
    const QString temporaneo = ProgettoTemporaneo();
    // A project edited in the designer for these options is printed as it is.
    if (!ProgettoAttuale || !QFileInfo(temporaneo).isFile()) {
        // Columns the page has no room for are named before the print.
        if (const std::optional<DatiProgettoAvanzato> d = datiProgettoAvanzato()) {
            const QString avviso = AvvisoColonneEscluse(*d);
            if (!avviso.isEmpty()
                && ui::messageDlg(avviso, ui::MessageKind::Confirmation, ui::Buttons::YesNo) != ui::Answer::Yes)
                return;
        }
        if (const QString errore = scriviProgettoAvanzato(temporaneo); !errore.isEmpty()) {
            mostraErrore(errore);
            return;
        }
    }
    StampaReportLstAvanzato(cm32l6::kAnteprima, temporaneo);
}

void StampaQuery::stampaTesto(TDataSet &Dati, const TTitStForm &Dialogo)
{
    const CodiciColonne nessunCodice;
    RigheStampaQuery righe(Dati, Codici ? *Codici : nessunCodice, MemoEstesi, VistaUnRecord ? LarghezzaValore : 0);
    // Columns the line has no room for are named before the print.
    if (const QString avviso = righe.AvvisoColonneEscluse();
        !avviso.isEmpty() && ui::messageDlg(avviso, ui::MessageKind::Confirmation, ui::Buttons::YesNo) != ui::Answer::Yes)
        return;
    TGenTabStForm tabelle(DirLavoro, Ditta, NumeraPagine, righe.Intestazione(Titolo, Note),
                          RighePerPagina(Dialogo.EditNumeroRigheStQuery->text()));
    righe.Scrivi([&](const QString &Riga) { tabelle.AggiungiRiga(Riga); });
    tabelle.TerminaUltimaPagina();
    tabelle.Scrivi();
    if (Dialogo.RadioGroup1->ItemIndex() == 1) {
        const QString nome = Dialogo.EditNomeReport->text();
        QString file;
        if (nome.isEmpty()) {
            file = ProgettoTemporaneo();
            if (const QString errore = scriviProgettoStandard(file); !errore.isEmpty()) {
                mostraErrore(errore);
                return;
            }
        } else {
            file = PercorsoIgnorandoMaiuscole(BinDir, {QStringLiteral("Report"), nome + QStringLiteral(".lst")});
        }
        StampaReportLSTStandard(cm32l6::kAnteprima, file, tabelle);
        return;
    }

    LavoroCrpe lavoro;
    lavoro.Report = BinDir + QStringLiteral("report/") + Dialogo.EditNomeReport->text() + QStringLiteral(".rpt");
    lavoro.Tabelle = {tabelle.PercorsoTestatT(), tabelle.PercorsoRigheT()};
    lavoro.TitoloFinestra = QStringLiteral("STAMPA QUERY");
    lavoro.Left = lavoro.Top = lavoro.Width = lavoro.Height = crpe::kPosizionePredefinita;
    lavoro.Padre = FinestraPadre;
    lavoro.Attendi = true;
    EseguiLavoroCrpe(m_motore, lavoro);
}

} // namespace korvaf
