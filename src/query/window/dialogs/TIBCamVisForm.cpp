#include "query/window/dialogs/TIBCamVisForm.h"

#include "grid/ColoriWindows.h"
#include "grid/TCSDGrid.h"
#include "memdata/MemoryData.h"
#include "platform/dataset/Field.h"
#include "platform/firebird/datasets/TIBTable.h"
#include "platform/ui/ErrorPolicy.h"
#include "platform/ui/UiService.h"
#include "query/window/dialogs/ElencoTabelle.h"

#include <QBrush>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace korvaf {

namespace {

QPushButton *pulsante(QWidget *genitore, const char *nome, const QString &testo)
{
    auto *p = new QPushButton(testo, genitore);
    p->setObjectName(QString::fromLatin1(nome));
    return p;
}

void centra(QWidget &finestra)
{
    if (QScreen *schermo = QGuiApplication::primaryScreen())
        finestra.move(schermo->availableGeometry().center() - finestra.rect().center());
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

// The rows by their Selezione: the colour of each value, text black.
void colora(TCSDGrid &griglia, std::function<QVariant(int)> colore)
{
    griglia.Modello().DatoCella = [colore](TField &campo, int ruolo) -> QVariant {
        if (ruolo != Qt::BackgroundRole && ruolo != Qt::ForegroundRole)
            return {};
        TField *selezione = campo.DataSet() ? campo.DataSet()->FindField(QStringLiteral("Selezione")) : nullptr;
        if (!selezione)
            return {};
        const QVariant sfondo = colore(selezione->AsInteger());
        if (!sfondo.isValid())
            return {};
        return ruolo == Qt::BackgroundRole ? sfondo : QVariant(QBrush(QColor(Qt::black)));
    };
}

} // namespace

TIBCamVisForm::TIBCamVisForm(QWidget *owner, TMemoryData &TabIntTmp, TIBTable &Tabella, QString &PercorsoBase,
                             QString &DirLavoro, QString &BinDir, QString &SezioneIni)
    : QWidget(owner, Qt::Window | Qt::Dialog),
      m_righe(TabIntTmp),
      m_tabella(Tabella),
      m_percorsoBase(PercorsoBase),
      m_dirLavoro(DirLavoro),
      m_ditta(SezioneIni)
{
    Q_UNUSED(BinDir);
    setObjectName(QStringLiteral("IBCamVisForm"));
    setWindowTitle(QStringLiteral("Elaborazione Campi Visibili - Ditta: ") + m_ditta);

    Label1 = new QLabel(QStringLiteral("TABELLE QUERY:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    DBGrid1 = new TCSDGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    ButtonMostraCampi = pulsante(this, "ButtonMostraCampi", QStringLiteral("&Mostra campi"));
    ButtonChiudi = pulsante(this, "ButtonChiudi", QStringLiteral("Ch&iudi"));
    Label2 = new QLabel(QStringLiteral("CAMPI TABELLE SELEZIONATE:"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    DBGrid2 = new TCSDGrid(this);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    ButtonTuttoVis = pulsante(this, "ButtonTuttoVis", QStringLiteral("Rendi tutto vis."));
    ButtonTuttoInvis = pulsante(this, "ButtonTuttoInvis", QStringLiteral("Rendi tutto invis."));
    ButtonAggiorna = pulsante(this, "ButtonAggiorna", QStringLiteral("Aggiorna e chiudi"));
    ButtonAnnulla = pulsante(this, "ButtonAnnulla", QStringLiteral("Annulla e chiudi"));

    auto *tabelle = new QVBoxLayout;
    tabelle->addWidget(Label1);
    tabelle->addWidget(DBGrid1, 1);
    auto *comandiTabelle = new QHBoxLayout;
    comandiTabelle->addWidget(ButtonMostraCampi);
    comandiTabelle->addWidget(ButtonChiudi);
    tabelle->addLayout(comandiTabelle);
    auto *campi = new QVBoxLayout;
    campi->addWidget(Label2);
    campi->addWidget(DBGrid2, 1);
    auto *visibili = new QHBoxLayout;
    visibili->addWidget(ButtonTuttoVis);
    visibili->addWidget(ButtonTuttoInvis);
    campi->addLayout(visibili);
    auto *chiusura = new QHBoxLayout;
    chiusura->addWidget(ButtonAggiorna);
    chiusura->addWidget(ButtonAnnulla);
    campi->addLayout(chiusura);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(tabelle, 2);
    layout->addLayout(campi, 3);
    for (QWidget *w : std::initializer_list<QWidget *>{Label2, DBGrid2, ButtonTuttoVis, ButtonTuttoInvis,
                                                       ButtonAggiorna, ButtonAnnulla})
        w->hide();
    resize(250, 300);
    centra(*this);

    m_regole.RiempiTabCVTmp1(m_tabella.TableName(), m_percorsoBase, m_righe);
    collega(*DBGrid1, m_dataSource1, m_regole.TabCVTmp1);
    collega(*DBGrid2, m_dataSource2, m_regole.TabCVTmp2);
    colora(*DBGrid1, [](int s) -> QVariant { return s == 1 ? QVariant(QBrush(ColoreDaTColor(clDesktop))) : QVariant(); });
    colora(*DBGrid2, [](int s) -> QVariant {
        switch (s) {
        case CampiVisibili::Presente: return QBrush(ColoreDaTColor(clDesktop));
        case CampiVisibili::Fisso: return QBrush(QColor(0, 255, 0));
        case CampiVisibili::Intestazione: return QBrush(QColor(255, 0, 0));
        default: return {};
        }
    });
    DBGrid1->installEventFilter(this);
    DBGrid2->installEventFilter(this);
    ui::setModalResult(*this, Risultato);

    const auto comando = [this](QPushButton *p, void (TIBCamVisForm::*metodo)()) {
        connect(p, &QPushButton::clicked, this, [this, metodo] { ui::Protetto([&] { (this->*metodo)(); }); });
    };
    comando(ButtonMostraCampi, &TIBCamVisForm::ButtonMostraCampiClick);
    comando(ButtonChiudi, &TIBCamVisForm::ButtonChiudiClick);
    comando(ButtonTuttoVis, &TIBCamVisForm::ButtonTuttoVisClick);
    comando(ButtonTuttoInvis, &TIBCamVisForm::ButtonTuttoInvisClick);
    comando(ButtonAggiorna, &TIBCamVisForm::ButtonAggiornaClick);
    comando(ButtonAnnulla, &TIBCamVisForm::ButtonAnnullaClick);
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this,
            [this] { ui::Protetto([&] { DBGrid1DblClick(); }); });
    connect(DBGrid2, &QAbstractItemView::doubleClicked, this,
            [this] { ui::Protetto([&] { DBGrid2DblClick(); }); });
}

TIBCamVisForm::~TIBCamVisForm()
{
    delete DBGrid1;
    delete DBGrid2;
    m_dataSource1.SetDataSet(nullptr);
    m_dataSource2.SetDataSet(nullptr);
}

int TIBCamVisForm::ShowModal()
{
    ui::current().runModal(*this);
    return Risultato;
}

void TIBCamVisForm::DBGrid1DblClick()
{
    if (DBGrid1->isEnabled())
        m_regole.SelezionaRiga();
}

void TIBCamVisForm::ButtonMostraCampiClick()
{
    TIBDatabase *database = m_tabella.Database();
    if (!database)
        return;
    const auto campiDi = [database](const QString &NomeTabella) {
        return elencotabelle::CampiTabella(*database, NomeTabella);
    };
    if (!m_regole.RiempiTabCVTmp2(m_righe, campiDi)) {
        ui::messageDlg(CampiVisibili::kSelezionaTabella, ui::MessageKind::Information, ui::Buttons::Ok);
        return;
    }
    m_conCampi = true;
    ButtonMostraCampi->hide();
    ButtonChiudi->hide();
    resize(640, 480);
    centra(*this);
    DBGrid1->setEnabled(false);
    for (QWidget *w : std::initializer_list<QWidget *>{Label2, DBGrid2, ButtonTuttoVis, ButtonTuttoInvis,
                                                       ButtonAggiorna, ButtonAnnulla})
        w->show();
}

void TIBCamVisForm::DBGrid2DblClick()
{
    m_regole.SelezionaRiga2();
}

void TIBCamVisForm::ButtonTuttoVisClick()
{
    m_regole.RendiTutto(true);
    DBGrid2->viewport()->update();
}

void TIBCamVisForm::ButtonTuttoInvisClick()
{
    m_regole.RendiTutto(false);
    DBGrid2->viewport()->update();
}

void TIBCamVisForm::ButtonAggiornaClick()
{
    m_regole.Aggiorna(m_righe);
    chiudi(1);
}

void TIBCamVisForm::ButtonAnnullaClick()
{
    chiudi(2);
}

void TIBCamVisForm::ButtonChiudiClick()
{
    chiudi(2);
}

void TIBCamVisForm::chiudi(int Esito)
{
    Risultato = Esito;
    ui::setModalResult(*this, Risultato);
    close();
}

bool TIBCamVisForm::eventFilter(QObject *Oggetto, QEvent *Evento)
{
    if ((Oggetto == DBGrid1 || Oggetto == DBGrid2) && Evento->type() == QEvent::KeyRelease) {
        auto *tasto = static_cast<QKeyEvent *>(Evento);
        if (tasto->key() == Qt::Key_F3 && !tasto->isAutoRepeat()) {
            ui::Protetto([&] {
                if (Oggetto == DBGrid1)
                    DBGrid1DblClick();
                else
                    m_regole.SelezionaRiga2();
            });
            return true;
        }
    }
    return QWidget::eventFilter(Oggetto, Evento);
}

} // namespace korvaf
