/*
 * Lets the user set where and how PDF files are saved, with controls that depend on the
 * TipoSalvaPDF given to the constructor. Inizializza must be called with the TTabXForm before the
 * base path can be searched or looked up; it also loads the stored values. The base path is held
 * as an ID, and each change of that ID empties the path shown and starts a timer, which then reads
 * the path from PERCORSIBASE. The partial path is chosen below that base, so it needs the lookup
 * to have succeeded. For saving, Valori gathers the screen once for the check and once for the
 * list of settings.
 */
#include "settings/TFrameSalvaPDF.h"

#include "context/callcontext/TTabXForm.h"
#include "context/exports/ApritoriFinestre.h"
#include "context/utilities/Istruzione.h"
#include "platform/firebird/TIBSQL.h"
#include "platform/ui/ErrorPolicy.h"
#include "platform/ui/UiService.h"
#include "platform/ui/LimiteDigitazione.h"
#include "settings/PercorsoParziale.h"
#include "settings/RichiesteRicerca.h"
#include "settings/TSelDirForm.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

#include <climits>

namespace korvaf {

namespace {

void avviso(const QString &Testo)
{
    ui::messageDlg(Testo, ui::MessageKind::Warning, ui::Buttons::Ok);
}

int indiceRadio(QButtonGroup *Gruppo)
{
    // Two cases without a choice differ: a type without this group gives 0, a group with no button
    // checked gives -1.
    return Gruppo ? Gruppo->checkedId() : 0;
}

// As a radio group takes an item index: out of range is the nearest end,
// -1 no item.
void impostaRadio(QButtonGroup *Gruppo, int Indice)
{
    if (!Gruppo)
        return;
    const int n = Gruppo->buttons().size();
    // With two buttons 5 becomes 1 and -7 becomes -1. An empty group gives -1 as well, so the
    // bounds passed to clamp stay in order.
    Indice = std::clamp(Indice, -1, n - 1);
    if (Indice < 0) {
        // An exclusive group refuses to uncheck its checked button, so exclusivity is lifted while
        // all are cleared and restored afterwards.
        Gruppo->setExclusive(false);
        for (QAbstractButton *b : Gruppo->buttons())
            b->setChecked(false);
        Gruppo->setExclusive(true);
    } else {
        // Looks up by id, which equals the position because gruppoRadio numbers the buttons from
        // 0.
        Gruppo->button(Indice)->setChecked(true);
    }
}

} // namespace

TFrameSalvaPDF::TFrameSalvaPDF(const TipoSalvaPDF &Tipo, QWidget *parent)
    : QWidget(parent), m_tipo(Tipo)
{
    // Drops the first letter of the class name and adds a suffix: TFrameX would give FrameX1_1.
    setObjectName(Tipo.Classe.mid(1) + QStringLiteral("1_1"));
    auto *layout = new QVBoxLayout(this);
    // The enabling box and SpinOffset, further down, exist under this same condition;
    // CheckAbilitaGenPDFClick relies on having both or neither.
    if (!Tipo.OnLine) {
        CheckAbilitaGenPDF =
            new QCheckBox(QStringLiteral("Abilita generazione PDF contestuale alla stampa"));
        CheckAbilitaGenPDF->setObjectName(QStringLiteral("CheckAbilitaGenPDF"));
        layout->addWidget(CheckAbilitaGenPDF);
        // The clicked signal comes from the user only, not from setChecked, so code that sets the
        // box must call CheckAbilitaGenPDFClick itself.
        connect(CheckAbilitaGenPDF, &QCheckBox::clicked, this,
                [this] { ui::Protetto([this] { CheckAbilitaGenPDFClick(); }); });
    }
    if (Tipo.Extras == TipoSalvaPDF::DDT) {
        CheckAbilitaGenCSV =
            new QCheckBox(QStringLiteral("Abilita generazione csv contestuale alla stampa"));
        CheckAbilitaGenCSV->setObjectName(QStringLiteral("CheckAbilitaGenCSV"));
        layout->addWidget(CheckAbilitaGenCSV);
    }

    auto *griglia = new QGridLayout;
    layout->addLayout(griglia);
    ButtonPercorsoBase = new QPushButton(QStringLiteral("Percorso &base"));
    ButtonPercorsoBase->setObjectName(QStringLiteral("ButtonPercorsoBase"));
    EditIDPercorso = new QLineEdit;
    EditIDPercorso->setObjectName(QStringLiteral("EditIDPercorso"));
    EditIDPercorso->setReadOnly(true);
    EditIDPercorso->setFixedWidth(60);
    StaticPercorso = new QLineEdit;
    StaticPercorso->setObjectName(QStringLiteral("StaticPercorso"));
    StaticPercorso->setReadOnly(true);
    auto *rigaBase = new QHBoxLayout;
    rigaBase->addWidget(EditIDPercorso);
    if (Tipo.OnLine) {
        // The base path is optional here: it can be taken away again.
        ButtonCancellaPercorsoBase = new QPushButton(QStringLiteral("X"));
        ButtonCancellaPercorsoBase->setObjectName(QStringLiteral("ButtonCancellaPercorsoBase"));
        ButtonCancellaPercorsoBase->setToolTip(QStringLiteral("Nessun percorso base"));
        ButtonCancellaPercorsoBase->setFixedWidth(24);
        rigaBase->addWidget(ButtonCancellaPercorsoBase);
        // Clearing the ID emits textChanged, so the path shown is emptied through
        // EditIDPercorsoChange and needs no second connection.
        connect(ButtonCancellaPercorsoBase, &QPushButton::clicked, EditIDPercorso,
                &QLineEdit::clear);
    }
    rigaBase->addWidget(StaticPercorso, 1);
    griglia->addWidget(ButtonPercorsoBase, 0, 0);
    griglia->addLayout(rigaBase, 0, 1);
    ButtonPercorsoParziale = new QPushButton(QStringLiteral("&Percorso parz."));
    ButtonPercorsoParziale->setObjectName(QStringLiteral("ButtonPercorsoParziale"));
    EditPercorsoParziale = new QLineEdit;
    EditPercorsoParziale->setObjectName(QStringLiteral("EditPercorsoParziale"));
    LimitaDigitazione(*EditPercorsoParziale, 200);
    griglia->addWidget(ButtonPercorsoParziale, 1, 0);
    griglia->addWidget(EditPercorsoParziale, 1, 1);
    if (!Tipo.OnLine) {
        auto *etichetta = new QLabel(QStringLiteral(
            "Offset giorni entro cui è ammessa la sovrascrittura PDF (riferito a data documento):"));
        etichetta->setObjectName(QStringLiteral("LabelOffset"));
        SpinOffset = new QSpinBox;
        SpinOffset->setObjectName(QStringLiteral("SpinOffset"));
        // The default range of a QSpinBox is 0 to 99 and would silently cut a stored offset such
        // as 365 or -1.
        SpinOffset->setRange(INT_MIN, INT_MAX);
        SpinOffset->setFixedWidth(90);
        griglia->addWidget(etichetta, 2, 0, 1, 2);
        griglia->addWidget(SpinOffset, 3, 0);
    }
    griglia->setColumnStretch(1, 1);

    // The two types with extras share RadioRegolaNome, so loading and reading treat the name rule
    // alike; other types leave the radio groups out.
    if (Tipo.Extras == TipoSalvaPDF::DDT) {
        layout->addWidget(gruppoRadio(QStringLiteral("RadioTipoOrganizzazione"),
                                      QStringLiteral("Tipo organizzazione file:"),
                                      {QStringLiteral("Per CODICE PERSONA"),
                                       QStringLiteral("Per ANNO MESE GIORNO")},
                                      RadioTipoOrganizzazione, 2));
        layout->addWidget(gruppoRadio(QStringLiteral("RadioRegolaNomePDFDDT"),
                                      QStringLiteral("Regola nome pdf DDT:"),
                                      {QStringLiteral("'DDT' + anno doc + numero doc"),
                                       QStringLiteral("'DDT' + anno doc + numero doc + ragsoc")},
                                      RadioRegolaNome, 1));
    } else if (Tipo.Extras == TipoSalvaPDF::Fatture) {
        layout->addWidget(
            gruppoRadio(QStringLiteral("RadioRegolaNomePDFFT"), QStringLiteral("Regola nome pdf FT:"),
                        {QStringLiteral("'fattura' + anno doc + numero doc"),
                         QStringLiteral("'fattura' + anno doc + numero doc + ragsoc")},
                        RadioRegolaNome, 1));
    }
    layout->addStretch();

    TimerPercorso = new QTimer(this);
    TimerPercorso->setObjectName(QStringLiteral("TimerPercorso"));
    // The timer waits for the ID to be still for 400 ms, so a quick series of changes costs one
    // query.
    TimerPercorso->setInterval(400);
    connect(TimerPercorso, &QTimer::timeout, this,
            [this] { ui::Protetto([this] { TimerPercorsoTimer(); }); });
    connect(EditIDPercorso, &QLineEdit::textChanged, this, [this] { EditIDPercorsoChange(); });
    connect(ButtonPercorsoBase, &QPushButton::clicked, this,
            [this] { ui::Protetto([this] { ButtonPercorsoBaseClick(); }); });
    connect(ButtonPercorsoParziale, &QPushButton::clicked, this,
            [this] { ui::Protetto([this] { ButtonPercorsoParzialeClick(); }); });
    // Brings the controls in line with the still unticked box. It has to come last, because it
    // touches fields and buttons created all along the constructor.
    if (CheckAbilitaGenPDF)
        CheckAbilitaGenPDFClick();
}

// Gives back a box that the caller must put in a layout to get a parent, and fills the member
// passed as Gruppo. The button group is a child of the box and is destroyed with it.
QGroupBox *TFrameSalvaPDF::gruppoRadio(const QString &Nome, const QString &Titolo,
                                       const QStringList &Voci, QButtonGroup *&Gruppo,
                                       int Colonne)
{
    auto *box = new QGroupBox(Titolo);
    box->setObjectName(Nome);
    auto *griglia = new QGridLayout(box);
    Gruppo = new QButtonGroup(box);
    Gruppo->setObjectName(Nome);
    for (int i = 0; i < Voci.size(); ++i) {
        auto *r = new QRadioButton(Voci.at(i));
        r->setObjectName(Nome + QString::number(i));
        Gruppo->addButton(r, i);
        // Fills row by row: for two entries, 2 columns give (0,0) and (0,1), side by side, while 1
        // column gives (0,0) and (1,0), one above the other.
        griglia->addWidget(r, i / Colonne, i % Colonne);
    }
    return box;
}

void TFrameSalvaPDF::Inizializza(TTabXForm &TabX)
{
    // Only the address is kept, and later lookups and searches use it, so TabX must outlive its
    // use by this frame.
    m_tabX = &TabX;
    const ValoriSalvaPDF v = LeggiValoriSalvaPDF(
        m_tipo, [&TabX](const QString &chiave) { return TabX.ValoreTabX(chiave, false); });
    if (CheckAbilitaGenPDF) {
        // The box and its effects come before the other values: when it is off,
        // CheckAbilitaGenPDFClick empties the fields, and run later it would wipe what was just
        // loaded.
        CheckAbilitaGenPDF->setChecked(v.AbilitaGenPDF);
        CheckAbilitaGenPDFClick();
    }
    if (CheckAbilitaGenCSV)
        CheckAbilitaGenCSV->setChecked(v.AbilitaGenCSV);
    // A changed ID starts the timer, so the path itself appears only after the lookup, not on
    // return from here.
    EditIDPercorso->setText(v.IDPercorso);
    EditPercorsoParziale->setText(v.PercorsoParziale);
    if (SpinOffset)
        SpinOffset->setValue(v.Offset.toInt());
    impostaRadio(RadioTipoOrganizzazione, v.Organizzazione);
    impostaRadio(RadioRegolaNome, v.RegolaNome);
}

ValoriSalvaPDF TFrameSalvaPDF::Valori() const
{
    ValoriSalvaPDF v;
    v.AbilitaGenPDF = CheckAbilitaGenPDF && CheckAbilitaGenPDF->isChecked();
    v.IDPercorso = EditIDPercorso->text();
    // Still empty while the lookup of a new ID is pending, or when the ID names no row.
    v.PercorsoBase = StaticPercorso->text();
    v.PercorsoParziale = EditPercorsoParziale->text();
    v.Offset = SpinOffset ? SpinOffset->text() : QString();
    v.AbilitaGenCSV = CheckAbilitaGenCSV && CheckAbilitaGenCSV->isChecked();
    v.Organizzazione = indiceRadio(RadioTipoOrganizzazione);
    v.RegolaNome = indiceRadio(RadioRegolaNome);
    return v;
}

QString TFrameSalvaPDF::ControlliSalvaParametri() const
{
    // Judges what is on screen now and only returns the answer; showing it is up to the caller.
    return ControlloSalvaPDF(m_tipo, Valori());
}

void TFrameSalvaPDF::SalvaParametri(QList<ValoreImpostazione> &Scrittura) const
{
    // Appends to the list without emptying it, so the caller can collect other settings in the
    // same one. The check is not repeated here; ControlliSalvaParametri has to be called
    // separately beforehand.
    for (const auto &[nome, valore] : ChiaviSalvaPDF(m_tipo, Valori()))
        Scrittura << ValoreImpostazione{nome, valore, ColonnaTabX::Testo, QString()};
}

void TFrameSalvaPDF::CheckAbilitaGenPDFClick()
{
    const bool acceso = CheckAbilitaGenPDF->isChecked();
    // Switching off discards the entries, and switching on again does not bring them back.
    // Emptying the ID also empties the base path shown.
    if (!acceso) {
        EditIDPercorso->clear();
        EditPercorsoParziale->clear();
        SpinOffset->setValue(0);
    }
    ButtonPercorsoBase->setEnabled(acceso);
    ButtonPercorsoParziale->setEnabled(acceso);
    EditPercorsoParziale->setEnabled(acceso);
    SpinOffset->setEnabled(acceso);
}

void TFrameSalvaPDF::AbilitaControlli(bool Abilita)
{
    // Both conditions must hold: with Abilita true and the box unticked the controls stay off. A
    // type without the box follows Abilita alone.
    const bool acceso = Abilita && (!CheckAbilitaGenPDF || CheckAbilitaGenPDF->isChecked());
    ButtonPercorsoBase->setEnabled(acceso);
    EditPercorsoParziale->setEnabled(acceso);
}

void TFrameSalvaPDF::EditIDPercorsoChange()
{
    // Emptied at once, so the path of the previous ID is never shown, or returned by Valori, next
    // to the new one.
    StaticPercorso->clear();
    TimerPercorso->stop();
    TimerPercorso->start();
}

void TFrameSalvaPDF::TimerPercorsoTimer()
{
    // Stopped first, which makes the repeating timer fire once per change; a query that raises is
    // therefore not tried again every 400 ms.
    TimerPercorso->stop();
    const QString id = EditIDPercorso->text();
    if (id.isEmpty() || !m_tabX)
        return;
    // The ID is a number: any other text names no row.
    bool numero = false;
    // Spaces around the number are accepted, so " 12 " gives 12, while "12a" or a number too large
    // for int is refused.
    const int valore = id.trimmed().toInt(&numero);
    if (!numero)
        return;
    TIBSQL sql;
    // Runs on the database and transaction of the TTabXForm given to Inizializza.
    preparaIstruzione(sql, *m_tabX->IBDatabase1, *m_tabX->IBTransaction1,
                      {QStringLiteral("SELECT PERCORSO"), QStringLiteral("FROM PERCORSIBASE"),
                       QStringLiteral("WHERE ID=:ID")});
    sql.ParamByName(QStringLiteral("ID")).SetAsInteger(valore);
    sql.ExecQuery();
    // With no such row the path stays empty, which ButtonPercorsoParzialeClick then reports as an
    // invalid base path.
    if (!sql.Eof())
        StaticPercorso->setText(sql.Fields(0).AsString());
}

void TFrameSalvaPDF::ButtonPercorsoBaseClick()
{
    const auto &ricerca = apritoriFinestre().ApriDEZRicercheForm;
    // Without a registered search window, or before Inizializza, the click does nothing.
    if (!ricerca || !m_tabX)
        return;
    QString scelto;
    try {
        // The present ID goes along with the request. Choosing the same ID again changes no text,
        // so no new lookup starts.
        scelto = ricerca(m_tabX->GetNumUser(), 0, RichiestaPercorsoBase(EditIDPercorso->text()));
    } catch (const std::exception &) {
        // Whatever standard exception the search raises, the user sees this one message and the ID
        // is kept; ui::Protetto around the click gets only other kinds.
        ui::messageDlg(QStringLiteral("Errore nell'accesso alla DLL KorvaF"),
                       ui::MessageKind::Error, ui::Buttons::Ok);
        return;
    }
    // Leaving the search without a choice keeps the base path.
    if (!scelto.isEmpty())
        EditIDPercorso->setText(scelto);
}

void TFrameSalvaPDF::ButtonPercorsoParzialeClick()
{
    if (EditIDPercorso->text().isEmpty()) {
        avviso(QStringLiteral("E' necessario specificare prima un percorso base"));
        return;
    }
    const QString base = StaticPercorso->text();
    // An ID is there but has no path: either it names no row or its lookup has not run yet.
    if (base.isEmpty()) {
        avviso(QStringLiteral("E' necessario specificare prima un percorso base valido"));
        return;
    }
    EditPercorsoParziale->setFocus(Qt::OtherFocusReason);
    TSelDirForm selettore(this, base);
    // Decides whether the picker may close: true lets it, false keeps it open for another choice.
    // The base is captured by value, so the check uses the same folder the picker was opened with.
    selettore.AllaChiusura = [base](TSelDirForm &s) {
        // Cancelling is accepted without checking the folder.
        if (s.result() != QDialog::Accepted)
            return true;
        const QString rifiuto = RifiutoCartellaScelta(base, s.PercorsoScelto());
        if (rifiuto.isEmpty())
            return true;
        // The refusal text doubles as the verdict: empty means the folder is acceptable, otherwise
        // it is shown and the picker stays open.
        avviso(rifiuto);
        s.SettaSuPercorsoIni();
        return false;
    };
    // Reached with Accepted only after the closing check passed, so the chosen folder already
    // suits the base when the partial path is worked out from the two.
    if (ui::current().runModal(selettore) == QDialog::Accepted)
        EditPercorsoParziale->setText(PercorsoParzialeDi(base, selettore.PercorsoScelto()));
}

} // namespace korvaf
