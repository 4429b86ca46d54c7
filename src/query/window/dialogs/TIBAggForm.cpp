#include "query/window/dialogs/TIBAggForm.h"

#include "grid/ColoriWindows.h"
#include "grid/TCSDGrid.h"
#include "grid/TRadioGroup.h"
#include "memdata/MemoryData.h"
#include "platform/dataset/Field.h"
#include "platform/firebird/datasets/TIBTable.h"
#include "platform/ui/ErrorPolicy.h"
#include "platform/ui/UiService.h"
#include "query/window/dialogs/ElencoTabelle.h"
#include "query/window/dialogs/TListTabForm.h"
#include "query/window/dialogs/TabelleUnite.h"

#include <QBrush>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace korvaf {

namespace {

constexpr int kLarghezza = 580;
constexpr int kAltezzaCompatta = 120;
constexpr int kAltezzaEspansa = 535;
constexpr int kAltoEspansa = 157;

QPushButton *pulsante(QWidget *genitore, const char *nome, const QString &testo)
{
    auto *p = new QPushButton(testo, genitore);
    p->setObjectName(QString::fromLatin1(nome));
    return p;
}

QLabel *etichetta(QWidget *genitore, const char *nome, const QString &testo)
{
    auto *l = new QLabel(testo, genitore);
    l->setObjectName(QString::fromLatin1(nome));
    return l;
}

void centra(QWidget &finestra)
{
    if (QScreen *schermo = QGuiApplication::primaryScreen())
        finestra.move(schermo->availableGeometry().center() - finestra.rect().center());
}

// A marked row in the desktop colour, its text black.
void coloraMarcati(TCSDGrid &griglia, const QString &campoMarca, int marcato)
{
    griglia.Modello().DatoCella = [campoMarca, marcato](TField &campo, int ruolo) -> QVariant {
        if (ruolo != Qt::BackgroundRole && ruolo != Qt::ForegroundRole)
            return {};
        TField *marca = campo.DataSet() ? campo.DataSet()->FindField(campoMarca) : nullptr;
        if (!marca || marca->AsInteger() != marcato)
            return {};
        return ruolo == Qt::BackgroundRole ? QVariant(QBrush(ColoreDaTColor(clDesktop)))
                                           : QVariant(QBrush(QColor(Qt::black)));
    };
}

void collega(TCSDGrid &griglia, TDataSource &sorgente, TMemoryData &dati)
{
    sorgente.SetDataSet(&dati);
    griglia.UsaArchivioAspetto = false;
    griglia.SetDataSource(&sorgente);
    griglia.SetSorgenteDati(&dati);
    for (int i = 0; i < griglia.ColumnCount(); ++i)
        if (!griglia.Modello().Campo(i)->Visible())
            griglia.SetColonnaVisibile(i, false);
}

} // namespace

TIBAggForm::TIBAggForm(QWidget *owner, TMemoryData &TabIntTmp, TIBTable &Tabella, QString &PercorsoBase,
                       QString &DirLavoro, QString &BinDir, QString &SezioneIni)
    : QWidget(owner, Qt::Window | Qt::Dialog),
      m_righe(TabIntTmp),
      m_tabella(Tabella),
      m_percorsoBase(PercorsoBase),
      m_dirLavoro(DirLavoro),
      m_ditta(SezioneIni)
{
    Q_UNUSED(BinDir);
    setObjectName(QStringLiteral("IBAggForm"));
    setWindowTitle(QStringLiteral("Aggiungi tabella - Ditta: ") + m_ditta);

    ButtonNomeTabella = pulsante(this, "ButtonNomeTabella", QStringLiteral("Tabella da aggiungere"));
    EditNomeTabella = new QLineEdit(this);
    EditNomeTabella->setObjectName(QStringLiteral("EditNomeTabella"));
    EditNomeTabella->setReadOnly(true);
    EditPercorsoTabella = new QLineEdit(this);
    EditPercorsoTabella->setObjectName(QStringLiteral("EditPercorsoTabella"));
    EditPercorsoTabella->setReadOnly(true);
    ButtonChiudi = pulsante(this, "ButtonChiudi", QStringLiteral("Ch&iudi"));

    m_espansione = new QWidget(this);
    m_espansione->setObjectName(QStringLiteral("PanelJoin"));
    GroupBoxJoin = new QGroupBox(QStringLiteral("Impostazione Join"), m_espansione);
    GroupBoxJoin->setObjectName(QStringLiteral("GroupBoxJoin"));
    EditNomeCampiTabPrincipale = new QComboBox(GroupBoxJoin);
    EditNomeCampiTabPrincipale->setObjectName(QStringLiteral("EditNomeCampiTabPrincipale"));
    EditNomeCampiTabCollegata = new QComboBox(GroupBoxJoin);
    EditNomeCampiTabCollegata->setObjectName(QStringLiteral("EditNomeCampiTabCollegata"));
    ButtonAggiungiAllaTab = pulsante(GroupBoxJoin, "ButtonAggiungiAllaTab", QStringLiteral("Aggiungi alla tabella"));
    DBGrid1 = new TCSDGrid(GroupBoxJoin);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    auto *join = new QGridLayout(GroupBoxJoin);
    join->addWidget(etichetta(GroupBoxJoin, "LabelCampiPrincipale", QStringLiteral("Campi tabella principale")), 0, 0);
    join->addWidget(etichetta(GroupBoxJoin, "LabelCampiCollegata", QStringLiteral("Campi tabella collegata")), 0, 1);
    join->addWidget(EditNomeCampiTabPrincipale, 1, 0);
    join->addWidget(EditNomeCampiTabCollegata, 1, 1);
    join->addWidget(ButtonAggiungiAllaTab, 1, 2);
    join->addWidget(DBGrid1, 2, 0, 1, 3);

    LabelCampiDaRiportare = etichetta(m_espansione, "LabelCampiDaRiportare", QStringLiteral("Campi da riportare:"));
    DBGrid2 = new TCSDGrid(m_espansione);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    ButtonSelezionaTutto = pulsante(m_espansione, "ButtonSelezionaTutto", QStringLiteral("&Seleziona Tutto"));
    ButtonDeselezionaTutto = pulsante(m_espansione, "ButtonDeselezionaTutto", QStringLiteral("&Deseleziona Tutto"));
    RadioGroupJoin = new TRadioGroup(QStringLiteral("Modalità Join"), m_espansione);
    RadioGroupJoin->setObjectName(QStringLiteral("RadioGroupJoin"));
    RadioGroupJoin->SetItems({QStringLiteral("Left"), QStringLiteral("Right (con buchi)"),
                              QStringLiteral("Left (con condizioni prima)")});
    RadioGroupJoin->SetItemIndex(0);
    LabelNota = etichetta(m_espansione, "LabelNota",
                          QStringLiteral("Nota: nel terzo caso le condizioni prima possono filtrare vari record in "
                                         "tabella2, aumentando il numero buchi finale sui campi provenienti da "
                                         "tabella2"));
    LabelNota->setWordWrap(true);
    ButtonAnnulla = pulsante(m_espansione, "ButtonAnnulla", QStringLiteral("&Annulla"));
    ButtonRiporta = pulsante(m_espansione, "ButtonRiporta", QStringLiteral("&Riporta"));

    auto *campi = new QGridLayout;
    campi->addWidget(LabelCampiDaRiportare, 0, 0, 1, 2);
    campi->addWidget(DBGrid2, 1, 0, 3, 1);
    campi->addWidget(ButtonSelezionaTutto, 1, 1);
    campi->addWidget(ButtonDeselezionaTutto, 2, 1);
    campi->addWidget(RadioGroupJoin, 4, 0, 1, 2);
    campi->addWidget(LabelNota, 5, 0, 1, 2);
    campi->setRowStretch(3, 1);
    m_rigaComandi = new QHBoxLayout;
    m_rigaComandi->addStretch();
    m_rigaComandi->addWidget(ButtonAnnulla);
    m_rigaComandi->addWidget(ButtonRiporta);
    auto *espansione = new QVBoxLayout(m_espansione);
    espansione->setContentsMargins(0, 0, 0, 0);
    espansione->addWidget(GroupBoxJoin, 2);
    espansione->addLayout(campi, 3);
    espansione->addLayout(m_rigaComandi);

    m_rigaTabella = new QHBoxLayout;
    m_rigaTabella->addWidget(ButtonNomeTabella);
    m_rigaTabella->addWidget(EditNomeTabella, 2);
    m_rigaTabella->addWidget(EditPercorsoTabella, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(m_rigaTabella);
    layout->addWidget(m_espansione, 1);
    // Compact, the table row stays at the top.
    layout->addStretch();

    collegaGriglie();
    EditNomeCampiTabPrincipale->addItems(AggiuntaTabella::CampiTabellaPrincipale(LeggiRigheQuery(m_righe)));
    EditNomeCampiTabPrincipale->setCurrentIndex(-1);
    compatta();
    ui::setModalResult(*this, Risultato);

    const auto comando = [this](QPushButton *p, void (TIBAggForm::*metodo)()) {
        connect(p, &QPushButton::clicked, this, [this, metodo] { ui::Protetto([&] { (this->*metodo)(); }); });
    };
    comando(ButtonNomeTabella, &TIBAggForm::ButtonNomeTabellaClick);
    comando(ButtonAggiungiAllaTab, &TIBAggForm::ButtonAggiungiAllaTabClick);
    comando(ButtonSelezionaTutto, &TIBAggForm::ButtonSelezionaTuttoClick);
    comando(ButtonDeselezionaTutto, &TIBAggForm::ButtonDeselezionaTuttoClick);
    comando(ButtonAnnulla, &TIBAggForm::ButtonAnnullaClick);
    comando(ButtonRiporta, &TIBAggForm::ButtonRiportaClick);
    comando(ButtonChiudi, &TIBAggForm::ButtonChiudiClick);
    connect(EditNomeTabella, &QLineEdit::textChanged, this,
            [this] { ui::Protetto([&] { EditNomeTabellaChange(); }); });
    connect(DBGrid2, &QAbstractItemView::doubleClicked, this,
            [this] { ui::Protetto([&] { DBGrid2DblClick(); }); });
}

TIBAggForm::~TIBAggForm()
{
    // The grids go before the tables they show.
    delete DBGrid1;
    delete DBGrid2;
    m_dataSource1.SetDataSet(nullptr);
    m_dataSource2.SetDataSet(nullptr);
}

void TIBAggForm::collegaGriglie()
{
    collega(*DBGrid1, m_dataSource1, m_regole.TabQuTmp1);
    collega(*DBGrid2, m_dataSource2, m_regole.TabQuTmp2);
    coloraMarcati(*DBGrid2, QStringLiteral("Mostra"), 1);
    DBGrid2->installEventFilter(this);
}

int TIBAggForm::ShowModal()
{
    ui::current().runModal(*this);
    return Risultato;
}

void TIBAggForm::compatta()
{
    m_espansa = false;
    m_rigaComandi->removeWidget(ButtonChiudi);
    m_rigaTabella->addWidget(ButtonChiudi);
    m_espansione->hide();
    resize(kLarghezza, kAltezzaCompatta);
    centra(*this);
}

void TIBAggForm::espandi()
{
    m_espansa = true;
    m_rigaTabella->removeWidget(ButtonChiudi);
    m_rigaComandi->addWidget(ButtonChiudi);
    m_espansione->show();
    resize(kLarghezza, kAltezzaEspansa);
    move(x(), kAltoEspansa);
}

void TIBAggForm::ButtonNomeTabellaClick()
{
    // With every letter taken no table can join: said before the choice.
    if (IncrementaIdentificatore(LeggiRigheQuery(m_righe)).isEmpty()) {
        ui::messageDlg(tabelleunite::kTroppeTabelle, ui::MessageKind::Information, ui::Buttons::Ok);
        return;
    }
    EditNomeTabella->clear();
    TIBDatabase *database = m_tabella.Database();
    if (!database)
        return;
    TListTabForm elenco(this, *database);
    if (elenco.ShowModal() == 1 && !elenco.TabellaScelta().isEmpty())
        EditNomeTabella->setText(elenco.TabellaScelta());
}

void TIBAggForm::EditNomeTabellaChange()
{
    EditNomeCampiTabCollegata->setCurrentIndex(-1);
    const QString nome = EditNomeTabella->text();
    if (AggiuntaTabella::NessunaTabella(nome)) {
        if (!nome.isEmpty())
            EditNomeTabella->clear();
        return;
    }
    if (AggiuntaTabella::TabellaGiaPresente(LeggiRigheQuery(m_righe), nome, EditPercorsoTabella->text())) {
        ui::messageDlg(AggiuntaTabella::kTabellaPresente, ui::MessageKind::Information, ui::Buttons::Ok);
        EditNomeTabella->clear();
        EditPercorsoTabella->clear();
        return;
    }
    TIBDatabase *database = m_tabella.Database();
    if (!database)
        return;
    QStringList campi;
    try {
        campi = elencotabelle::CampiTabella(*database, nome);
    } catch (...) {
        EditNomeTabella->clear();
        throw;
    }
    EditNomeCampiTabCollegata->clear();
    EditNomeCampiTabCollegata->addItems(campi);
    EditNomeCampiTabCollegata->setCurrentIndex(-1);
    espandi();
    m_regole.RiempiTabQuTmp2(campi);
    m_accettata = true;
}

void TIBAggForm::ButtonAggiungiAllaTabClick()
{
    m_regole.AggiungiCollegamento(EditNomeCampiTabPrincipale->currentText(), EditNomeCampiTabCollegata->currentText());
}

void TIBAggForm::DBGrid2DblClick()
{
    m_regole.SelezionaRigaInt();
}

void TIBAggForm::ButtonSelezionaTuttoClick()
{
    m_regole.MarcaTutti(1);
    DBGrid2->viewport()->update();
}

void TIBAggForm::ButtonDeselezionaTuttoClick()
{
    m_regole.MarcaTutti(0);
    DBGrid2->viewport()->update();
}

void TIBAggForm::ButtonAnnullaClick()
{
    EditNomeCampiTabCollegata->clear();
    compatta();
    EditNomeTabella->clear();
    m_regole.Svuota();
    m_accettata = false;
}

void TIBAggForm::ButtonRiportaClick()
{
    const QString nome = EditNomeTabella->text();
    // Until a table is accepted there is nothing to join.
    const QString rifiuto =
        m_regole.Riporta(m_righe, m_accettata ? nome : QString(), EditPercorsoTabella->text(),
                         AggiuntaTabella::Modalita(qMax(0, RadioGroupJoin->ItemIndex())));
    if (!rifiuto.isEmpty()) {
        ui::messageDlg(rifiuto, ui::MessageKind::Information, ui::Buttons::Ok);
        return;
    }
    Risultato = 1;
    ui::setModalResult(*this, Risultato);
    close();
}

void TIBAggForm::ButtonChiudiClick()
{
    Risultato = 2;
    ui::setModalResult(*this, Risultato);
    close();
}

bool TIBAggForm::eventFilter(QObject *Oggetto, QEvent *Evento)
{
    if (Oggetto == DBGrid2 && Evento->type() == QEvent::KeyRelease) {
        auto *tasto = static_cast<QKeyEvent *>(Evento);
        if (tasto->key() == Qt::Key_F3 && !tasto->isAutoRepeat()) {
            ui::Protetto([&] { m_regole.SelezionaRigaInt(); });
            return true;
        }
    }
    return QWidget::eventFilter(Oggetto, Evento);
}

} // namespace korvaf
