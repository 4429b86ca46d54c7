// The tools of the query face: removing a joined table, the advanced
// menu (lock, UNION parts, chained queries), COUNT, SUM, the grouped sum
// and the copy of the query's SQL.

#include "query/window/TIBLQueryForm.h"

#include "platform/dataset/Field.h"
#include "platform/firebird/TIBDatabase.h"
#include "platform/firebird/TIBTransaction.h"
#include "platform/ui/ErrorPolicy.h"
#include "platform/ui/UiService.h"
#include "query/QueryRows.h"
#include "query/TIBFQuerForm.h"
#include "query/window/ColonneConteggio.h"
#include "query/window/ElaborazioniAvanzate.h"
#include "query/window/EliminaTabella.h"
#include "query/window/UnioneQuery.h"
#include "query/window/dialogs/TBloccaQForm.h"
#include "query/window/dialogs/TCalcSommaForm.h"
#include "query/window/dialogs/TCopiaSqlForm.h"
#include "query/window/dialogs/TElabAvanForm.h"
#include "query/window/dialogs/TEliminaForm.h"
#include "query/window/dialogs/TQRaggruppamentiForm.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace korvaf {

namespace {

const QString kBloccata = QStringLiteral("Attenzione: operazione non possibile, la Query è bloccata!");

bool conferma(const QString &domanda)
{
    return ui::messageDlg(domanda, ui::MessageKind::Confirmation, ui::Buttons::OkCancel) == ui::Answer::Ok;
}

void avverti(const QString &testo)
{
    ui::messageDlg(testo, ui::MessageKind::Warning, ui::Buttons::Ok);
}

// InElaborazione on for the time the program changes the rows.
class Elaborazione
{
public:
    // The flag goes off when the object leaves its scope, also on an exception. It is set to false
    // and not to its earlier value, so two of these must not be nested on the same flag: the inner
    // one would end the outer one's protection.
    explicit Elaborazione(bool &flag) : m_flag(flag) { m_flag = true; }
    ~Elaborazione() { m_flag = false; }

private:
    bool &m_flag;
};

} // namespace

void TIBLQueryForm::collegaStrumenti()
{
    // Ties a button to a member function through ui::Protetto, so that an error raised by a
    // command is handled there and doesn't escape into Qt's event loop.
    const auto comando = [this](QPushButton *p, void (TIBLQueryForm::*metodo)()) {
        connect(p, &QPushButton::clicked, this, [this, metodo] { ui::Protetto([&] { (this->*metodo)(); }); });
    };
    comando(ButtonEliminaT, &TIBLQueryForm::ButtonEliminaTClick);
    comando(ButtonElabAvanzate, &TIBLQueryForm::ButtonElabAvanzateClick);
    comando(ButtonCount, &TIBLQueryForm::ButtonCountClick);
    comando(ButtonSum, &TIBLQueryForm::ButtonSumClick);
    connect(CopiaSqlnelclipboard1, &QAction::triggered, this,
            [this] { ui::Protetto([&] { CopiaSqlnelclipboard1Click(); }); });
    connect(Inseriscisommaconraggruppamentocorrente1, &QAction::triggered, this,
            [this] { ui::Protetto([&] { Inseriscisommaconraggruppamentocorrente1Click(); }); });
}

// Both flags are derived from the rows, so this is called after an operation that may have changed
// them. With the table closed they keep their last values.
void TIBLQueryForm::aggiornaStatoRighe()
{
    if (!TabIntTmp.Active())
        return;
    QueryBloccata = UnioneQuery::HaBlocco(TabIntTmp);
    ConParti = UnioneQuery::HaParti(TabIntTmp);
}

// Nothing is removed until four conditions hold: the query is not locked, the dialog gave a table,
// Verifica returned no refusal, and the user agreed. Verifica answers with the text to show, and
// an empty text means the table may go.
void TIBLQueryForm::ButtonEliminaTClick()
{
    postaModifica();
    if (QueryBloccata)
        return avverti(kBloccata);
    TEliminaForm form(this, TabIntTmp);
    form.ShowModal();
    const QString tabella = form.NomeTabella();
    if (form.Risultato != 1 || tabella.isEmpty())
        return;
    const QString rifiuto = EliminaTabella::Verifica(LeggiRigheQuery(TabIntTmp), tabella);
    if (!rifiuto.isEmpty())
        return avverti(rifiuto);
    if (!conferma(EliminaTabella::kDomanda))
        return;
    {
        // The inner block ends the flag before the state of the rows is read again.
        Elaborazione elaborazione(InElaborazione);
        EliminaTabella::Elimina(TabIntTmp, tabella);
    }
    aggiornaStatoRighe();
}

void TIBLQueryForm::ButtonElabAvanzateClick()
{
    postaModifica();
    // The dialog writes the chosen command here, and an empty word means nothing was chosen. The
    // block around the dialog destroys it before the command opens a window of its own.
    QString parola;
    {
        TElabAvanForm form(this, SezioneIni, parola, QueryBloccata, ConParti, ConCatena, LivelloQuery);
        form.ButtonAggiungiQueryAffiancata->setText(ElaborazioniAvanzate::kCaptionUnion);
        form.ShowModal();
    }
    if (parola.isEmpty())
        return;
    if (parola == ElaborazioniAvanzate::kCampiVisibili) {
        MostraCampiVisibili();
    } else if (parola == ElaborazioniAvanzate::kBloccaQuery) {
        // The views are detached from the rows while the lock dialog works on them. Each way out
        // must turn them on again, hence the handler that enables them and passes the error on.
        TabIntTmp.DisableControls();
        try {
            Elaborazione elaborazione(InElaborazione);
            TBloccaQForm form(this, TabIntTmp, SezioneIni, QueryBloccata);
            form.ShowModal();
        } catch (...) {
            TabIntTmp.EnableControls();
            throw;
        }
        if (!TabIntTmp.IsEmpty())
            TabIntTmp.Last();
        TabIntTmp.EnableControls();
    } else if (parola == ElaborazioniAvanzate::kQueryAffiancata) {
        AggiungiUnioneQuery();
    } else if (parola == ElaborazioniAvanzate::kTogliQueryAffiancata) {
        if (conferma(ElaborazioniAvanzate::kDomandaTogliAffiancata))
            EliminaUltimaQueryAffiancata();
    } else if (!ModalitaStorico) {
        // The chained queries live in the history only.
        ui::messageDlg(ElaborazioniAvanzate::kSoloStorico, ui::MessageKind::Information, ui::Buttons::Ok);
    } else if (parola == ElaborazioniAvanzate::kPassaPrecedente) {
        PassaAQueryPrecedente();
    } else if (parola == ElaborazioniAvanzate::kPassaSuccessiva) {
        PassaAQuerySuccessiva();
    } else if (parola == ElaborazioniAvanzate::kEliminaSuccessiva) {
        if (conferma(ElaborazioniAvanzate::kDomandaEliminaSuccessiva))
            EliminaUltimaQuerySuccessiva();
    }
    // Reached after every command that returns normally, since locking, adding a part or moving
    // along the chain can all change what the rows contain.
    aggiornaStatoRighe();
}

void TIBLQueryForm::AggiungiUnioneQuery()
{
    QString rifiuto;
    {
        Elaborazione elaborazione(InElaborazione);
        // Returns the reason for a refusal, or an empty text when the part was added; ConParti is
        // raised only in the second case.
        rifiuto = UnioneQuery::AggiungiUnioneQuery(TabIntTmp, NomeTabella);
    }
    if (!rifiuto.isEmpty())
        return avverti(rifiuto);
    ConParti = true;
}

void TIBLQueryForm::EliminaUltimaQueryAffiancata()
{
    Elaborazione elaborazione(InElaborazione);
    UnioneQuery::EliminaUltimaQueryAffiancata(TabIntTmp, ConParti);
}

// Shared by COUNT and SUM, which differ in the proposed column name and in the expression written.
// The cursor must be on a field's row, because the expression goes into the condition of the
// current row.
void TIBLQueryForm::colonnaConteggio(bool Somma)
{
    postaModifica();
    if (!EUnCampo(mostraRiga()))
        return avverti(QStringLiteral("Attenzione: posizionarsi sulla riga del campo da contare o sommare."));
    // The field name is read before the dialog opens, so the text shown and the expression written
    // speak of the same field.
    const QString campo = nomeRiga();
    TQRaggruppamentiForm form(this);
    form.EditCampoFuoco->setText(campo);
    form.EditNomeConteggi->setText(Somma ? ColonneConteggio::kNomeSomma : ColonneConteggio::kNomeConteggio);
    if (form.ShowModal() != QDialog::Accepted)
        return;
    postaModifica();
    const QString nome = form.EditNomeConteggi->text();
    scriviCondizione(Somma ? ColonneConteggio::Somma(campo, nome) : ColonneConteggio::Conteggio(campo, nome));
    if (form.CheckBoxDeseleziona->isChecked())
        ButtonDeselezionaTuttoClick();
}

void TIBLQueryForm::ButtonCountClick()
{
    colonnaConteggio(false);
}

void TIBLQueryForm::ButtonSumClick()
{
    colonnaConteggio(true);
}

void TIBLQueryForm::Inseriscisommaconraggruppamentocorrente1Click()
{
    TCalcSommaForm form(this, *DatabaseStorico, NomeTabella);
    if (!form.Errore().isEmpty())
        return avverti(form.Errore());
    if (form.ShowModal() != QDialog::Accepted)
        return;
    const QString campo = form.ComboCampo->currentText();
    postaModifica();
    // Locate also moves the cursor to the row found, and that is the row scriviCondizione then
    // writes to. If the field isn't among the rows, nothing is written.
    if (!TabIntTmp.Locate(QStringLiteral("Nome"), campo, {}))
        return avverti(QStringLiteral("Attenzione: il campo \"%1\" non è tra le righe della query.").arg(campo));
    scriviCondizione(ColonneConteggio::SommaRaggruppata(campo, form.EditSomma->text()));
}

void TIBLQueryForm::CopiaSqlnelclipboard1Click()
{
    // The normal run is used to build the statement, with this flag telling the engine that only
    // the text is wanted. The guard below clears it on an early return or an error too.
    m_motore->SetCopiaSQL(true);
    // The flag lasts for this run only: a later run (a close, a chained
    // pass) must open its answer.
    struct FineCopia
    {
        TIBFQuerForm &motore;
        ~FineCopia() { motore.SetCopiaSQL(false); }
    } fineCopia{*m_motore};
    postaModifica();
    if (!TestQueryCollegate())
        return;
    const bool riuscita = EseguiInterrogazioneCorrente();
    // Cleared at once, without waiting for the guard, so that the flag is already off while the
    // dialog is open.
    m_motore->SetCopiaSQL(false);
    if (!riuscita)
        return;
    TCopiaSqlForm form(this, *m_motore);
    if (form.ShowModal() == 1)
        ui::messageDlg(QStringLiteral("Script SQL copiato!"), ui::MessageKind::Information, ui::Buttons::Ok);
}

} // namespace korvaf
