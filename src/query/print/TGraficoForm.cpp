/*
 * Builds the chart window by hand and keeps its controls in step until their contents are turned
 * into one SceltaGrafico for Grafico to show. Data runs one way: the x field decides which y
 * fields are offered, and x and y together decide which further series can be added. A change
 * higher up therefore empties what was chosen below it. The number of series in ListBox1 in turn
 * decides which of the two chart type groups is open. The series panel is not a second window: it
 * shares this one, and its controls swap visibility with the normal ones.
 */
#include "query/print/TGraficoForm.h"

#include "platform/dataset/DataSet.h"
#include "platform/ui/ErrorPolicy.h"
#include "platform/ui/UiService.h"
#include "query/print/GruppoScelte.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace korvaf {

namespace {

// Hands back the same pointer with its own type, so that a control can be created, named and
// assigned to its member in one expression.
template <typename W>
W *nominato(W *widget, const char *nome)
{
    widget->setObjectName(QLatin1String(nome));
    return widget;
}

// The texts come in row order; the series list is read this way both for the final choice and to
// mark the rows again when the panel reopens.
QStringList voci(const QListWidget &Lista)
{
    QStringList v;
    for (int i = 0; i < Lista.count(); ++i)
        v << Lista.item(i)->text();
    return v;
}

} // namespace

// Risposta is kept by reference and read again at each change of the x field, so it must outlive
// the window. The controls are children of the window and are destroyed with it.
TGraficoForm::TGraficoForm(QWidget *owner, TDataSet &Risposta, const QString &DirLavoro, const QString &BinDir,
                           const QString &Ditta, MotoreCrpe &Motore)
    : QWidget(owner, Qt::Window), Grafico(Risposta, DirLavoro, BinDir, Ditta, Motore), m_risposta(Risposta)
{
    setObjectName(QStringLiteral("GraficoForm"));
    setWindowTitle(QStringLiteral("Elaborazione grafici"));
    setFixedSize(600, 520);

    LabelDescrizione1 = nominato(new QLabel(QStringLiteral("Campo descrizione asse x:"), this), "LabelDescrizione1");
    LabelDescrizione1->setGeometry(8, 8, 250, 16);
    EditDescrizione1 = nominato(new QComboBox(this), "EditDescrizione1");
    EditDescrizione1->setGeometry(8, 24, 250, 24);
    LabelValore = nominato(new QLabel(QStringLiteral("Campo valori asse y:"), this), "LabelValore");
    LabelValore->setGeometry(8, 50, 250, 16);
    EditValore = nominato(new QComboBox(this), "EditValore");
    EditValore->setGeometry(8, 66, 250, 24);
    LabelCampiAggiunti = nominato(new QLabel(QStringLiteral("Campi valori aggiunti (asse z):"), this),
                                  "LabelCampiAggiunti");
    LabelCampiAggiunti->setGeometry(280, 30, 225, 16);
    ListBox1 = nominato(new QListWidget(this), "ListBox1");
    ListBox1->setGeometry(280, 48, 225, 65);
    // ListBox1 only shows the chosen series; it is enabled just while the series panel is open.
    ListBox1->setEnabled(false);
    ButtonCampiValoriAggiuntivi = nominato(new QPushButton(QStringLiteral("&Campi valori aggiunti"), this),
                                           "ButtonCampiValoriAggiuntivi");
    ButtonCampiValoriAggiuntivi->setGeometry(280, 118, 225, 26);

    RadioGroup1 = nominato(new GruppoScelte(QStringLiteral("Tipo grafico (valori x/y)"),
                                            {QStringLiteral("Normale"), QStringLiteral("Normale 3D"),
                                             QStringLiteral("A linee"), QStringLiteral("A barre"),
                                             QStringLiteral("A torta")},
                                            this),
                           "RadioGroup1");
    RadioGroup1->setGeometry(8, 100, 250, 160);
    RadioGroup2 = nominato(new GruppoScelte(QStringLiteral("Tipo grafico (valori x/y/z)"),
                                            {QStringLiteral("Normale"), QStringLiteral("Normale 3D"),
                                             QStringLiteral("In pila"), QStringLiteral("In pila 3D"),
                                             QStringLiteral("Percentuali"), QStringLiteral("Percentuali 3D"),
                                             QStringLiteral("A linee"), QStringLiteral("Area"),
                                             QStringLiteral("A barre 3D"),
                                             QStringLiteral("A torta con torte a dim. fissa"),
                                             QStringLiteral("A torta con torte a dim. proporz.")},
                                            this),
                           "RadioGroup2");
    RadioGroup2->setGeometry(280, 150, 310, 300);
    RadioGroup3 = nominato(new GruppoScelte(QStringLiteral("Orientamento"),
                                            {QStringLiteral("Orizzontale"), QStringLiteral("Verticale")}, this),
                           "RadioGroup3");
    RadioGroup3->setGeometry(8, 266, 120, 80);
    RadioGroup3->SetItemIndex(0);
    RadioGroup4 = nominato(new GruppoScelte(QStringLiteral("Ordinamento"),
                                            {QStringLiteral("Ordina"), QStringLiteral("Originale")}, this),
                           "RadioGroup4");
    RadioGroup4->setGeometry(138, 266, 120, 80);
    RadioGroup4->SetItemIndex(0);

    // Builds a button with its text field 28 pixels below: y = 350 puts the field at 378. The
    // pointers come in by reference because the members themselves are assigned here. The y and z
    // pairs stand side by side and so are built singly below.
    const auto testo = [this](QPushButton *&pulsante, const char *nomePulsante, const QString &didascalia,
                              QLineEdit *&edit, const char *nomeEdit, int y) {
        pulsante = nominato(new QPushButton(didascalia, this), nomePulsante);
        pulsante->setGeometry(8, y, 130, 26);
        edit = nominato(new QLineEdit(this), nomeEdit);
        edit->setGeometry(8, y + 28, 250, 24);
    };
    testo(ButtonTitolo, "ButtonTitolo", QStringLiteral("&Titolo grafico"), EditTitolo, "EditTitolo", 350);
    testo(ButtonDescrAsseX, "ButtonDescrAsseX", QStringLiteral("Descrizione asse &x"), EditDescrAsseX,
          "EditDescrAsseX", 406);
    ButtonDescrAsseY = nominato(new QPushButton(QStringLiteral("Descrizione asse &y"), this), "ButtonDescrAsseY");
    ButtonDescrAsseY->setGeometry(280, 456, 130, 26);
    EditDescrAsseY = nominato(new QLineEdit(this), "EditDescrAsseY");
    EditDescrAsseY->setGeometry(415, 457, 175, 24);
    ButtonDescrAsseZ = nominato(new QPushButton(QStringLiteral("Descrizione asse &z"), this), "ButtonDescrAsseZ");
    ButtonDescrAsseZ->setGeometry(280, 486, 130, 26);
    EditDescrAsseZ = nominato(new QLineEdit(this), "EditDescrAsseZ");
    EditDescrAsseZ->setGeometry(415, 487, 175, 24);
    ButtonVisualizza = nominato(new QPushButton(QStringLiteral("&Visualizza"), this), "ButtonVisualizza");
    ButtonVisualizza->setGeometry(8, 486, 120, 28);
    ButtonChiudi = nominato(new QPushButton(QStringLiteral("Ch&iudi"), this), "ButtonChiudi");
    ButtonChiudi->setGeometry(138, 486, 120, 28);

    // The panel list covers y 91 to 291 on the left, over the place of RadioGroup1, so the panel
    // and the normal controls must not be visible together.
    ListBoxCampi = nominato(new QListWidget(this), "ListBoxCampi");
    ListBoxCampi->setSelectionMode(QAbstractItemView::MultiSelection);
    ListBoxCampi->setGeometry(8, 91, 225, 200);
    ButtonOK = nominato(new QPushButton(QStringLiteral("OK"), this), "ButtonOK");
    ButtonOK->setGeometry(8, 296, 108, 26);
    ButtonCancel = nominato(new QPushButton(QStringLiteral("Cancel"), this), "ButtonCancel");
    ButtonCancel->setGeometry(125, 296, 108, 26);
    // Hidden explicitly, because Qt would otherwise show these children along with the window.
    for (QWidget *w : {static_cast<QWidget *>(ListBoxCampi), static_cast<QWidget *>(ButtonOK),
                       static_cast<QWidget *>(ButtonCancel)})
        w->setVisible(false);

    m_inCambio = true;
    EditDescrizione1->addItems(GraficoQuery::CampiAsseX(Risposta));
    // Adding items to an empty combo box selects the first one; -1 undoes that, so the user has to
    // choose the x field.
    EditDescrizione1->setCurrentIndex(-1);
    m_inCambio = false;
    // There are no series yet, so the x/y/z types start closed, as aggiornaGruppi leaves them for
    // an empty list.
    RadioGroup2->setEnabled(false);

    // Connected only after the filling above. The flag is read when the signal comes, so code that
    // refills a box can silence both combo handlers by setting it.
    connect(EditDescrizione1, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_inCambio)
            ui::Protetto([this] { EditDescrizione1Change(); });
    });
    connect(EditValore, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_inCambio)
            ui::Protetto([this] { EditValoreChange(); });
    });
    // The member pointer is copied into the slot, since collega has long returned when a click
    // arrives.
    const auto collega = [this](QPushButton *pulsante, void (TGraficoForm::*gestore)()) {
        connect(pulsante, &QPushButton::clicked, this, [this, gestore] { ui::Protetto([&] { (this->*gestore)(); }); });
    };
    collega(ButtonTitolo, &TGraficoForm::ButtonTitoloClick);
    collega(ButtonDescrAsseX, &TGraficoForm::ButtonDescrAsseXClick);
    collega(ButtonDescrAsseY, &TGraficoForm::ButtonDescrAsseYClick);
    collega(ButtonDescrAsseZ, &TGraficoForm::ButtonDescrAsseZClick);
    collega(ButtonCampiValoriAggiuntivi, &TGraficoForm::ButtonCampiValoriAggiuntiviClick);
    collega(ButtonOK, &TGraficoForm::ButtonOKClick);
    collega(ButtonCancel, &TGraficoForm::ButtonCancelClick);
    collega(ButtonVisualizza, &TGraficoForm::ButtonVisualizzaClick);
    collega(ButtonChiudi, &TGraficoForm::ButtonChiudiClick);
}

// Opens just one of the two type groups and takes the choice away from the other. With two series
// in the list, RadioGroup2 is open and RadioGroup1 has index -1. Must run after each change of
// ListBox1, because Scelta relies on which group is enabled.
void TGraficoForm::aggiornaGruppi()
{
    const bool conSerie = ListBox1->count() > 0;
    RadioGroup1->setEnabled(!conSerie);
    RadioGroup2->setEnabled(conSerie);
    if (conSerie)
        RadioGroup1->SetItemIndex(-1);
    else
        RadioGroup2->SetItemIndex(-1);
}

void TGraficoForm::svuotaSerie()
{
    ListBox1->clear();
    aggiornaGruppi();
}

// Refills the y fields for the new x field. Clearing and filling the box change its index several
// times, so m_inCambio keeps EditValoreChange from running on the states in between.
void TGraficoForm::EditDescrizione1Change()
{
    m_inCambio = true;
    EditValore->clear();
    EditValore->addItems(GraficoQuery::CampiAsseY(m_risposta, EditDescrizione1->currentText()));
    EditValore->setCurrentIndex(-1);
    m_inCambio = false;
    // The series were picked among the fields offered for the old x, so they cannot stay.
    svuotaSerie();
    EditDescrAsseX->setText(EditDescrizione1->currentText());
    // The index is -1 here, so this empties the y axis text until a y field is chosen.
    EditDescrAsseY->setText(EditValore->currentText());
}

// The new y field may be one of the chosen series, and a field is not offered as both; the whole
// list is dropped. A text typed by hand for the y axis is overwritten too.
void TGraficoForm::EditValoreChange()
{
    EditDescrAsseY->setText(EditValore->currentText());
    svuotaSerie();
}

void TGraficoForm::ButtonTitoloClick()
{
    EditTitolo->setFocus();
}

void TGraficoForm::ButtonDescrAsseXClick()
{
    EditDescrAsseX->setFocus();
}

void TGraficoForm::ButtonDescrAsseYClick()
{
    EditDescrAsseY->setFocus();
}

void TGraficoForm::ButtonDescrAsseZClick()
{
    EditDescrAsseZ->setFocus();
}

void TGraficoForm::ButtonCampiValoriAggiuntiviClick()
{
    // The panel offers the y fields of the chosen x without the chosen y, so it needs both.
    if (EditDescrizione1->currentText().isEmpty() || EditValore->currentText().isEmpty()) {
        ui::messageDlg(QStringLiteral("Impostare prima i Campi relativi alle coordinate X e Y"),
                       ui::MessageKind::Warning, ui::Buttons::Ok);
        return;
    }
    SettaFormCampiValoriAggiuntivi();
}

// Fills the panel and swaps it in. With candidates A, B and C, y set to B and C already in
// ListBox1, the panel offers A and C, with C marked.
void TGraficoForm::SettaFormCampiValoriAggiuntivi()
{
    const QStringList scelti = voci(*ListBox1);
    ListBoxCampi->clear();
    for (const QString &campo : GraficoQuery::CampiAsseY(m_risposta, EditDescrizione1->currentText())) {
        if (campo == EditValore->currentText())
            continue;
        // Giving the list as parent inserts the row and makes the list its owner; it can be marked
        // only once it is inserted.
        auto *voce = new QListWidgetItem(campo, ListBoxCampi);
        voce->setSelected(scelti.contains(campo));
    }
    // Direct children only: the inner widgets of combo boxes and groups manage their own
    // visibility and must not be switched one by one.
    for (QWidget *w : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        w->setVisible(false);
    for (QWidget *w : {static_cast<QWidget *>(LabelValore), static_cast<QWidget *>(EditValore),
                       static_cast<QWidget *>(LabelCampiAggiunti), static_cast<QWidget *>(ListBox1),
                       static_cast<QWidget *>(ListBoxCampi), static_cast<QWidget *>(ButtonOK),
                       static_cast<QWidget *>(ButtonCancel)})
        w->setVisible(true);
    // The y field stays visible but locked, because changing it would empty ListBox1 and make the
    // offered rows stale.
    EditValore->setEnabled(false);
    ListBox1->setEnabled(true);
}

// Shows every direct child and then hides the three panel controls, so a control added to the
// window later comes back without being listed here. The type groups keep their enabled state,
// which belongs to aggiornaGruppi.
void TGraficoForm::SettaFormOriginaria()
{
    for (QWidget *w : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        w->setVisible(true);
    for (QWidget *w : {static_cast<QWidget *>(ListBoxCampi), static_cast<QWidget *>(ButtonOK),
                       static_cast<QWidget *>(ButtonCancel)})
        w->setVisible(false);
    EditValore->setEnabled(true);
    ListBox1->setGeometry(280, 48, 225, 65);
    ListBox1->setEnabled(false);
}

// Rebuilds the series from the marked rows in the order of the panel, not of the clicks: marking C
// and then A gives A, C. With no row marked the list ends empty and the x/y types open again.
void TGraficoForm::ButtonOKClick()
{
    ListBox1->clear();
    for (int i = 0; i < ListBoxCampi->count(); ++i)
        if (ListBoxCampi->item(i)->isSelected())
            ListBox1->addItem(ListBoxCampi->item(i)->text());
    SettaFormOriginaria();
    aggiornaGruppi();
}

// The marks live only in ListBoxCampi, so ListBox1 still holds the former series and the type
// groups need no update.
void TGraficoForm::ButtonCancelClick()
{
    SettaFormOriginaria();
}

// A closed type group is reported as -1, so at most one of TipoXY and TipoXYZ carries a choice.
// For the order, index 1 gives Originale and any other index gives Ordina.
SceltaGrafico TGraficoForm::Scelta() const
{
    SceltaGrafico s;
    s.CampoX = EditDescrizione1->currentText();
    s.CampoY = EditValore->currentText();
    s.CampiZ = voci(*ListBox1);
    s.TipoXY = RadioGroup1->isEnabled() ? RadioGroup1->ItemIndex() : -1;
    s.TipoXYZ = RadioGroup2->isEnabled() ? RadioGroup2->ItemIndex() : -1;
    s.Orientamento = RadioGroup3->ItemIndex();
    s.Ordine = RadioGroup4->ItemIndex() == 1 ? SceltaGrafico::Originale : SceltaGrafico::Ordina;
    s.Titolo = EditTitolo->text();
    s.AsseX = EditDescrAsseX->text();
    s.AsseY = EditDescrAsseY->text();
    s.AsseZ = EditDescrAsseZ->text();
    return s;
}

void TGraficoForm::ButtonVisualizzaClick()
{
    Grafico.Visualizza(Scelta());
}

void TGraficoForm::ButtonChiudiClick()
{
    ui::setModalResult(*this, 2);
    close();
}

// The window lives on the stack, so it and its Grafico are gone when this returns. Its
// construction is inside ui::Protetto as well, because it already reads the fields of the answer.
void MostraGraficoQuery(QWidget *Proprietario, TDataSet &Risposta, const QString &DirLavoro, const QString &BinDir,
                        const QString &Ditta, const QFont &Font, MotoreCrpe &Motore)
{
    ui::Protetto([&] {
        TGraficoForm finestra(Proprietario, Risposta, DirLavoro, BinDir, Ditta, Motore);
        finestra.setFont(Font);
        ui::current().runModal(finestra);
    });
}

} // namespace korvaf
