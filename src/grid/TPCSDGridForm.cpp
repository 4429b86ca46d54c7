/*
 * Shows the stored settings of a grid's columns in a table and lets the user change caption,
 * colour and visibility. CaricaGriglia reads the rows from m_archivio into m_righe and mostraRighe
 * draws them. Edits go into m_righe and set m_modificata, and only chiudi writes them back. Row r
 * of the table is element r of m_righe, so the table must not be sorted or reordered on its own.
 */
#include "grid/TPCSDGridForm.h"

#include "grid/ColoriWindows.h"
#include "platform/ui/ErrorPolicy.h"
#include "platform/ui/UiService.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace korvaf {

TPCSDGridForm::TPCSDGridForm(QWidget *owner, TIBDatabase &database, const ChiaveAspetto &chiave)
    : QWidget(owner, Qt::Window), m_archivio(database, chiave)
{
    setObjectName(QStringLiteral("PCSDGridForm"));
    m_tabella = new QTableWidget(this);
    m_tabella->setObjectName(QStringLiteral("DBGrid1"));
    m_tabella->setColumnCount(5);
    m_tabella->setHorizontalHeaderLabels({QStringLiteral("NomeCampo"),
                                          QStringLiteral("NomeColonna"),
                                          QStringLiteral("ColoreColonna"),
                                          QStringLiteral("Visibile"),
                                          QStringLiteral("Posizione")});
    m_tabella->setColumnHidden(ColPosizione, true);
    m_tabella->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tabella->setSelectionMode(QAbstractItemView::SingleSelection);
    // The row numbers are shown whole: the header is as wide as they need.
    m_tabella->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    connect(m_tabella, &QTableWidget::cellChanged, this,
            [this](int r, int c) { ui::Protetto([&] { cellaCambiata(r, c); }); });

    struct Pulsante
    {
        const char *nome;
        const char *titolo;
        std::function<void()> azione;
    };
    const Pulsante pulsanti[] = {
        {"ButtonCambiaColore", "Cambia Colore", [this] { cambiaColore(); }},
        {"ButtonColoreDefault", "Colore Default", [this] { coloreDefault(); }},
        {"ButtonAspettoBase", "Aspetto Base", [this] { if (OnAspettoBase) OnAspettoBase(); }},
        {"ButtonAcqAspettoDa", "Acq. aspetto da", [this] { if (OnAcqAspettoDa) OnAcqAspettoDa(); }},
        {"ButtonChiudi", "Ch&iudi", [this] { chiudi(); }},
    };
    auto *riga = new QHBoxLayout;
    for (const Pulsante &p : pulsanti) {
        auto *b = new QPushButton(QString::fromUtf8(p.titolo), this);
        b->setObjectName(QString::fromLatin1(p.nome));
        // The button keeps its own copy of the action: p refers to an array local to the
        // constructor, gone by the time of a click.
        const auto azione = p.azione;
        connect(b, &QPushButton::clicked, this, [azione] { ui::Protetto(azione); });
        riga->addWidget(b);
    }
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_tabella);
    layout->addLayout(riga);
    resize(560, 380);
    // The result stays 0 until chiudi sets it to 1.
    ui::setModalResult(*this, 0);
    CaricaGriglia();
}

void TPCSDGridForm::CaricaGriglia()
{
    m_righe = m_archivio.Leggi();
    m_modificata = false;
    mostraRighe();
}

// Empties the form's copy and the changed mark, so a later chiudi writes nothing; the archive
// itself is not touched.
void TPCSDGridForm::ScartaModifiche()
{
    m_righe.clear();
    m_modificata = false;
    mostraRighe();
}

void TPCSDGridForm::mostraRighe()
{
    // Filling the table emits cellChanged for the cells; this flag makes cellaCambiata ignore
    // them, so that drawing the rows does not count as a user's change.
    m_mostrando = true;
    m_tabella->setRowCount(int(m_righe.size()));
    for (int r = 0; r < m_righe.size(); ++r) {
        const RigaPersonalizzazione &riga = m_righe[r];
        auto *nome = new QTableWidgetItem(riga.NomeCampo);
        nome->setFlags(nome->flags() & ~Qt::ItemIsEditable);
        m_tabella->setItem(r, ColNomeCampo, nome);
        m_tabella->setItem(r, ColNomeColonna, new QTableWidgetItem(riga.NomeColonna));
        // The colour is shown as a swatch: the window colour when none.
        auto *colore = new QTableWidgetItem;
        colore->setFlags(colore->flags() & ~Qt::ItemIsEditable);
        colore->setBackground(ColoreDaTColor(riga.Colore == 0 ? clWindow : riga.Colore));
        // The real value is kept beside the swatch, where 0 still means no colour of its own.
        colore->setData(Qt::UserRole, riga.Colore);
        m_tabella->setItem(r, ColColoreColonna, colore);
        auto *visibile = new QTableWidgetItem;
        visibile->setFlags((visibile->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsEditable);
        visibile->setCheckState(riga.Visibile ? Qt::Checked : Qt::Unchecked);
        m_tabella->setItem(r, ColVisibile, visibile);
        m_tabella->setItem(r, ColPosizione, new QTableWidgetItem(QString::number(riga.Posizione)));
    }
    adattaColonne();
    m_mostrando = false;
}

void TPCSDGridForm::adattaColonne()
{
    m_tabella->resizeColumnToContents(ColNomeCampo);
    m_tabella->resizeColumnToContents(ColNomeColonna);
}

void TPCSDGridForm::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        adattaColonne();
}

// Takes over edits made directly in the table, which are the caption and the visibility check.
// Colours change through cambiaColore and coloreDefault, so other columns return without setting
// the changed mark.
void TPCSDGridForm::cellaCambiata(int r, int c)
{
    if (m_mostrando || r < 0 || r >= m_righe.size())
        return;
    RigaPersonalizzazione &riga = m_righe[r];
    if (c == ColNomeColonna)
        riga.NomeColonna = m_tabella->item(r, c)->text();
    else if (c == ColVisibile)
        riga.Visibile = m_tabella->item(r, c)->checkState() == Qt::Checked;
    else
        return;
    m_modificata = true;
}

// Asks for a colour, starting from the current one, and leaves everything as it was if the user
// cancels. Red 255, green 128 and blue 0 are stored as 255 + 128 * 256 = 0x000080FF.
void TPCSDGridForm::cambiaColore()
{
    const int r = m_tabella->currentRow();
    if (r < 0 || r >= m_righe.size())
        return;
    const quint32 attuale = m_righe[r].Colore;
    const std::optional<QColor> scelto =
        ui::current().chooseColor(ColoreDaTColor(attuale == 0 ? clWindow : attuale), QString());
    if (!scelto)
        return;
    // Stored as the settings tables keep every colour: 0x00BBGGRR.
    m_righe[r].Colore = quint32(scelto->red()) | quint32(scelto->green()) << 8
        | quint32(scelto->blue()) << 16;
    m_modificata = true;
    mostraRighe();
    // mostraRighe has replaced all the cells, so the current cell is set again and the next
    // command acts on the same row.
    m_tabella->setCurrentCell(r, ColColoreColonna);
}

void TPCSDGridForm::coloreDefault()
{
    const int r = m_tabella->currentRow();
    if (r < 0 || r >= m_righe.size())
        return;
    m_righe[r].Colore = 0;
    m_modificata = true;
    mostraRighe();
    m_tabella->setCurrentCell(r, ColColoreColonna);
}

// Writes only if something changed. The mark is cleared after Scrivi, so if that throws, the form
// stays open with its edits and still counts them as unsaved.
void TPCSDGridForm::chiudi()
{
    if (m_modificata) {
        m_archivio.Scrivi(m_righe);
        m_modificata = false;
    }
    ui::setModalResult(*this, 1);
    close();
}

} // namespace korvaf
