/*
 * Builds the dialog that takes the values of a new record or of one being edited, with one row of
 * controls for each row that RigheNuovoForm returns. Controls are tied together by object name:
 * for a field COD the caption is BCOD, the input IBCOD, the decode box DIBCOD, and the handlers
 * get from one to another by adding or cutting a prefix, so a prefix must change in both places.
 * Reading the columns, drawing a generator number and decoding share the transaction in m_origine,
 * which is started when found inactive and is neither committed nor rolled back here.
 */
#include "tableforms/TCSDNuovoForm.h"
#include "tableforms/SolaLettura.h"

#include "tableforms/CampiTabella.h"
#include "tableforms/ControlloPerNome.h"
#include "tableforms/RigheNuovoForm.h"

#include "context/exports/ApritoriFinestre.h"
#include "platform/firebird/Generators.h"
#include "platform/firebird/RifiutoIstruzione.h"
#include "platform/firebird/TIBDatabase.h"
#include "platform/firebird/TIBSQL.h"
#include "platform/firebird/TIBTransaction.h"
#include "platform/ui/ErrorPolicy.h"
#include "platform/ui/LimiteDigitazione.h"
#include "platform/ui/UiService.h"

#include <QComboBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace korvaf {

namespace {

QPushButton *bottone(QWidget *padre, const QString &nome, const QString &testo, int x, int y,
                     int larghezza)
{
    auto *b = new QPushButton(testo, padre);
    b->setObjectName(nome);
    b->setGeometry(x, y, larghezza, 25);
    // Focus by click only keeps these buttons out of the Tab order, so Tab runs from input to
    // input.
    b->setFocusPolicy(Qt::ClickFocus);
    return b;
}

} // namespace

// The caller owns the dialog although Owner is also its Qt parent: the pointer must be released
// while Owner is still alive, or the dialog would be deleted twice.
std::unique_ptr<TCSDNuovoForm> TCSDNuovoForm::CreateNuovo(QWidget *Owner,
                                                          const OrigineNuovoForm &Origine)
{
    return std::unique_ptr<TCSDNuovoForm>(new TCSDNuovoForm(Owner, Origine, Modo::Nuovo));
}

std::unique_ptr<TCSDNuovoForm> TCSDNuovoForm::CreateEdita(QWidget *Owner,
                                                          const OrigineNuovoForm &Origine)
{
    return std::unique_ptr<TCSDNuovoForm>(new TCSDNuovoForm(Owner, Origine, Modo::Edita));
}

TCSDNuovoForm::TCSDNuovoForm(QWidget *Owner, const OrigineNuovoForm &Origine, Modo Modalita)
    : QDialog(Owner), m_origine(Origine), m_modo(Modalita)
{
    setObjectName(QStringLiteral("CSDNuovoForm"));
    // Closing must only hide the dialog: the unique_ptr from the factory deletes it, and its
    // inputs can still be read after OK.
    setAttribute(Qt::WA_DeleteOnClose, false);
    resize(568, 479);
    QFont carattere(QStringLiteral("Tahoma"));
    // The size is in pixels because the rows are placed at fixed pixel positions. The font must be
    // set before CreaRighe, which measures the captions with it.
    carattere.setPixelSize(13);
    setFont(carattere);
    const bool nuovo = m_modo == Modo::Nuovo;
    setWindowTitle(nuovo ? QStringLiteral("Nuovo") : QStringLiteral("Edita"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_panelTop = new QLabel(nuovo ? QStringLiteral("Nuovo record") : QStringLiteral("Edita record"));
    m_panelTop->setObjectName(QStringLiteral("PanelTop"));
    m_panelTop->setFixedHeight(41);
    m_panelTop->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_panelTop);

    auto *scorrimento = new QScrollArea;
    scorrimento->setObjectName(QStringLiteral("PanelLav"));
    scorrimento->setFrameShape(QFrame::NoFrame);
    // No sideways scrolling is needed because CreaRighe widens the dialog along with its rows.
    scorrimento->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_lavoro = new QWidget;
    // The scroll area takes ownership of m_lavoro but does not resize it, so the scroll range
    // depends on the size CreaRighe sets at its end.
    scorrimento->setWidget(m_lavoro);
    layout->addWidget(scorrimento, 1);

    auto *basso = new QWidget;
    basso->setObjectName(QStringLiteral("PanelBottom"));
    basso->setFixedHeight(41);
    auto *annulla = new QPushButton(QStringLiteral("Annulla"), basso);
    annulla->setObjectName(QStringLiteral("BitBtnAnnulla"));
    annulla->setGeometry(24, 8, 75, 25);
    auto *ok = new QPushButton(QStringLiteral("OK"), basso);
    ok->setObjectName(QStringLiteral("BitBtnOk"));
    ok->setGeometry(460, 8, 75, 25);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(annulla, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(basso);

    // Comes last because it needs m_lavoro, the mode and the font already in place.
    CreaRighe();
}

// Reads the table's columns, lets RigheNuovoForm merge them with the request into rows, then
// creates the controls at the positions it gives. Without a transaction the column list stays
// empty: no length limits apply and showEvent moves no focus.
void TCSDNuovoForm::CreaRighe()
{
    const RichiestaDEZ &richiesta = *m_origine.Richiesta;
    const QList<CampoDEZ> campiVis = richiesta.CampiVis();
    QStringList catalogo;
    QHash<QString, int> lunghezze;
    if (m_origine.Transazione) {
        if (!m_origine.Transazione->InTransaction())
            m_origine.Transazione->StartTransaction();
        for (const CampoTabella &campo : LeggiCampiTabella(*m_origine.Transazione, m_origine.NomeTabella)) {
            catalogo << campo.Nome;
            // Keyed in upper case, as the lookup below is, so a request may spell a field in
            // another letter case. A field missing here reads as 0, which means no limit.
            lunghezze.insert(campo.Nome.toUpper(), campo.LunghezzaTesto());
        }
    }
    // Empty when there are no columns, where indexing the list directly would fail.
    m_primoCampo = catalogo.value(0);
    const QString generatoreCampo = richiesta.GeneratoreCampo();
    int fondo = 0;
    const QList<RigaNuovoForm> righe = RigheNuovoForm(campiVis, catalogo, richiesta.CampoFile());
    // The captions are 130 pixels wide, or as wide as the longest field
    // name needs in the font at hand: the rest of each row moves right by
    // as much, and the dialog widens with it.
    QPushButton misura;
    // This button is never shown; its size hint counts the button's own margins as well as the
    // text. Having no parent, it must be given the dialog's font explicitly.
    misura.setFont(font());
    int larghezza = 130;
    for (const RigaNuovoForm &riga : righe) {
        misura.setText(riga.Campo);
        larghezza = qMax(larghezza, misura.sizeHint().width());
    }
    // For example, a name needing 170 pixels gives 40 here: inputs start at 190 instead of 150,
    // the small buttons at 475, the work area is 510 wide and the dialog grows from 568 to 608.
    const int oltre = larghezza - 130;
    for (const RigaNuovoForm &riga : righe) {
        const QString &f = riga.Campo;
        QPushButton *didascalia =
            bottone(m_lavoro, QStringLiteral("B") + f, f, 20, riga.Top, larghezza);
        connect(didascalia, &QPushButton::clicked, this, [this, didascalia] { IButtonClick(didascalia); });

        QWidget *input = nullptr;
        if (!riga.Valori.isEmpty()) {
            auto *combo = new QComboBox(m_lavoro);
            combo->setEditable(true);
            combo->addItems(riga.Valori);
            // Adding items to an empty list selects the first one; clearing the text keeps it from
            // passing for a value the user chose.
            combo->setCurrentText(QString());
            combo->setGeometry(150 + oltre, riga.Top + 2, 280, 24);
            input = combo;
        } else {
            auto *edit = new QLineEdit(m_lavoro);
            edit->setGeometry(150 + oltre, riga.Top + (m_modo == Modo::Edita ? 3 : 2), 280, 24);
            input = edit;
        }
        input->setObjectName(QStringLiteral("IB") + f);
        // No more characters are typed into a text column than it holds; a
        // longer text set by a search or a file choice stays whole, and the
        // write refuses it naming the field.
        if (const int massimo = lunghezze.value(f.toUpper()); massimo > 0) {
            if (auto *edit = qobject_cast<QLineEdit *>(input))
                LimitaDigitazione(*edit, massimo);
            else if (auto *combo = qobject_cast<QComboBox *>(input))
                LimitaDigitazione(*combo->lineEdit(), massimo);
        }
        // Only a new record draws a number, so opening an existing one for editing does not
        // advance the generator. The number is taken as the dialog is built, and cancelling does
        // not give it back.
        if (m_modo == Modo::Nuovo && f == generatoreCampo)
            SetTestoControllo(input, OttieniDaGeneratore(richiesta.GeneratoreNome()));

        if (riga.BottoneFile) {
            QPushButton *file = bottone(m_lavoro, QStringLiteral("BC") + f, QStringLiteral("..."), 435 + oltre, riga.Top, 25);
            connect(file, &QPushButton::clicked, this, [this, file] { IButtonCClick(file); });
        }
        if (riga.BottoneRicerca) {
            QPushButton *ricerca = bottone(m_lavoro, QStringLiteral("BRIC") + f, QStringLiteral("..."), 435 + oltre, riga.Top, 25);
            connect(ricerca, &QPushButton::clicked, this, [this, ricerca] { IButtonRicClick(ricerca); });
        }
        // Tracks the lower edge of the last row, moved further down below if a decode line
        // follows. A last row at 100 without one gives 130, and so a work area 135 high.
        fondo = riga.Top + 30;
        if (riga.Decodifica) {
            auto *etichetta = new QLabel(riga.EtichettaDecodifica, m_lavoro);
            etichetta->setObjectName(QStringLiteral("C") + f);
            etichetta->setGeometry(20, riga.TopDecodifica, larghezza, 25);
            etichetta->setAlignment(Qt::AlignCenter);
            auto *decodifica = new QLineEdit(m_lavoro);
            // The name is the input's with D in front, which is how IEditDecod finds this box.
            decodifica->setObjectName(QStringLiteral("DIB") + f);
            decodifica->setGeometry(150 + oltre, riga.TopDecodifica + 3, 280, 24);
            PreparaSolaLettura(*decodifica);
            // The box only displays a result, so Tab and clicks pass it by.
            decodifica->setFocusPolicy(Qt::NoFocus);
            // A drop-down list has no decode hook: its value is chosen
            // from the list.
            if (auto *edit = qobject_cast<QLineEdit *>(input))
                connect(edit, &QLineEdit::textChanged, this, [this, edit] { IEditDecod(edit); });
            fondo = riga.TopDecodifica + 30;
        }
    }
    m_lavoro->resize(470 + oltre, fondo + 5);
    if (oltre > 0)
        resize(width() + oltre, height());
}

// The search starts at m_lavoro, so only controls of the rows can be found. The result can be
// null, as showEvent allows for.
QWidget *TCSDNuovoForm::Input(const QString &Campo) const
{
    return ControlloPerNome(*m_lavoro, QStringLiteral("IB") + Campo);
}

QString TCSDNuovoForm::TestoInput(const QString &Campo) const
{
    return TestoControllo(Input(Campo));
}

void TCSDNuovoForm::SetTestoInput(const QString &Campo, const QString &Testo)
{
    SetTestoControllo(Input(Campo), Testo);
}

// Advances the generator by 1 and returns the new value as text. No generator name, no transaction
// or a database error all give an empty text, so the dialog still opens and the field is left
// blank.
QString TCSDNuovoForm::OttieniDaGeneratore(const QString &NomeGeneratore)
{
    if (NomeGeneratore.isEmpty() || !m_origine.Transazione)
        return {};
    try {
        if (!m_origine.Transazione->InTransaction())
            m_origine.Transazione->StartTransaction();
        return QString::number(GEN_ID(*m_origine.Transazione, NomeGeneratore, 1));
    } catch (...) {
        return {};
    }
}

// Focus goes to the input of the table's first column, which need not be the top row; if that
// column has no input, the focus stays where Qt puts it.
void TCSDNuovoForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_primoCampo.isEmpty())
        if (QWidget *input = Input(m_primoCampo))
            input->setFocus();
}

void TCSDNuovoForm::IButtonClick(QWidget *Sender)
{
    // BCOD becomes IBCOD, so clicking a caption puts the cursor in its input.
    if (QWidget *input = ControlloPerNome(*m_lavoro, QStringLiteral("I") + Sender->objectName()))
        input->setFocus();
}

void TCSDNuovoForm::IButtonCClick(QWidget *Sender)
{
    ui::Protetto([&] {
        // Cuts the two letters of BC to get the field name. A cancelled choice returns an empty
        // text and leaves the input as it was.
        const QString campo = Sender->objectName().mid(2);
        ui::FileRequest richiesta;
        const QString scelto = ui::current().chooseFile(richiesta);
        if (!scelto.isEmpty())
            SetTestoInput(campo, scelto);
    });
}

void TCSDNuovoForm::IButtonRicClick(QWidget *Sender)
{
    ui::Protetto([&] {
        // Cuts the four letters of BRIC to get the field name.
        const QString campo = Sender->objectName().mid(4);
        QString testo;
        for (const CampoDEZ &voce : m_origine.Richiesta->CampiVis())
            if (voce.Nome == campo)
                testo = voce.RicercaSecLiv;
        // The search needs both a definition for this field in the request and an opener that has
        // been set; lacking either, the same message is shown and the input is untouched.
        if (testo.isEmpty() || !apritoriFinestre().ApriDEZRicercheForm) {
            ui::showMessage(QStringLiteral("Errore interno. Impossibile avviare la ricerca di secondo livello."));
            return;
        }
        SetTestoInput(campo, apritoriFinestre().ApriDEZRicercheForm(m_origine.NumUtente, 0, testo));
    });
}

// Runs at every change of the input's text, typed or set by code, and shows the matching
// description in the decode box beside it.
void TCSDNuovoForm::IEditDecod(QWidget *Sender)
{
    ui::Protetto([&] {
        QWidget *decodifica = ControlloPerNome(*m_lavoro, QStringLiteral("D") + Sender->objectName());
        const QString valore = TestoControllo(Sender);
        // A text the archive cannot hold decodes to nothing: the field's
        // own check tells it on OK.
        const TextEncoding codifica = m_origine.Transazione && m_origine.Transazione->DefaultDatabase()
                                          ? m_origine.Transazione->DefaultDatabase()->Encoding()
                                          : TextEncoding::Utf8;
        // An empty input clears the old description without a query.
        if (valore.isEmpty() || CarattereNonMemorizzabile(valore, codifica)) {
            SetTestoControllo(decodifica, QString());
            return;
        }
        const QString campo = Sender->objectName().mid(2);
        QString risultato;
        for (const CampoDEZ &voce : m_origine.Richiesta->CampiVis()) {
            if (voce.Nome != campo || !voce.Decodifica.Presente)
                continue;
            const DecodificaDEZ &d = voce.Decodifica;
            // The typed value goes as a parameter: an apostrophe in it
            // cannot break the statement.
            TIBSQL sql;
            if (!m_origine.Transazione->InTransaction())
                m_origine.Transazione->StartTransaction();
            sql.SetDatabase(m_origine.Transazione->DefaultDatabase());
            sql.SetTransaction(m_origine.Transazione);
            // Only the value can be a parameter; table and column names go into the text as the
            // request gives them. With DESCR, REPARTI and COD this reads SELECT DESCR FROM REPARTI
            // WHERE COD=:VALORE.
            sql.SQL() << QStringLiteral("SELECT %1 FROM %2 WHERE %3=:VALORE")
                             .arg(d.CampoDec, d.TabellaCol, d.CampoCol);
            sql.ParamByName(QStringLiteral("VALORE")).SetAsString(valore);
            sql.ExecQuery();
            // Only the first row found counts, and a value with no match gives an empty text.
            risultato = sql.Eof() ? QString() : sql.Fields(0).AsString();
            sql.Close();
        }
        // Also reached when no entry of the request decodes this field, which empties the box.
        SetTestoControllo(decodifica, risultato);
    });
}

} // namespace korvaf
