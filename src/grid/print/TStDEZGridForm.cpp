/*
 * Shows the print options of a listing and starts its runs. The constructor builds the controls,
 * sets their starting choices and connects the signals. The preview button and the popup entry
 * both go through esegui, which copies the controls into the print before calling the chosen
 * method, so a run uses what is on screen. Values go one way only: apart from the title, the
 * dialog takes nothing from the print and starts from its own defaults.
 */
#include "grid/print/TStDEZGridForm.h"

#include "grid/print/GruppoOpzioni.h"
#include "grid/print/TCSDGridStampa.h"
#include "platform/ui/ErrorPolicy.h"

#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include <functional>

namespace korvaf {

namespace {

// Returns the widget with its own type, so one expression can create it, name it and assign it to
// its member.
template <typename W>
W *nominato(W *widget, const char *nome)
{
    widget->setObjectName(QLatin1String(nome));
    return widget;
}

} // namespace

// The dialog keeps a reference to the print, which must therefore outlive it.
TStDEZGridForm::TStDEZGridForm(QWidget *owner, TCSDGridStampa &Stampa)
    : QDialog(owner), Stampa(Stampa)
{
    setObjectName(QStringLiteral("StDEZGridForm"));
    setWindowTitle(QStringLiteral("Stampa ") + Stampa.Titolo);
    setFixedSize(800, 400);

    GroupIntestazione = nominato(new QGroupBox(QStringLiteral("Intestazione"), this),
                                 "GroupIntestazione");
    Label1 = nominato(new QLabel(QStringLiteral("Riga 1:"), GroupIntestazione), "Label1");
    EditIntestazione1 = nominato(new QLineEdit(GroupIntestazione), "EditIntestazione1");
    Label2 = nominato(new QLabel(QStringLiteral("Riga 2:"), GroupIntestazione), "Label2");
    EditIntestazione2 = nominato(new QLineEdit(GroupIntestazione), "EditIntestazione2");
    // The order of the captions matters: ImpostaOpzioni stores the index itself as the alignment,
    // 0 for left and 1 for centre.
    RadioAllineaIntestazione = nominato(
        new GruppoOpzioni(QStringLiteral("Allineamento"),
                          {QStringLiteral("A sinistra"), QStringLiteral("Centrale")}, 1,
                          GroupIntestazione),
        "RadioAllineaIntestazione");
    RadioAllineaIntestazione->SetItemIndex(0);
    auto *intestazione = new QGridLayout(GroupIntestazione);
    intestazione->addWidget(Label1, 0, 0);
    intestazione->addWidget(EditIntestazione1, 0, 1);
    intestazione->addWidget(Label2, 1, 0);
    intestazione->addWidget(EditIntestazione2, 1, 1);
    // Spans both heading rows, in the column to the right of the edits.
    intestazione->addWidget(RadioAllineaIntestazione, 0, 2, 2, 1);
    // Spare width goes to the edits.
    intestazione->setColumnStretch(1, 1);

    GroupOpzioni = nominato(new QGroupBox(QStringLiteral("Opzioni stampa"), this), "GroupOpzioni");
    // The switch in ImpostaOpzioni relies on this order: index 0 is portrait, 1 landscape.
    RadioOrientamentoPagina = nominato(
        new GruppoOpzioni(QStringLiteral("Orientamento pagina"),
                          {QStringLiteral("Verticale"), QStringLiteral("Orizzontale")}, 2,
                          GroupOpzioni),
        "RadioOrientamentoPagina");
    RadioOrientamentoPagina->SetItemIndex(0);
    CheckNumeraPagine = nominato(
        new QCheckBox(QStringLiteral("Esponi numerazione pagine"), GroupOpzioni),
        "CheckNumeraPagine");
    CheckTroncaTesti = nominato(
        new QCheckBox(QStringLiteral("Tronca testi che eccedono i bordi in griglia"), GroupOpzioni),
        "CheckTroncaTesti");
    CheckForzaUltimaColonna = nominato(
        new QCheckBox(QStringLiteral("Forza esposizione ultima colonna"), GroupOpzioni),
        "CheckForzaUltimaColonna");
    // Starts checked although the print's own field starts as false; the first run overwrites that
    // field.
    CheckForzaUltimaColonna->setChecked(true);
    Label3 = nominato(new QLabel(QStringLiteral("(verrà utilizzato tutto lo spazio disponibile in "
                                                "stampa, troncando l'ultima colonna)"),
                                 GroupOpzioni),
                      "Label3");
    // These captions must stay in step with the point sizes listed in ImpostaOpzioni, which are
    // looked up by index.
    RadioDimensioneFont = nominato(
        new GruppoOpzioni(QStringLiteral("Dimensione font dati"),
                          {QStringLiteral("Mini (Arial 6)"), QStringLiteral("Piccola (Arial 8)"),
                           QStringLiteral("Media (Arial 10)"), QStringLiteral("Grande (Arial 12)")},
                          1, GroupOpzioni),
        "RadioDimensioneFont");
    // Index 2 is 10 points, the same as the print's default.
    RadioDimensioneFont->SetItemIndex(2);
    auto *opzioni = new QGridLayout(GroupOpzioni);
    // Created without a parent; the addLayout call below hands it to the group's layout, which
    // then owns it.
    auto *caselle = new QVBoxLayout;
    caselle->addWidget(RadioOrientamentoPagina);
    caselle->addWidget(CheckNumeraPagine);
    caselle->addWidget(CheckTroncaTesti);
    caselle->addWidget(CheckForzaUltimaColonna);
    caselle->addWidget(Label3);
    caselle->addStretch();
    opzioni->addLayout(caselle, 0, 0);
    opzioni->addWidget(RadioDimensioneFont, 0, 1);
    opzioni->setColumnStretch(0, 1);

    ButtonAnteprima = nominato(new QPushButton(QStringLiteral("Anteprima"), this),
                               "ButtonAnteprima");
    // Makes Enter start the preview.
    ButtonAnteprima->setDefault(true);
    ButtonChiudi = nominato(new QPushButton(QStringLiteral("Chiudi"), this), "ButtonChiudi");
    auto *pulsanti = new QHBoxLayout;
    pulsanti->addStretch();
    pulsanti->addWidget(ButtonAnteprima);
    pulsanti->addWidget(ButtonChiudi);

    auto *finestra = new QVBoxLayout(this);
    finestra->addWidget(GroupIntestazione);
    // The stretch of 1 gives this group the height left over in the fixed window.
    finestra->addWidget(GroupOpzioni, 1);
    finestra->addLayout(pulsanti);

    PopupMenu1 = nominato(new QMenu(this), "PopupMenu1");
    Aprieditazionereportassistenzatecnica1 = nominato(
        PopupMenu1->addAction(QStringLiteral("Apri editazione report (assistenza tecnica)")),
        "Aprieditazionereportassistenzatecnica1");
    // With this policy Qt emits customContextMenuRequested for a right click instead of calling
    // the context menu event handler.
    setContextMenuPolicy(Qt::CustomContextMenu);
    // The signal gives the point in the dialog's coordinates, while popup wants screen
    // coordinates. popup returns at once and the choice arrives through the action's triggered
    // signal.
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &punto) { PopupMenu1->popup(mapToGlobal(punto)); });

    connect(ButtonAnteprima, &QPushButton::clicked, this, &TStDEZGridForm::ButtonAnteprimaClick);
    connect(ButtonChiudi, &QPushButton::clicked, this, &TStDEZGridForm::ButtonChiudiClick);
    connect(Aprieditazionereportassistenzatecnica1, &QAction::triggered, this,
            &TStDEZGridForm::Aprieditazionereportassistenzatecnica1Click);
}

// Overwrites the print's options on every run, so values set on the print beforehand last only
// until then, except where an index matches no choice.
void TStDEZGridForm::ImpostaOpzioni()
{
    Stampa.Intestazione1 = EditIntestazione1->text();
    Stampa.Intestazione2 = EditIntestazione2->text();
    // The mask keeps the low byte: 0 and 1 pass unchanged, and -1 would become 255.
    Stampa.AllineaIntestazione = quint8(RadioAllineaIntestazione->ItemIndex() & 0xFF);
    switch (RadioOrientamentoPagina->ItemIndex()) {
    case 0: Stampa.OrientamentoPagina = OrientamentoVerticale; break;
    case 1: Stampa.OrientamentoPagina = OrientamentoOrizzontale; break;
    // Any other index leaves the orientation as it was.
    default: break;
    }
    Stampa.NumeraPagine = CheckNumeraPagine->isChecked();
    Stampa.TroncaTesti = CheckTroncaTesti->isChecked();
    Stampa.ForzaUltimaColonna = CheckForzaUltimaColonna->isChecked();
    // Indexed by the radio item, so item 1 gives 8 points. The range test below protects the
    // lookup and keeps the old size for an index outside 0 to 3.
    static const int dimensioni[] = {6, 8, 10, 12};
    const int font = RadioDimensioneFont->ItemIndex();
    if (font >= 0 && font < 4)
        Stampa.DimensioneFont = dimensioni[font];
}

// Copying and printing share one protected block, so if the copy raises, the print doesn't start.
void TStDEZGridForm::esegui(void (TCSDGridStampa::*Esecuzione)())
{
    ui::Protetto([&] {
        ImpostaOpzioni();
        // Through std::invoke: GCC 12's vptr check of the sanitized build
        // wrongly reports the call written as (Stampa.*Esecuzione)() on
        // this reference member.
        std::invoke(Esecuzione, Stampa);
    });
}

void TStDEZGridForm::ButtonAnteprimaClick()
{
    esegui(&TCSDGridStampa::Anteprima);
}

void TStDEZGridForm::ButtonChiudiClick()
{
    // Options changed since the last run are not copied into the print.
    close();
}

void TStDEZGridForm::Aprieditazionereportassistenzatecnica1Click()
{
    // Uses the same options as the preview; only the mode in the request differs.
    esegui(&TCSDGridStampa::EditaReport);
}

} // namespace korvaf
