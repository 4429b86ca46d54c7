/*
 * Builds the browse page and the insert/edit page of the program paths window and carries one row
 * between them and their callers. Both pages use the same grid of rows, 28 apart, with a button on
 * the left and its field on the right. On the insert/edit page the fields of the key sit in one
 * panel, which an insert enables and an edit disables as a whole. One of the two Setta methods has
 * to run before the user sees the page; Dati then reads the fields back, with no check of its own.
 */
#include "settings/TFramePercorsiProgrammiEdit.h"

#include "platform/ui/ErrorPolicy.h"
#include "platform/ui/UiService.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace korvaf {

namespace {

// Only a hint for the user: the pages do not treat -1 differently from another number.
const QString kGenerica = QStringLiteral("(-1: Impostazione generica per tutti gli utenti)");

QLineEdit *casella(QWidget *w, const char *nome, int y, int larghezza = 450)
{
    // Buttons start at 8 and are 112 wide, ending at 120, so the fields begin 4 further on.
    return casellaPagina(w, nome, 124, y, larghezza);
}

QPushButton *pulsante(QWidget *w, const char *nome, const QString &testo, int x, int y)
{
    return pulsantePagina(w, nome, testo, x, y, 112);
}

void nota(QWidget *w, int x, int y)
{
    auto *l = new QLabel(kGenerica, w);
    l->setGeometry(x, y, 320, 24);
}

} // namespace

TFramePercorsiProgrammiEdit1::TFramePercorsiProgrammiEdit1(QWidget *parent)
    : TPaginaConsultazione(parent, QStringLiteral("PercorsiProgrammiEdit1Frame"))
{
    // The order of the entries sets the rows: y goes 8, 36, 64, 92, 120, and the boxes below
    // repeat those numbers, so a change here must be made there too.
    const struct { const char *pulsante; const char *testo; } etichette[] = {
        {"ButtonIDUtente", "ID Utente"}, {"ButtonProgramma", "Programma"},
        {"ButtonNomeContenuto", "Nome contenuto"}, {"ButtonPercorsoProgramma", "Percorso progr."},
        {"ButtonPercorsoContenuto", "Percorso cont."}};
    int y = 8;
    for (const auto &e : etichette) {
        auto *b = pulsante(this, e.pulsante, QString::fromUtf8(e.testo), 8, y);
        // On this page the buttons serve as labels, so Tab passes over them.
        b->setFocusPolicy(Qt::NoFocus);
        y += 28;
    }
    DBEditIDUtente = casella(this, "DBEditIDUtente", 8, 80);
    nota(this, 214, 8);
    DBEditProgramma = casella(this, "DBEditProgramma", 36, 200);
    DBEditNomeContenuto = casella(this, "DBEditNomeContenuto", 64, 300);
    DBEditPercorsoProgramma = casella(this, "DBEditPercorsoProgramma", 92);
    DBEditPercorsoContenuto = casella(this, "DBEditPercorsoContenuto", 120);
    // Must come after the boxes are created, since findChildren sees only what exists at that
    // moment.
    for (QLineEdit *e : findChildren<QLineEdit *>())
        e->setReadOnly(true);
    CreaComandi(QStringLiteral("&Chiudi"));
}

void TFramePercorsiProgrammiEdit1::Mostra(TDataSet *Righe)
{
    DBEditIDUtente->setText(testoCampo(Righe, "IDUTENTE"));
    DBEditProgramma->setText(testoCampo(Righe, "PROGRAMMA"));
    DBEditNomeContenuto->setText(testoCampo(Righe, "NOMECONTENUTO"));
    DBEditPercorsoProgramma->setText(testoCampo(Righe, "PERCORSOPROGRAMMA"));
    DBEditPercorsoContenuto->setText(testoCampo(Righe, "PERCORSOCONTENUTO"));
}

TFramePercorsiProgrammiEdit2::TFramePercorsiProgrammiEdit2(QWidget *parent)
    : TPaginaInserimento(parent, QStringLiteral("PercorsiProgrammiEdit2Frame"))
{
    // Parent of the whole key, so a single setEnabled locks or opens it, buttons included. It
    // starts at 0,0, which keeps its children on page coordinates, and ends at 92, where the first
    // path row begins.
    PanelChiave = new QWidget(this);
    PanelChiave->setObjectName(QStringLiteral("PanelChiave"));
    PanelChiave->setGeometry(0, 0, 590, 92);
    ButtonIDUtente = pulsante(PanelChiave, "ButtonIDUtente", QStringLiteral("ID Utente"), 8, 8);
    EditIDUtente = casella(PanelChiave, "EditIDUtente", 8, 80);
    nota(PanelChiave, 214, 8);
    auto *bp = pulsante(PanelChiave, "ButtonProgramma", QStringLiteral("Programma"), 8, 36);
    ComboProgramma = new QComboBox(PanelChiave);
    ComboProgramma->setObjectName(QStringLiteral("ComboProgramma"));
    ComboProgramma->setGeometry(124, 36, 200, 24);
    // This combo is not editable, so the program can only be one of the listed ones.
    ComboProgramma->addItems(ArchivioPercorsiProgrammi::Programmi());
    auto *bn = pulsante(PanelChiave, "ButtonNomeContenuto", QStringLiteral("Nome contenuto"), 8, 64);
    ComboNomeContenuto = new QComboBox(PanelChiave);
    ComboNomeContenuto->setObjectName(QStringLiteral("ComboNomeContenuto"));
    ComboNomeContenuto->setGeometry(124, 64, 300, 24);
    // The listed names are suggestions here; another name can be typed.
    ComboNomeContenuto->setEditable(true);
    ComboNomeContenuto->addItems(ArchivioPercorsiProgrammi::NomiContenuto());
    ButtonPercorsoProgramma =
        pulsante(this, "ButtonPercorsoProgramma", QStringLiteral("Percorso progr."), 8, 92);
    EditPercorsoProgramma = casella(this, "EditPercorsoProgramma", 92);
    ButtonPercorsoContenuto =
        pulsante(this, "ButtonPercorsoContenuto", QStringLiteral("Percorso cont."), 8, 120);
    EditPercorsoContenuto = casella(this, "EditPercorsoContenuto", 120);
    CreaComandi();

    connect(ButtonIDUtente, &QPushButton::clicked, this, [this] { EditIDUtente->setFocus(); });
    connect(bp, &QPushButton::clicked, this, [this] { ComboProgramma->setFocus(); });
    connect(bn, &QPushButton::clicked, this, [this] { ComboNomeContenuto->setFocus(); });
    connect(ButtonPercorsoProgramma, &QPushButton::clicked, this,
            [this] { ui::Protetto([this] { ButtonPercorsoProgrammaClick(); }); });
    connect(ButtonPercorsoContenuto, &QPushButton::clicked, this,
            [this] { ui::Protetto([this] { ButtonPercorsoContenutoClick(); }); });
}

void TFramePercorsiProgrammiEdit2::SettaPerInserimento(int NumeroUtente)
{
    for (QLineEdit *e : {EditIDUtente, EditPercorsoProgramma, EditPercorsoContenuto})
        e->clear();
    // With no item selected currentText is empty, so Dati returns an empty program until the user
    // picks one.
    ComboProgramma->setCurrentIndex(-1);
    ComboNomeContenuto->setCurrentIndex(-1);
    // An editable combo can hold text that matches no item, so the text is emptied explicitly and
    // a name typed earlier cannot carry over.
    ComboNomeContenuto->setEditText(QString());
    // An earlier edit may have left the panel disabled.
    PanelChiave->setEnabled(true);
    EditIDUtente->setText(QString::number(NumeroUtente));
}

void TFramePercorsiProgrammiEdit2::SettaPerEditazione(const DatiPercorsoProgramma &Riga)
{
    // Disabling stops the user only; the setters below still fill the key so that it can be read.
    PanelChiave->setEnabled(false);
    EditIDUtente->setText(Riga.IDUtente);
    // findText compares the whole text, case included; for a program outside the list it returns
    // -1, which selects nothing.
    ComboProgramma->setCurrentIndex(ComboProgramma->findText(Riga.Programma));
    // Set as text and not by index, so a name missing from the list is shown as well.
    ComboNomeContenuto->setEditText(Riga.NomeContenuto);
    EditPercorsoProgramma->setText(Riga.PercorsoProgramma);
    EditPercorsoContenuto->setText(Riga.PercorsoContenuto);
}

DatiPercorsoProgramma TFramePercorsiProgrammiEdit2::Dati() const
{
    DatiPercorsoProgramma d;
    // The user's number stays text, exactly as typed; fields of the disabled key panel are read
    // just like the others.
    d.IDUtente = EditIDUtente->text();
    d.Programma = ComboProgramma->currentText();
    d.NomeContenuto = ComboNomeContenuto->currentText();
    d.PercorsoProgramma = EditPercorsoProgramma->text();
    d.PercorsoContenuto = EditPercorsoContenuto->text();
    return d;
}

void TFramePercorsiProgrammiEdit2::ButtonPercorsoProgrammaClick()
{
    ui::FileRequest richiesta;
    // The program is picked in Open mode, the content file further down in Save mode.
    richiesta.mode = ui::FileRequest::Mode::Open;
    richiesta.caption = QStringLiteral("Percorso programma");
    const QString scelto = ui::current().chooseFile(richiesta);
    // An empty answer means no file was chosen: box and focus stay as they are.
    if (scelto.isEmpty())
        return;
    EditPercorsoProgramma->setText(scelto);
    EditPercorsoProgramma->setFocus();
}

void TFramePercorsiProgrammiEdit2::ButtonPercorsoContenutoClick()
{
    ui::FileRequest richiesta;
    // Save mode suits a path whose file may not exist yet; only the path is taken, nothing is
    // written.
    richiesta.mode = ui::FileRequest::Mode::Save;
    richiesta.caption = QStringLiteral("Percorso contenuto");
    const QString scelto = ui::current().chooseFile(richiesta);
    if (scelto.isEmpty())
        return;
    EditPercorsoContenuto->setText(scelto);
    EditPercorsoContenuto->setFocus();
}

} // namespace korvaf
