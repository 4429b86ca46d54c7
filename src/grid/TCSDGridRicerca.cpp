// The field search (F5), its window and its run, the record filter of
// table and in-memory sources, the all-fields search and the cancel (F6).

#include "grid/TCSDGrid.h"

#include "context/positions/PosizioneFinestra.h"
#include "context/utilities/EditData.h"
#include "grid/RicercaGriglia.h"
#include "grid/RigheAspetto.h"
#include "grid/TRCSDGridForm.h"
#include "grid/TRadioGroup.h"
#include "memdata/MemoryData.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/StringFields.h"
#include "platform/firebird/TIBDatabase.h"
#include "platform/firebird/SqlIdentifier.h"
#include "platform/firebird/TIBSQL.h"
#include "platform/firebird/TIBTransaction.h"
#include "platform/firebird/datasets/IBCatalog.h"
#include "platform/firebird/datasets/TIBQuery.h"
#include "platform/firebird/datasets/TIBTable.h"
#include "platform/ui/ErrorPolicy.h"
#include "platform/ui/UiService.h"

#include <QCheckBox>
#include <QEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QVarLengthArray>

#include <cstring>
#include <optional>
#include <typeinfo>

namespace korvaf {

namespace {

// Fires the end event however the command is left (refusals and errors
// included), so that the windows never stay marked as searching.
class FineRicerca
{
public:
    explicit FineRicerca(TCSDGrid &griglia) : m_griglia(griglia) {}
    // A destructor is noexcept, so an exception from the handler that got out of here would end
    // the program; that is why the call goes through ui::Protetto.
    ~FineRicerca()
    {
        if (m_griglia.OnFineRicerca)
            ui::Protetto([&] { m_griglia.OnFineRicerca(m_griglia); });
    }
    // A copy would fire the end event a second time when it is destroyed.
    FineRicerca(const FineRicerca &) = delete;
    FineRicerca &operator=(const FineRicerca &) = delete;

private:
    TCSDGrid &m_griglia;
};

// Callers run this before they create their FineRicerca, and without ui::Protetto: when the start
// handler throws, the command is left at once and no end event follows.
void inizioRicerca(TCSDGrid &griglia)
{
    if (griglia.OnInizioRicerca)
        griglia.OnInizioRicerca(griglia);
}

// The keys of the search text and of the date edits go to the grid first.
class TastiRicerca : public QObject
{
public:
    TastiRicerca(TCSDGrid &griglia, QObject *parent) : QObject(parent), m_griglia(griglia) {}

protected:
    // Turns a key press into one character for EditStringaKeyPress and returns true when the key
    // must not reach the edit. Both Enter keys become 13 and Escape 27; any other key passes the
    // first character of its text, and keys without text, such as the arrows, go straight to the
    // edit.
    bool eventFilter(QObject *oggetto, QEvent *evento) override
    {
        if (evento->type() != QEvent::KeyPress)
            return false;
        auto *tasto = static_cast<QKeyEvent *>(evento);
        QChar carattere;
        if (tasto->key() == Qt::Key_Return || tasto->key() == Qt::Key_Enter)
            carattere = QChar(13);
        else if (tasto->key() == Qt::Key_Escape)
            carattere = QChar(27);
        else if (!tasto->text().isEmpty())
            carattere = tasto->text().front();
        else
            return false;
        bool gestito = false;
        // The key handler runs code that may destroy the edit, so the edit is touched afterwards
        // only if the guard still holds.
        QPointer<QObject> guardia(oggetto);
        ui::Protetto([&] { gestito = m_griglia.EditStringaKeyPress(carattere); });
        // A handled key with a character left in it is a replacement: the original press is
        // swallowed and the new character is inserted at the cursor. A null character means the
        // key was used up and nothing is typed.
        if (gestito && !carattere.isNull() && guardia) {
            if (auto *edit = qobject_cast<QLineEdit *>(oggetto))
                edit->insert(QString(carattere));
        }
        return gestito;
    }

private:
    TCSDGrid &m_griglia;
};

// The timer stops however the window closes.
class ChiusuraRicerca : public QObject
{
public:
    ChiusuraRicerca(QTimer *timer, QObject *parent) : QObject(parent), m_timer(timer) {}

protected:
    // Returns false in every case: the filter only watches, and the window still handles its own
    // Close and Hide.
    bool eventFilter(QObject *, QEvent *evento) override
    {
        if (evento->type() == QEvent::Close || evento->type() == QEvent::Hide)
            m_timer->stop();
        return false;
    }

private:
    QTimer *m_timer;
};

// Looks for the field in a list separated by semicolons, ignoring spaces and case: with "CODICE;
// Nome", the field "NOME" is found at the second entry. An empty list splits into one empty entry
// and gives false.
bool indicizzato(const QString &campiIndicizzati, const QString &campo)
{
    for (QString voce : campiIndicizzati.split(QLatin1Char(';'))) {
        voce.remove(QLatin1Char(' '));
        if (voce.isEmpty())
            return false;
        if (voce.toUpper() == campo.toUpper())
            return true;
    }
    return false;
}

const QString kRifiutoNonIndicizzato = QStringLiteral(
    "Attenzione: Non è possibile eseguire la ricerca su un campo non indicizzato di una tabella "
    "di grandi dimensioni");

} // namespace

// Gives null when no search window is open, since qobject_cast of a null pointer is null. The
// other methods use that as their test for a search in progress.
TRCSDGridForm *TCSDGrid::FinestraDiRicerca() const
{
    return qobject_cast<TRCSDGridForm *>(FinestraRicerca.data());
}

bool TCSDGrid::SQLInizialeHaWhere() const
{
    return SQLHaWhere(SQLIniziale);
}

// Runs the whole F5 search on the current column: picks the field and its SQL expression, prepares
// the window for the field's class, connects it, and stays in runModal while the user types. The
// searches themselves start from the handlers connected here, through EditStringaChange and
// EditStringaKeyPress.
void TCSDGrid::RicercaSuCampoCorrente()
{
    inizioRicerca(*this);
    // Declared before the cleanup object further down, so it is destroyed after it: the end event
    // fires when the window is already deleted and FinestraRicerca is null.
    FineRicerca fine(*this);
    const int colonna = SelectedIndex();
    TField *campo = m_modello->Campo(colonna);
    if (!campo)
        return;
    // Only a query source is refused, and only when the table is not marked small, the search is
    // not enabled for every field and the field is missing from CampiIndicizzati.
    if (m_tipo == SorgenteQuery && !TabellaPiccola && !AbilitaRicF5Sempre
        && !indicizzato(CampiIndicizzati, campo->FieldName())) {
        ui::showMessage(kRifiutoNonIndicizzato);
        return;
    }
    if (m_tipo == SorgenteQuery)
        SalvaAspettoGriglia();

    // Kept in upper case; SorgenteFilterRecord compares it with the field names without regard to
    // case.
    CampoRicerca = campo->FieldName().toUpper();
    // indexOf with a regular expression accepts only whole-string matches, so this is a search for
    // the name that ignores case. The name is escaped because characters such as $ are legal in
    // Firebird names and special in a pattern.
    const int personalizzato = CampiPersonalizzati.indexOf(
        QRegularExpression(QRegularExpression::escape(campo->FieldName()),
                           QRegularExpression::CaseInsensitiveOption));
    // The two lists run in parallel by index, and the decoding list may be shorter. The expression
    // searched is the custom decoding if there is one, else the field's origin, else its bare
    // name.
    if (personalizzato >= 0 && personalizzato < CampiPersonalizzatiDecodifica.size())
        EspressioneRicerca = CampiPersonalizzatiDecodifica[personalizzato];
    else if (!campo->Origin().isEmpty())
        EspressioneRicerca = campo->Origin();
    else
        EspressioneRicerca = CampoRicerca;
    Ricerca.Classe = ClasseDelCampo(campo->DataType());

    auto *finestra = new TRCSDGridForm(this);
    // Whatever happens below, the window goes and the timer stops with it.
    struct Pulizia
    {
        TCSDGrid &griglia;
        TRCSDGridForm *finestra;
        ~Pulizia()
        {
            griglia.TimerRicerca()->stop();
            griglia.FinestraRicerca = nullptr;
            delete finestra;
        }
    } pulizia{*this, finestra};

    if (m_tipo == SorgenteQuery)
        finestra->EditGenerica->setEnabled(true);
    // Must come before the switch: the numeric case reads the search type restored here and
    // carries it over to its own list of choices.
    CaricaPosizioneFinestraRicerca(*finestra);
    if (m_tipo == SorgenteQuery) {
        switch (Ricerca.Classe) {
        case ClasseCampoRicerca::Numero: {
            // The index is read before the items are replaced and set again after. A value below 0
            // or above RicercaContiene, perhaps stored by a search on another class of field,
            // falls back to RicercaDaValore.
            int tipo = finestra->EditTipoRicerca->ItemIndex();
            finestra->EditTipoRicerca->SetItems(
                {QStringLiteral(">="), QStringLiteral("LIKE %%")});
            finestra->EditTipoRicerca->SetColumns(2);
            if (tipo < 0 || tipo > RicercaContiene)
                tipo = RicercaDaValore;
            finestra->EditTipoRicerca->SetItemIndex(tipo);
            break;
        }
        case ClasseCampoRicerca::Data:
        case ClasseCampoRicerca::DataOra:
            // The first date edit takes the place and width of the text edit, which is hidden, but
            // keeps its own height.
            finestra->EditData1->setGeometry(finestra->EditStringa->x(),
                                             finestra->EditStringa->y(),
                                             finestra->EditStringa->width(),
                                             finestra->EditData1->height());
            finestra->EditData1->show();
            finestra->EditData2->show();
            finestra->EditStringa->hide();
            finestra->Label1->setText(QStringLiteral("Inserisci una data compresa tra:"));
            finestra->Label2->show();
            finestra->EditData1->setFocus();
            finestra->EditTipoRicerca->hide();
            break;
        case ClasseCampoRicerca::Blob:
            finestra->EditUpper->setEnabled(false);
            break;
        default:
            break;
        }
    }
    finestra->setFont(font());
    finestra->setWindowTitle(QStringLiteral("Ricerca su ") + TitoloColonna(colonna));

    // The handlers.
    auto *tasti = new TastiRicerca(*this, finestra);
    finestra->EditStringa->installEventFilter(tasti);
    if (m_tipo == SorgenteQuery
        && (Ricerca.Classe == ClasseCampoRicerca::Data
            || Ricerca.Classe == ClasseCampoRicerca::DataOra)) {
        finestra->EditData1->installEventFilter(tasti);
        finestra->EditData2->installEventFilter(tasti);
    }
    // EditGenericaClick reads this property to take the key filter off the text edit and put it
    // back.
    finestra->setProperty("tasti", QVariant::fromValue<QObject *>(tasti));
    // The filter works with the window's current text and choices: they
    // are taken as they change (before the search those changes start).
    Ricerca.Testo = finestra->EditStringa->text();
    Ricerca.Upper = finestra->EditUpper->isChecked();
    Ricerca.Tipo = finestra->EditTipoRicerca->ItemIndex();
    // Qt calls slots in the order they were connected, so this one must stay ahead of the
    // textChanged connection that starts the search: the record filter then finds the new text
    // already in Ricerca.Testo.
    connect(finestra->EditStringa, &QLineEdit::textChanged, this,
            [this](const QString &testo) { Ricerca.Testo = testo; });
    connect(finestra->EditUpper, &QCheckBox::toggled, this,
            [this](bool upper) { Ricerca.Upper = upper; });
    connect(finestra->EditTipoRicerca, &TRadioGroup::itemIndexChanged, this,
            [this](int tipo) { Ricerca.Tipo = tipo; });
    connect(finestra->EditStringa, &QLineEdit::textChanged, this,
            [this] { ui::Protetto([&] { EditStringaChange(); }); });
    connect(finestra->ButtonAggRete, &QToolButton::clicked, this,
            [this] { ui::Protetto([&] { EditStringaChange(); }); });
    connect(finestra->EditGenerica, &QCheckBox::toggled, this,
            [this] { ui::Protetto([&] { EditGenericaClick(); }); });
    connect(finestra->ButtonEsegui, &QToolButton::clicked, this,
            [this] { ui::Protetto([&] { RicercaSuTuttiICampi(); }); });
    finestra->installEventFilter(new ChiusuraRicerca(m_timer, finestra));

    // Set only once the window is ready: until then EditStringaChange and EseguiRicerca find no
    // window and do nothing.
    FinestraRicerca = finestra;
    ui::current().runModal(*finestra);
    m_timer->stop();
    FinestraRicerca = nullptr;

    // Read again from the window because the signals of the text edit are blocked while the
    // all-fields choice is on, and Ricerca.Testo does not follow it then. The window is closed by
    // now but still exists until the cleanup object goes.
    Ricerca.Testo = finestra->EditStringa->text();
    Ricerca.Upper = finestra->EditUpper->isChecked();
    Ricerca.Tipo = finestra->EditTipoRicerca->ItemIndex();
    // A query carries its condition in its SQL and needs the names no more. A table or memory
    // source keeps them, because its filter may still be on and SorgenteFilterRecord rejects every
    // record when CampoRicerca is empty.
    if (m_tipo == SorgenteQuery) {
        CampoRicerca.clear();
        EspressioneRicerca.clear();
    }
    SalvaPosizioneFinestraRicerca(*finestra);
    if (m_tipo == SorgenteQuery)
        CaricaAspettoGriglia();
}

// With AbilitaTimerRic each change restarts the timer, so the search waits for a pause in the
// typing; without it every change searches at once. Changes that arrive while no window is
// registered are ignored.
void TCSDGrid::EditStringaChange()
{
    if (!FinestraRicerca)
        return;
    if (AbilitaTimerRic) {
        m_timer->stop();
        m_timer->start();
    } else {
        EseguiRicerca();
    }
}

// Runs a search that is still waiting for the timer and tells whether there was one. EseguiRicerca
// stops the timer itself, so the same search does not run twice.
bool TCSDGrid::EseguiRicercaInSospeso()
{
    if (!m_timer->isActive())
        return false;
    EseguiRicerca();
    return true;
}

// Returns true when the key is handled. Key then holds the character to type instead, or the null
// character when nothing must be typed; TastiRicerca acts on both.
bool TCSDGrid::EditStringaKeyPress(QChar &Key)
{
    TRCSDGridForm *finestra = FinestraDiRicerca();
    if (!finestra)
        return false;
    if (Key == QChar(13)) {
        Key = QChar();
        // The search comes before the closing so that text still waiting for the timer is searched
        // too, while the window it is read from is registered.
        EseguiRicerca();
        finestra->Chiudi();
        if (OnFineRicerca)
            OnFineRicerca(*this);
        return true;
    }
    if (Key == QChar(27)) {
        Key = QChar();
        finestra->Chiudi();
        m_timer->stop();
        if (m_tipo == SorgenteQuery && m_query) {
            // Back to the base SQL, with the grid's own sort.
            FinestraRicerca = nullptr;
            m_query->Close();
            m_query->SQL() = SQLIniziale;
            CondizioneCorrente.clear();
            m_query->Open();
            FinestraRicerca = finestra;
        } else if (m_tipo == SorgenteMemoria && m_memoria) {
            m_memoria->SetFiltered(false);
        }
        return true;
    }
    // The quote that delimits SQL strings is typed as the acute accent U+00B4 instead: "D'A"
    // becomes "D´A" in the edit.
    if (Key == QLatin1Char('\'')) {
        Key = QChar(0x00B4);
        return true;
    }
    return false;
}

int TCSDGrid::RigheDaLeggereAllaRicerca() const
{
    // Two screens: the view asks for more rows as soon as the last one
    // fetched is in sight, and a page down stays within what is there.
    const int altezzaRiga = qMax(1, verticalHeader()->defaultSectionSize());
    // A viewport 600 pixels high with rows of 20 gives 600 / 20 + 1 = 31 rows a screen, the added
    // one for a row cut at the bottom, and so 62 rows, unless kMinimoRigheRicerca is more. The
    // qMax above keeps the divisor from being 0.
    return qMax(kMinimoRigheRicerca, 2 * (viewport()->height() / altezzaRiga + 1));
}

void TCSDGrid::apriQueryDiRicerca()
{
    // A search reopens the query at every pause in the typing: it fetches
    // what the first screens show, the rest comes as the view scrolls to
    // it. A query whose window chose its first fetch keeps it.
    const int precedente = m_query->FirstBatchRows();
    if (precedente == 0)
        m_query->SetFirstBatchRows(RigheDaLeggereAllaRicerca());
    // The computed size serves this opening only. It is put back on both paths, so the next search
    // finds 0 again and computes it anew for the height the grid has by then.
    try {
        m_query->Open();
    } catch (...) {
        m_query->SetFirstBatchRows(precedente);
        throw;
    }
    m_query->SetFirstBatchRows(precedente);
}

// Carries out the search with what the window shows now. A query gets its SQL rebuilt and is
// reopened; table and memory sources keep their data and filter it record by record through
// SorgenteFilterRecord.
void TCSDGrid::EseguiRicerca()
{
    m_timer->stop();
    TRCSDGridForm *finestra = FinestraDiRicerca();
    if (!finestra)
        return;
    const QString testo = finestra->EditStringa->text();
    if (m_tipo == SorgenteQuery && m_query) {
        RichiestaRicerca richiesta;
        richiesta.Classe = Ricerca.Classe;
        richiesta.Espressione = EspressioneRicerca;
        richiesta.Testo = testo;
        richiesta.Upper = finestra->EditUpper->isChecked();
        richiesta.Tipo = finestra->EditTipoRicerca->ItemIndex();
        richiesta.Data1 = finestra->EditData1->text();
        richiesta.Data2 = finestra->EditData2->text();
        richiesta.Ordinamento = finestra->EditOrdinamento->ItemIndex();
        // CostruisciRicerca is told whether the base SQL already has a WHERE, as the condition is
        // appended to that text.
        const RigheRicerca righe = CostruisciRicerca(richiesta, SQLInizialeHaWhere());
        // Nothing has been closed yet, so the rows of the previous search stay on show.
        if (!righe.Esegui)
            return;
        if (Ricerca.Classe == ClasseCampoRicerca::Data
            || Ricerca.Classe == ClasseCampoRicerca::DataOra)
            finestra->EditTipoRicerca->SetItemIndex(RicercaDaValore);
        QStringList ordine;
        // Order rows that come with the search win. The grid's own sort is added only when there
        // is a condition, the user chose no order, and either ModoOrdinamento is 1 or OrderBy is
        // set.
        if (!righe.Ordine.isEmpty()) {
            ordine << righe.Ordine;
        } else if (!righe.Condizione.isEmpty()
                   && richiesta.Ordinamento == OrdinamentoNo
                   && (Ordinamento.ModoOrdinamento == 1 || OrderBy)) {
            // The grid's own sort, by keys whose expression is a field's
            // origin in the base SQL.
            QStringList origini;
            // Keeps what follows the equals sign: "NOME=C.NOME" gives "C.NOME". Without a sign
            // indexOf gives -1, so mid(0) keeps the whole text. Empty origins are dropped below.
            for (const QString &coppia : originiSQLIniziale())
                origini << coppia.mid(coppia.indexOf(QLatin1Char('=')) + 1);
            origini.removeAll(QString());
            ordine = RigheOrderBy(Ordinamento, origini, {});
        }
        m_query->Close();
        // Each search starts again from the base SQL, so conditions from earlier keystrokes never
        // pile up.
        m_query->SQL() = SQLIniziale;
        if (righe.Condizione.isEmpty()) {
            CondizioneCorrente.clear();
            apriQueryDiRicerca();
            return;
        }
        // The condition must precede the order rows, since ORDER BY comes after WHERE in a SELECT.
        m_query->SQL() << righe.Condizione << ordine;
        CondizioneCorrente = righe.Condizione;
        apriQueryDiRicerca();
        return;
    }
    if (m_tipo == SorgenteTabella && m_tabella) {
        m_tabella->SetOnFilterRecord(
            [this](TDataSet &ds, bool &accetta) { SorgenteFilterRecord(ds, accetta); });
        // Switched off and on again so that the records are tested afresh against the new text,
        // even when the filter was already on.
        m_tabella->SetFiltered(false);
        m_tabella->SetFiltered(true);
        m_tabella->SetIndexFieldNames(CampoRicerca);
        m_tabella->First();
        CaricaAspettoGriglia();
        return;
    }
    if (m_tipo == SorgenteMemoria && m_memoria) {
        // An empty text shows all the records again by taking the filter off, without testing each
        // one.
        if (testo.isEmpty()) {
            m_memoria->SetFiltered(false);
            return;
        }
        m_memoria->SetOnFilterRecord(
            [this](TDataSet &ds, bool &accetta) { SorgenteFilterRecord(ds, accetta); });
        m_memoria->SetFiltered(false);
        m_memoria->SetFiltered(true);
        // Sorted only on an explicit choice; otherwise the records keep the order they had.
        const int ordine = finestra->EditOrdinamento->ItemIndex();
        if (ordine == OrdinamentoCrescente || ordine == OrdinamentoDecrescente)
            m_memoria->SortOnFields(CampoRicerca, true, ordine == OrdinamentoDecrescente);
        // Switching the filter on went to the first record already; going
        // there again would lay the grid's rows out a second time.
        if (!m_memoria->Bof())
            m_memoria->First();
    }
}

namespace {

// An 8-bit text field holds the archive's bytes: they are tested as they
// are, without the trip through Unicode that AsString makes.
bool AccettaCampo(const FiltroRicerca &filtro, const TField &campo)
{
    // Only an exact TStringField takes the byte path; typeid does not match classes derived from
    // it, which are compared through AsString like all other types.
    if (typeid(campo) != typeid(TStringField))
        return filtro.Accetta(campo.AsString());
    // Fields of up to 256 bytes use the stack, which spares an allocation for each record tested.
    QVarLengthArray<char, 256> dati(campo.DataSize());
    if (!campo.GetData(dati.data()))
        return filtro.AccettaByte({});
    // The value ends at the first zero byte or, if there is none, at the end of the buffer, so a
    // text that fills the field is not read past its end.
    return filtro.AccettaByte(
        QByteArrayView(dati.data(), qsizetype(::strnlen(dati.data(), size_t(dati.size())))));
}

} // namespace

// Called for each record while the filter is on, so it keeps two things between calls: the field's
// position in Ricerca.IndiceCampo and the prepared filter in Ricerca.Filtro. Without a search
// field, or when the dataset lacks it, the record is rejected.
void TCSDGrid::SorgenteFilterRecord(TDataSet &DataSet, bool &Accept)
{
    Accept = false;
    try {
        // While the window is open, Ricerca follows its text and choices.
        if (CampoRicerca.isEmpty())
            return;
        TField *campo = nullptr;
        // The remembered position may belong to an earlier search or another field layout, so it
        // is used only if it is in range and the field there still has the wanted name. Otherwise
        // the field is looked up by name and the position stored again.
        const int indice = Ricerca.IndiceCampo;
        if (indice >= 0 && indice < DataSet.FieldCount()) {
            TField *noto = DataSet.Fields()[indice];
            const QString &nome = noto->FieldName();
            if (nome == CampoRicerca || nome.compare(CampoRicerca, Qt::CaseInsensitive) == 0)
                campo = noto;
        }
        if (!campo) {
            campo = DataSet.FindField(CampoRicerca);
            if (!campo)
                return;
            Ricerca.IndiceCampo = DataSet.Fields().IndexOf(campo);
        }
        // The filter is rebuilt only when text, case choice or type has changed: going from "ros"
        // to "ross" rebuilds it at the first record, and the records after that reuse it.
        if (!Ricerca.Filtro.PerTesto(Ricerca.Testo, Ricerca.Upper, Ricerca.Tipo))
            Ricerca.Filtro = FiltroRicerca(Ricerca.Testo, Ricerca.Upper, Ricerca.Tipo);
        Accept = AccettaCampo(Ricerca.Filtro, *campo);
    } catch (...) {
        // A record that cannot be read is not shown.
        Accept = false;
    }
}

// Searches the typed text in all the fields of a query, when the window's run button is clicked.
// It does not use the timer or EseguiRicerca, and other kinds of source are left untouched.
void TCSDGrid::RicercaSuTuttiICampi()
{
    TRCSDGridForm *finestra = FinestraDiRicerca();
    if (!finestra || m_tipo != SorgenteQuery || !m_query)
        return;
    inizioRicerca(*this);
    FineRicerca fine(*this);
    SalvaAspettoGriglia();
    QStringList origini;
    // The origins are collected before the query is closed and its SQL replaced.
    for (int i = 0; i < m_query->FieldCount(); ++i)
        origini << m_query->Fields()[i]->Origin();
    const QStringList righe =
        RigheRicercaTuttiICampi(SQLIniziale, origini, finestra->EditStringa->text());
    // With no rows to add the query stays open as it is; the end event still fires through the
    // FineRicerca object.
    if (righe.isEmpty())
        return;
    m_query->Close();
    m_query->SQL() = SQLIniziale + righe;
    CondizioneCorrente.clear();
    m_query->Open();
}

// Switches the window between the search on one field and the one on all fields. Checking the box
// puts aside the title, the visibility of the edits and the enabled state of four controls;
// unchecking it restores them from there.
void TCSDGrid::EditGenericaClick()
{
    TRCSDGridForm *finestra = FinestraDiRicerca();
    if (!finestra)
        return;
    auto *tasti = finestra->property("tasti").value<QObject *>();
    const bool generica = finestra->EditGenerica->isChecked();
    QWidget *controlli[] = {finestra->EditTipoRicerca, finestra->EditUpper,
                            finestra->ButtonAggRete, finestra->EditOrdinamento};
    if (generica) {
        // isVisibleTo tells whether the edit would show within the window, whatever the state of
        // the window itself.
        Ricerca.StringaVisibile = finestra->EditStringa->isVisibleTo(finestra);
        Ricerca.Data1Visibile = finestra->EditData1->isVisibleTo(finestra);
        Ricerca.TitoloMessoDaParte = finestra->windowTitle();
        finestra->EditStringa->show();
        finestra->EditData1->hide();
        // All the states are recorded before the first control is disabled, so that no state is
        // read after a change made here.
        for (QWidget *controllo : controlli)
            controllo->setProperty("abilitatoPrima", controllo->isEnabled());
        for (QWidget *controllo : controlli)
            controllo->setEnabled(false);
        // With signals blocked, typing starts no search on the single field. Without the key
        // filter, Enter, Escape and the quote no longer reach EditStringaKeyPress, and the search
        // runs from the button enabled below.
        finestra->EditStringa->blockSignals(true);
        if (tasti)
            finestra->EditStringa->removeEventFilter(tasti);
        finestra->ButtonEsegui->setEnabled(true);
        finestra->setWindowTitle(QStringLiteral("Ricerca su TUTTI i campi"));
    } else {
        finestra->setWindowTitle(Ricerca.TitoloMessoDaParte);
        for (QWidget *controllo : controlli)
            controllo->setEnabled(controllo->property("abilitatoPrima").toBool());
        finestra->EditStringa->blockSignals(false);
        if (tasti)
            finestra->EditStringa->installEventFilter(tasti);
        finestra->EditStringa->setVisible(Ricerca.StringaVisibile);
        finestra->EditData1->setVisible(Ricerca.Data1Visibile);
        finestra->ButtonEsegui->setEnabled(false);
    }
}

// Drops the search for whichever source the grid has: a query goes back to its base SQL, the
// others lose their filter. A search still waiting for the timer is stopped first, or it could run
// after the cancel.
void TCSDGrid::AnnullaRicerca()
{
    inizioRicerca(*this);
    FineRicerca fine(*this);
    m_timer->stop();
    SalvaAspettoGriglia();
    if (m_tipo == SorgenteQuery && m_query) {
        m_query->Close();
        m_query->SQL() = SQLIniziale;
        CondizioneCorrente.clear();
        m_query->Open();
    } else if (m_tipo == SorgenteTabella && m_tabella) {
        // The filter goes off before the field name is cleared: with the filter on and no name,
        // SorgenteFilterRecord would reject every record.
        m_tabella->SetFiltered(false);
        CampoRicerca.clear();
        EspressioneRicerca.clear();
        CaricaAspettoGriglia();
    } else if (m_tipo == SorgenteMemoria && m_memoria) {
        m_memoria->SetFiltered(false);
        CampoRicerca.clear();
        EspressioneRicerca.clear();
    }
}

// --- the window's place and choices, in the window-position table

namespace {

// The three parameters named here must be set through impostaChiave before the statement runs. The
// INSERT uses the same names, so one function serves all the statements.
QStringList chiavePosizione()
{
    return {QStringLiteral("WHERE (CodiceSituazione=:SITUAZIONE)"),
            QStringLiteral("AND (CodiceUtente=:UTENTE)"),
            QStringLiteral("AND (CodiceProgetto=:PROGETTO)")};
}

void impostaChiave(TIBSQL &sql, int situazione, int utente, int progetto)
{
    sql.ParamByName(QStringLiteral("SITUAZIONE")).SetAsInteger(situazione);
    sql.ParamByName(QStringLiteral("UTENTE")).SetAsInteger(utente);
    sql.ParamByName(QStringLiteral("PROGETTO")).SetAsInteger(progetto);
}

// The defaulted comparison covers every field; SalvaPosizioneFinestraRicerca relies on it to skip
// a write that would change nothing.
struct PosizioneRicerca
{
    int x = 0;
    int y = 0;
    int tipo = 0;
    int upper = 0;
    int ordinamento = 0;
    bool operator==(const PosizioneRicerca &) const = default;
};

// Limits a coordinate to the range of a signed 16-bit integer: 40000 becomes 32767.
int piccolo(int valore)
{
    return qBound(-32768, valore, 32767);
}

// The stored place of the search window, if there is one.
std::optional<PosizioneRicerca> leggiPosizione(TIBDatabase &database, TIBTransaction &transazione,
                                               const QString &tabella, int situazione, int utente,
                                               int progetto)
{
    // Works inside the caller's transaction, which must already be started and which the caller
    // ends. Only the first row found is used.
    TIBSQL sql;
    sql.SetDatabase(&database);
    sql.SetTransaction(&transazione);
    sql.SQL() = QStringList{QStringLiteral("SELECT POSX, POSY, INFO3, INFO4, INFO1 FROM ")
                            + tabella}
        + chiavePosizione();
    impostaChiave(sql, situazione, utente, progetto);
    sql.ExecQuery();
    std::optional<PosizioneRicerca> memorizzata;
    if (!sql.Eof()) {
        PosizioneRicerca p;
        // The positions follow the order of the SELECT list, so a change there must be made here
        // too.
        p.x = sql.Fields(0).AsInteger();
        p.y = sql.Fields(1).AsInteger();
        p.tipo = sql.Fields(2).AsInteger();
        p.upper = sql.Fields(3).AsInteger();
        // INFO1 is written as a floating-point value, hence the rounding back to an index.
        p.ordinamento = qRound(sql.Fields(4).AsDouble());
        memorizzata = p;
    }
    sql.Close();
    return memorizzata;
}

} // namespace

void TCSDGrid::CaricaPosizioneFinestraRicerca(TRCSDGridForm &Finestra)
{
    TIBDatabase *database = GetDatabaseImpostazioni();
    std::optional<PosizioneRicerca> memorizzata;
    if (database) {
        TIBTransaction transazione;
        transazione.SetDefaultDatabase(database);
        transazione.StartTransaction();
        memorizzata = leggiPosizione(*database, transazione,
                                     quoteIdentifier(TabellaPosizioneFinestre), m_situazione,
                                     Utente, CodiceProgetto);
        // Nothing was written, so the transaction is simply rolled back.
        transazione.Rollback();
    }
    // A stored place that PostoRaggiungibile refuses, for instance on a screen no longer attached,
    // is replaced by the centre of the primary screen, but the stored choices are still applied.
    // Without a stored row only the centring is done.
    if (!memorizzata
        || !PostoRaggiungibile(QRect(memorizzata->x, memorizzata->y, Finestra.width(),
                                     Finestra.height()))) {
        if (QScreen *schermo = QGuiApplication::primaryScreen()) {
            const QRect area = schermo->availableGeometry();
            // With a free area of 1920 by 1040 at the origin, the centre is (959, 519), and a
            // window of 400 by 200 goes to (759, 419).
            Finestra.move(area.center() - QPoint(Finestra.width() / 2, Finestra.height() / 2));
        }
        if (!memorizzata)
            return;
    } else {
        Finestra.move(memorizzata->x, memorizzata->y);
    }
    Finestra.EditTipoRicerca->SetItemIndex(memorizzata->tipo);
    Finestra.EditUpper->setChecked(memorizzata->upper == 1);
    Finestra.EditOrdinamento->SetItemIndex(memorizzata->ordinamento);
}

void TCSDGrid::SalvaPosizioneFinestraRicerca(TRCSDGridForm &Finestra)
{
    TIBDatabase *database = GetDatabaseImpostazioni();
    if (!database)
        return;
    PosizioneRicerca attuale;
    attuale.x = piccolo(Finestra.x());
    attuale.y = piccolo(Finestra.y());
    attuale.tipo = Finestra.EditTipoRicerca->ItemIndex();
    attuale.upper = Finestra.EditUpper->isChecked() ? 1 : 0;
    attuale.ordinamento = Finestra.EditOrdinamento->ItemIndex();
    // The table name is part of the SQL text, since a parameter can stand only for a value; it is
    // quoted as an identifier.
    const QString tabella = quoteIdentifier(TabellaPosizioneFinestre);

    TIBTransaction transazione;
    transazione.SetDefaultDatabase(database);
    transazione.StartTransaction();
    try {
        // Reading and writing share one transaction. The row read here decides between nothing to
        // do, UPDATE and INSERT.
        const std::optional<PosizioneRicerca> memorizzata = leggiPosizione(
            *database, transazione, tabella, m_situazione, Utente, CodiceProgetto);
        if (memorizzata && *memorizzata == attuale) {
            transazione.Rollback();
            return;
        }
        TIBSQL scrittura;
        scrittura.SetDatabase(database);
        scrittura.SetTransaction(&transazione);
        if (memorizzata) {
            scrittura.SQL() = QStringList{QStringLiteral("UPDATE ") + tabella,
                                          QStringLiteral("SET POSX=:POSX, POSY=:POSY, "
                                                         "INFO3=:INFO3, INFO4=:INFO4, "
                                                         "INFO1=:INFO1")}
                + chiavePosizione();
        } else {
            scrittura.SQL() << QStringLiteral("INSERT INTO ") + tabella
                    << QStringLiteral("(CODICEPROGETTO, CODICESITUAZIONE, CODICEUTENTE, POSX, "
                                      "POSY, INFO3, INFO4, INFO1)")
                    << QStringLiteral("VALUES (:PROGETTO, :SITUAZIONE, :UTENTE, :POSX, :POSY, "
                                      ":INFO3, :INFO4, :INFO1)");
        }
        impostaChiave(scrittura, m_situazione, Utente, CodiceProgetto);
        scrittura.ParamByName(QStringLiteral("POSX")).SetAsInteger(attuale.x);
        scrittura.ParamByName(QStringLiteral("POSY")).SetAsInteger(attuale.y);
        scrittura.ParamByName(QStringLiteral("INFO3")).SetAsInteger(attuale.tipo);
        scrittura.ParamByName(QStringLiteral("INFO4")).SetAsInteger(attuale.upper);
        scrittura.ParamByName(QStringLiteral("INFO1")).SetAsDouble(attuale.ordinamento);
        scrittura.ExecQuery();
        // The key must lead to exactly one row. Any other count throws, and the catch block below
        // undoes the write before passing the error on.
        if (scrittura.RowsAffected() != 1)
            throw std::runtime_error("la posizione della finestra di ricerca non è stata salvata");
        transazione.Commit();
    } catch (...) {
        if (transazione.InTransaction())
            transazione.Rollback();
        throw;
    }
}

} // namespace korvaf
