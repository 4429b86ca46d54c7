/*
 * Lets the user move field names between two pairs of lists, one pair for the sort key and one for
 * the totals. The lists are only a view of m_regole: a double click reaches sposta, which changes
 * m_regole by row number, and mostraListe refills the four lists from it. The sort direction stays
 * in the radio group until aggiorna, which hands it to m_regole and has the codes written to the
 * caller's CodiciColonne.
 */
#include "query/window/dialogs/TOrdETotForm.h"

#include "grid/TRadioGroup.h"
#include "platform/dataset/DataSet.h"
#include "platform/ui/ErrorPolicy.h"
#include "platform/ui/UiService.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvaf {

namespace {

QListWidget *nuovaLista(const QString &nome, QWidget *parent)
{
    auto *lista = new QListWidget(parent);
    lista->setObjectName(nome);
    lista->setSelectionMode(QAbstractItemView::SingleSelection);
    return lista;
}

QLabel *etichetta(const QString &nome, const QString &testo, QWidget *parent)
{
    auto *label = new QLabel(testo, parent);
    label->setObjectName(nome);
    return label;
}

} // namespace

// Raggruppa is kept by reference and has to outlive the window, because aggiorna writes to it.
// TabRispTmp is used only here, to get the fields for m_regole.
TOrdETotForm::TOrdETotForm(QWidget *owner, TDataSet &TabRispTmp, CodiciColonne &Raggruppa,
                           const QString &Ditta)
    : QWidget(owner, Qt::Window | Qt::Dialog),
      m_raggruppa(Raggruppa),
      m_regole(OrdineETotali::CampiDi(TabRispTmp), Raggruppa)
{
    Q_UNUSED(Ditta);
    setObjectName(QStringLiteral("OrdETotForm"));
    setWindowTitle(QStringLiteral("Ordinamento e Totali"));

    ListBox1 = nuovaLista(QStringLiteral("ListBox1"), this);
    ListBox2 = nuovaLista(QStringLiteral("ListBox2"), this);
    ListBox3 = nuovaLista(QStringLiteral("ListBox3"), this);
    ListBox4 = nuovaLista(QStringLiteral("ListBox4"), this);
    RadioGroup1 = new TRadioGroup(QStringLiteral("Criterio di ordinamento:"), this);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    RadioGroup1->SetItems({QStringLiteral("Crescente"), QStringLiteral("Decrescente")});
    // Item 1 is "Decrescente". aggiorna reads the index back with the same numbering, so the items
    // cannot be reordered without changing both places.
    RadioGroup1->SetItemIndex(m_regole.Decrescente() ? 1 : 0);
    ButtonAggiorna = new QPushButton(QStringLiteral("&Aggiorna"), this);
    ButtonAggiorna->setObjectName(QStringLiteral("ButtonAggiorna"));
    ButtonChiudi = new QPushButton(QStringLiteral("Ch&iudi"), this);
    ButtonChiudi->setObjectName(QStringLiteral("ButtonChiudi"));

    auto *ordine = new QGroupBox(QStringLiteral("Chiave di ordinamento:"), this);
    ordine->setObjectName(QStringLiteral("GroupChiave"));
    auto *gOrdine = new QGridLayout(ordine);
    gOrdine->addWidget(etichetta(QStringLiteral("Label1"), QStringLiteral("Campi disponibili:"), ordine), 0, 0);
    gOrdine->addWidget(etichetta(QStringLiteral("Label2"), QStringLiteral("Chiave:"), ordine), 0, 1);
    gOrdine->addWidget(ListBox1, 1, 0);
    gOrdine->addWidget(ListBox2, 1, 1);
    gOrdine->addWidget(RadioGroup1, 2, 0, 1, 2);

    auto *totali = new QGroupBox(QStringLiteral("Campi con totali alla fine:"), this);
    totali->setObjectName(QStringLiteral("GroupTotali"));
    auto *gTotali = new QGridLayout(totali);
    gTotali->addWidget(etichetta(QStringLiteral("Label3"), QStringLiteral("Campi numerici:"), totali), 0, 0);
    gTotali->addWidget(etichetta(QStringLiteral("Label4"), QStringLiteral("Campi con totali:"), totali), 0, 1);
    gTotali->addWidget(ListBox3, 1, 0);
    gTotali->addWidget(ListBox4, 1, 1);

    auto *pulsanti = new QHBoxLayout;
    pulsanti->addStretch();
    pulsanti->addWidget(ButtonAggiorna);
    pulsanti->addWidget(ButtonChiudi);
    auto *layout = new QVBoxLayout(this);
    auto *liste = new QHBoxLayout;
    liste->addWidget(ordine);
    liste->addWidget(totali);
    layout->addLayout(liste);
    layout->addLayout(pulsanti);
    resize(620, 360);

    // The four lists have to exist by now, since mostraListe clears and fills each of them.
    mostraListe();
    ui::setModalResult(*this, Risultato);

    for (QListWidget *lista : {ListBox1, ListBox2, ListBox3, ListBox4}) {
        // The list pointer is captured by value, so each connection keeps its own source list
        // after the loop ends.
        connect(lista, &QListWidget::itemDoubleClicked, this, [this, lista](QListWidgetItem *item) {
            // The row is taken before sposta runs, because mostraListe clears the list and thereby
            // deletes the clicked item.
            ui::Protetto([&] { sposta(lista, lista->row(item)); });
        });
    }
    connect(ButtonAggiorna, &QPushButton::clicked, this,
            [this] { ui::Protetto([&] { aggiorna(); }); });
    connect(ButtonChiudi, &QPushButton::clicked, this, [this] {
        Risultato = 2;
        ui::setModalResult(*this, Risultato);
        close();
    });
}

int TOrdETotForm::ShowModal()
{
    ui::current().runModal(*this);
    return Risultato;
}

void TOrdETotForm::mostraListe()
{
    // A row number in a list is the index that sposta gives to m_regole, so the names are shown in
    // the order received. Sorting a list widget would move the wrong field.
    const QList<QPair<QListWidget *, QStringList>> liste = {
        {ListBox1, m_regole.Disponibili()},
        {ListBox2, m_regole.Chiave()},
        {ListBox3, m_regole.Numerici()},
        {ListBox4, m_regole.ConTotali()}};
    for (const auto &[lista, voci] : liste) {
        lista->clear();
        lista->addItems(voci);
    }
}

void TOrdETotForm::sposta(QListWidget *Da, int Indice)
{
    // QListWidget::row gives -1 for an item that is not in the list.
    if (Indice < 0)
        return;
    if (Da == ListBox1) {
        // InChiave returns false when it refuses the field; the lists are then still right and
        // need no refill.
        if (!m_regole.InChiave(Indice)) {
            ui::messageDlg(OrdineETotali::kTroppiCampi, ui::MessageKind::Warning, ui::Buttons::Ok);
            return;
        }
    } else if (Da == ListBox2) {
        m_regole.FuoriChiave(Indice);
    } else if (Da == ListBox3) {
        m_regole.InTotali(Indice);
    } else if (Da == ListBox4) {
        m_regole.FuoriTotali(Indice);
    }
    mostraListe();
}

void TOrdETotForm::aggiorna()
{
    // The direction must be set before Aggiorna writes the codes. An index of 0 or -1 counts as
    // ascending.
    m_regole.SetDecrescente(RadioGroup1->ItemIndex() == 1);
    m_regole.Aggiorna(m_raggruppa);
    // An exception from Aggiorna skips these steps, so the window stays open and Risultato keeps
    // its 2.
    Risultato = 1;
    ui::setModalResult(*this, Risultato);
    close();
}

} // namespace korvaf
