/*
 * Shows one database table in a grid with a detail panel, a photo and buttons, as a request text
 * describes it. Inizializzazione must run first: it chooses the database and transaction that
 * CheckDEZTables and InizializzazioneDEZ use. The latter builds the panel and opens the query,
 * whose events rebuild the SQL on opening and refresh the panel on scrolling. Inserts, edits and
 * deletions go through ComandiRecord; then ButtonRefreshClick reopens the rows in a new
 * transaction. The grid's Tag, set to 1 during a grid search, suspends the SQL rebuilding and the
 * layout saving on close.
 */
#include "tableforms/TCSDForm.h"
#include "platform/firebird/SqlIdentifier.h"

#include "tableforms/CampiTabella.h"
#include "tableforms/ControlloPerNome.h"
#include "tableforms/DisegnoCellaFinestra.h"
#include "tableforms/DocumentiCopiaIncolla.h"
#include "tableforms/IstruzioneCreaTabella.h"
#include "tableforms/LiteraliSQL.h"
#include "tableforms/RigaCorrente.h"
#include "tableforms/SolaLettura.h"
#include "tableforms/TCSDNuovoForm.h"

#include "context/callcontext/TTabXForm.h"
#include "context/datamodule/TDataModuleKorvaF.h"
#include "platform/firebird/CausaErrore.h"
#include "context/exports/ApritoriFinestre.h"
#include "context/exports/BufferHost.h"
#include "context/externallib/LibreriaEsterna.h"
#include "context/gridtables/CheckDEZTables.h"
#include "context/positions/PosizioneFinestra.h"
#include "grid/TCSDGrid.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/firebird/Generators.h"
#include "platform/firebird/TIBDatabase.h"
#include "platform/firebird/TIBSQL.h"
#include "platform/firebird/TIBTransaction.h"
#include "platform/firebird/datasets/TIBQuery.h"
#include "platform/text/Win1252.h"
#include "platform/ui/ErrorPolicy.h"
#include "platform/ui/UiService.h"

#include "context/nirp/Nirp.h"
#include "context/utilities/ScritturaNonChiesta.h"

#include <QAction>
#include <QCloseEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>

#include <vector>

namespace korvaf {

namespace {

// One button of the fixed column: object name, caption and place. The height is the same for the
// whole table and is set in the constructor.
struct Pulsante
{
    const char *nome;
    const char *testo;
    int x, y, larghezza;
};

// The object names are the keys by which the constructor connects the buttons and
// InizializzazioneDEZ hides or moves them, so a name changed here must change there too.
const Pulsante kPulsanti[] = {
    {"ButtonNuovo", "&Nuovo", 637, 8, 100},     {"ButtonEdit", "Edit &X", 637, 32, 100},
    {"ButtonDuplica", "&Duplica", 637, 56, 100}, {"ButtonElimina", "Elimina", 637, 80, 100},
    {"ButtonRicerche", "&Ricerche", 637, 104, 100}, {"ButtonStampa", "&Stampa", 637, 128, 100},
    {"ButtonChiudi", "&Chiudi", 637, 152, 100}, {"ButtonRefresh", "\u00B1", 706, 176, 31},
};

const QString kTabellaVuota = QStringLiteral("La tabella è vuota");

// Shapes the values for Locate: one value goes as a plain value, two or more as a list in field
// order. "A1" stays "A1", while "A1" and "7" become a list of two.
QVariant valoriLocate(const QStringList &Valori)
{
    if (Valori.size() == 1)
        return Valori.first();
    QVariantList lista;
    for (const QString &valore : Valori)
        lista << valore;
    return lista;
}

} // namespace

// Creates the widgets and data objects that do not depend on the request. No database is attached
// yet; that happens in Inizializzazione. The children belong to the window through their Qt
// parent.
TCSDForm::TCSDForm(QWidget *parent, TDataModuleKorvaF *&DataModuleHolder)
    : QWidget(parent), m_chiamata(DataModuleHolder)
{
    setObjectName(QStringLiteral("CSDForm"));
    setWindowTitle(QStringLiteral("Edita tabella"));
    QFont carattere(QStringLiteral("Tahoma"));
    carattere.setPixelSize(13);
    setFont(carattere);
    setGeometry(211, 147, 753, 484);

    m_imagePreview = new QLabel(this);
    m_imagePreview->setObjectName(QStringLiteral("ImagePreview"));
    m_imagePreview->setGeometry(450, 8, 150, 170);
    m_imagePreview->setAlignment(Qt::AlignCenter);

    m_grid = new TCSDGrid(this);
    m_grid->setObjectName(QStringLiteral("GridMain"));
    m_grid->setGeometry(5, 216, 731, 224);
    // Lets eventFilter see the grid's key releases.
    m_grid->installEventFilter(this);
    m_grid->setItemDelegate(new DisegnoCellaFinestra(m_grid));
    // These two callbacks bracket a grid search by setting and clearing Tag, which the query's
    // open and close handlers test.
    m_grid->OnInizioRicerca = [this](TCSDGrid &g) { GridMainInizioRicerca(g); };
    m_grid->OnFineRicerca = [this](TCSDGrid &g) { GridMainFineRicerca(g); };

    for (const Pulsante &p : kPulsanti) {
        auto *b = new QPushButton(QString::fromUtf8(p.testo), this);
        b->setObjectName(QString::fromLatin1(p.nome));
        b->setGeometry(p.x, p.y, p.larghezza, 25);
    }
    // Clicks run through ui::Protetto because Qt does not support exceptions that leave a slot.
    // The cast relies on the name belonging to a button made in the loop above.
    auto collega = [this](const char *nome, void (TCSDForm::*gestore)()) {
        connect(static_cast<QPushButton *>(Controllo(QString::fromLatin1(nome))), &QPushButton::clicked,
                this, [this, gestore] { ui::Protetto([&] { (this->*gestore)(); }); });
    };
    collega("ButtonNuovo", &TCSDForm::ButtonNuovoClick);
    collega("ButtonEdit", &TCSDForm::ButtonEditClick);
    collega("ButtonDuplica", &TCSDForm::ButtonDuplicaClick);
    collega("ButtonElimina", &TCSDForm::ButtonEliminaClick);
    collega("ButtonRefresh", &TCSDForm::ButtonRefreshClick);
    collega("ButtonRicerche", &TCSDForm::ButtonRicercheClick);
    collega("ButtonStampa", &TCSDForm::ButtonStampaClick);
    connect(static_cast<QPushButton *>(Controllo(QStringLiteral("ButtonChiudi"))), &QPushButton::clicked,
            this, [this] {
                // The result is set before close, so that it is already in place when the closing
                // is handled.
                ui::setModalResult(*this, 1);
                close();
            });

    m_queryMain = new TIBQuery(this);
    m_dataSource = new TDataSource(this);
    m_dataSource->SetDataSet(m_queryMain);
    m_transazione2 = new TIBTransaction(this);
}

TCSDForm::~TCSDForm()
{
    // Closing here, while the child widgets still exist, matters because the BeforeClose handler
    // uses the grid. QWidget deletes the children after this body has ended.
    if (m_queryMain && m_queryMain->Active())
        ui::Protetto([&] { m_queryMain->Close(); });
}

TTabXForm &TCSDForm::TabX() const
{
    return *m_chiamata.TabX();
}

QWidget *TCSDForm::Controllo(const QString &Nome) const
{
    return ControlloPerNome(*this, Nome);
}

// Binds the window to the price list or to the archive and starts both transactions. It needs
// m_testoRichiesta to be filled, since UsaListino decides the choice.
void TCSDForm::Inizializzazione()
{
    TTabXForm &tabX = TabX();
    setWindowTitle(QStringLiteral("Edita tabella - Utente: ") + tabX.GetNomeUser()
                   + QStringLiteral(" - Ditta: ") + tabX.Ditta());
    m_chiamata.ApertoDaHost = false;
    // Parsed here for the choice of database; InizializzazioneDEZ parses the same text again for
    // the rest.
    m_richiesta = std::make_unique<RichiestaDEZ>(m_testoRichiesta);
    const bool listino = m_richiesta->UsaListino();
    m_database = listino ? tabX.IBDatabase2 : tabX.IBDatabase1;
    m_transazione = listino ? tabX.IBTransaction2 : tabX.IBTransaction1;
    // Database and parameters take effect when a transaction starts, so one still open from an
    // earlier initialization is ended first.
    if (m_transazione2->InTransaction())
        m_transazione2->Rollback();
    m_transazione2->SetDefaultDatabase(m_database);
    // The second transaction works on a snapshot and does not wait for locks: a conflict with
    // another user raises an error at once instead of blocking the window.
    m_transazione2->Params() = QStringList{QStringLiteral("isc_tpb_concurrency"),
                                           QStringLiteral("isc_tpb_nowait")};
    m_transazione2->StartTransaction();
    m_queryMain->SetDatabase(m_database);
    m_queryMain->SetTransaction(m_transazione);
    if (!m_transazione->InTransaction())
        m_transazione->StartTransaction();
}

void TCSDForm::CheckDEZTables()
{
    // The namespace is needed: inside the class the plain name would find this method instead of
    // the free function.
    korvaf::CheckDEZTables(*m_database, *m_transazione);
    // The window's place is kept in the archive also when the rows come
    // from the price list.
    TTabXForm &tabX = TabX();
    if (m_database != tabX.IBDatabase1 && tabX.IBDatabase1->Connected())
        korvaf::CheckDEZTables(*tabX.IBDatabase1, *tabX.IBTransaction1);
}

// Applies the request to the window in a fixed order: the table must exist before its columns are
// read, the handlers must be in place before the query opens, and a record can be located only
// after that. It throws FinestraRinunciata when the table is neither there nor created.
void TCSDForm::InizializzazioneDEZ()
{
    m_richiesta = std::make_unique<RichiestaDEZ>(m_testoRichiesta);
    const RichiestaDEZ &r = *m_richiesta;
    TTabXForm &tabX = TabX();
    if (!r.TitoloForm().isEmpty())
        setWindowTitle(r.TitoloForm() + QStringLiteral(" - Utente: ") + tabX.GetNomeUser()
                       + QStringLiteral(" - Ditta: ") + tabX.Ditta());
    m_nomeTabella = r.NomeTabella();
    m_codiceProgettoForm = r.CodiceProgettoForm();
    m_situazioneForm = r.SituazioneForm();
    const int codiceProgetto = r.CodiceProgetto();
    const int situazione = r.SituazioneDEZGrid();

    Controllo(QStringLiteral("ButtonRicerche"))->setVisible(r.HaRicerche());
    Controllo(QStringLiteral("ButtonStampa"))->setVisible(r.HaStampa());
    // With the four editing buttons hidden, the other four move up into the free places, 24 pixels
    // apart from the top 8.
    if (r.NascondiNuovoEditaDuplicaElimina()) {
        for (const char *nome : {"ButtonNuovo", "ButtonEdit", "ButtonElimina", "ButtonDuplica"})
            Controllo(QString::fromLatin1(nome))->hide();
        const std::pair<const char *, int> spostati[] = {
            {"ButtonRicerche", 8}, {"ButtonStampa", 32}, {"ButtonChiudi", 56}, {"ButtonRefresh", 80}};
        for (const auto &[nome, top] : spostati) {
            QWidget *b = Controllo(QString::fromLatin1(nome));
            b->move(b->x(), top);
        }
    }
    // The missing fields are removed before the detail controls are made, so that no box is
    // created for a column the table lacks.
    PreparaTabella();
    TogliCampiVisAssenti();
    CreaControlliDettaglio();

    m_grid->CodiceProgetto = codiceProgetto;
    m_grid->SetSituazione(situazione);
    m_grid->Utente = tabX.GetNumUser();
    m_grid->NomeTabella = m_nomeTabella;
    m_grid->TabellaPiccola = true;
    m_grid->DirectoryBin = tabX.GetV(QStringLiteral("BinDir"));
    m_grid->Ditta = tabX.Ditta();
    m_grid->AbilitaRicF5Sempre = true;
    // Set before Open, since QueryMainBeforeOpen is what gives the query its SQL.
    m_queryMain->BeforeOpen = [this](TDataSet &) { QueryMainBeforeOpen(); };
    m_queryMain->BeforeClose = [this](TDataSet &) { ScritturaNonChiesta([&] { QueryMainBeforeClose(); }); };
    m_queryMain->AfterScroll = [this](TDataSet &) { ui::Protetto([&] { QueryMainAfterScroll(); }); };
    // Opening refreshes the panel too, so the first row is shown without a scroll.
    m_queryMain->AfterOpen = [this](TDataSet &) { ui::Protetto([&] { QueryMainAfterScroll(); }); };
    m_grid->SetDataSource(m_dataSource);
    m_grid->SetSorgenteDati(m_queryMain);
    m_grid->Loaded();

    m_queryMain->Open();
    if (!r.PosizionaCampi().isEmpty())
        Posiziona(r.PosizionaCampi(), r.PosizionaValori());
    CaricaPosizioneFinestra(*this, tabX.GetNumUser(), m_situazioneForm, m_codiceProgettoForm,
                            *tabX.IBDatabase1);
}

// Looks the table up in the database catalogue. The comparison is exact, so m_nomeTabella must be
// written as the catalogue stores it.
bool TCSDForm::TabellaPresente()
{
    if (!m_transazione->InTransaction())
        m_transazione->StartTransaction();
    TIBSQL sql;
    sql.SetDatabase(m_database);
    sql.SetTransaction(m_transazione);
    sql.SQL() << QStringLiteral("SELECT COUNT(*) C FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = :NOME");
    sql.ParamByName(QStringLiteral("NOME")).SetAsString(m_nomeTabella);
    sql.ExecQuery();
    // COUNT returns one row even when nothing matches, so the field can be read without an Eof
    // test.
    const bool presente = sql.Fields(0).AsInt64() > 0;
    sql.Close();
    return presente;
}

// Returns normally when the table exists or has just been created. Otherwise the user is told why
// and FinestraRinunciata ends the opening, so the code after the call can count on the table.
void TCSDForm::PreparaTabella()
{
    if (TabellaPresente())
        return;
    const QString mancante =
        QStringLiteral("Attenzione: la tabella %1 non esiste nell'archivio.").arg(m_nomeTabella);
    const QString crea = m_richiesta->CreaTabella();
    if (crea.trimmed().isEmpty()) {
        ui::messageDlg(mancante, ui::MessageKind::Warning, ui::Buttons::Ok);
        throw FinestraRinunciata();
    }
    // Only the creation of the request's own table is ever run.
    if (!IstruzioneCreaTabella(crea, m_nomeTabella)) {
        ui::messageDlg(mancante + QStringLiteral("\nIl testo di CreaTabella non è una sola istruzione "
                                                 "CREATE TABLE di questa tabella: non è stato eseguito."),
                       ui::MessageKind::Warning, ui::Buttons::Ok);
        throw FinestraRinunciata();
    }
    try {
        TIBSQL sql;
        sql.SetDatabase(m_database);
        sql.SetTransaction(m_transazione);
        // The statement takes no parameters; with the check off, a colon in its text is not read
        // as the start of one.
        sql.SetParamCheck(false);
        sql.SQL() << crea;
        sql.ExecQuery();
        // Firebird carries out table creation at commit. Retaining keeps the transaction open for
        // the column queries that follow.
        m_transazione->CommitRetaining();
    } catch (const std::exception &e) {
        // Undoes the failed creation while keeping the transaction usable.
        if (m_transazione->InTransaction())
            m_transazione->RollbackRetaining();
        ui::showMessage(QStringLiteral("Impossibile creare la tabella\n") + CausaErrore(e));
        throw FinestraRinunciata();
    }
}

// Compares the request's CampiVis with the real columns and takes the missing ones out of
// m_richiesta itself, so the later readers of CampiVis no longer meet them. The user gets one
// warning naming what was removed.
void TCSDForm::TogliCampiVisAssenti()
{
    QStringList colonne;
    for (const CampoTabella &c : LeggiCampiTabella(*m_transazione, m_nomeTabella))
        colonne << c.Nome;
    QStringList tolti = m_richiesta->TogliCampiVisAssenti(colonne);
    if (tolti.isEmpty())
        return;
    // An entry without a name would leave a gap in the message, so it gets a visible label.
    for (QString &nome : tolti)
        if (nome.isEmpty())
            nome = QStringLiteral("(senza nome)");
    const QString testo =
        tolti.size() == 1
            ? QStringLiteral("Attenzione: il campo %1 di CampiVis non esiste nella tabella %2 e non "
                             "è mostrato.")
            : QStringLiteral("Attenzione: i campi %1 di CampiVis non esistono nella tabella %2 e "
                             "non sono mostrati.");
    // Both values go into one arg call, which fills the places in a single pass; a percent sign in
    // a field name is therefore not taken for a place.
    ui::messageDlg(testo.arg(tolti.join(QStringLiteral(", ")), m_nomeTabella),
                   ui::MessageKind::Warning, ui::Buttons::Ok);
}

// Builds a caption button and a read-only box for each field of CampiVis, plus a label and a box
// where a decode is present. The prefixes B, IB, C and DIB before the field name form the object
// names; AggiornaDettaglio finds the boxes by IB and DIB.
void TCSDForm::CreaControlliDettaglio()
{
    const QList<CampoDEZ> campi = m_richiesta->CampiVis();
    if (campi.isEmpty())
        return;
    if (!m_transazione->InTransaction())
        m_transazione->StartTransaction();
    QStringList blob;
    for (const CampoTabella &c : LeggiCampiTabella(*m_transazione, m_nomeTabella))
        if (c.Tipo == QLatin1String("BLOB"))
            blob << c.Nome;
    // The running top of the next row: a line takes 30, a BLOB memo 42 and a decode 30 more. A
    // first plain field with a decode sits at 5 and 35, and the next field at 65.
    int y = 5;
    for (const CampoDEZ &campo : campi) {
        auto *b = new QPushButton(campo.Etichetta, this);
        b->setObjectName(QStringLiteral("B") + campo.Nome);
        b->setGeometry(5, y, 130, 25);
        b->setFocusPolicy(Qt::ClickFocus);
        QWidget *input = nullptr;
        if (blob.contains(campo.Nome)) {
            auto *memo = new QPlainTextEdit(this);
            PreparaSolaLettura(*memo);
            memo->setGeometry(145, y + 3, 280, 46);
            input = memo;
            y += 42;
        } else {
            auto *edit = new QLineEdit(this);
            PreparaSolaLettura(*edit);
            edit->setGeometry(145, y + 3, 280, 24);
            input = edit;
            y += 30;
        }
        input->setObjectName(QStringLiteral("IB") + campo.Nome);
        // The caption gives the focus to its box, from where a long value can be scrolled or
        // copied.
        connect(b, &QPushButton::clicked, input, [input] { input->setFocus(); });
        if (campo.Decodifica.Presente) {
            auto *etichetta = new QLabel(campo.Decodifica.Etichetta, this);
            etichetta->setObjectName(QStringLiteral("C") + campo.Nome);
            etichetta->setGeometry(5, y, 130, 25);
            etichetta->setAlignment(Qt::AlignCenter);
            auto *dec = new QLineEdit(this);
            dec->setObjectName(QStringLiteral("DIB") + campo.Nome);
            PreparaSolaLettura(*dec);
            dec->setFocusPolicy(Qt::NoFocus);
            dec->setGeometry(145, y + 3, 280, 24);
            y += 30;
        }
    }
    // Long panels decide where the grid starts, while its bottom edge stays put. Six plain fields
    // give y = 185: with the constructor's sizes the grid then starts at 195 and is 439 - 195 + 1
    // = 245 high, and the image is 170 high.
    if (y > 175) {
        const int fondo = m_grid->geometry().bottom();
        m_grid->setGeometry(m_grid->x(), y + 10, m_grid->width(), fondo - (y + 10) + 1);
        m_imagePreview->resize(m_imagePreview->width(), y - 15);
    }
}

// Writes the query's SELECT from the current catalogue and the request's filter just before it
// opens. A refresh therefore picks up the columns again as well as the rows.
void TCSDForm::QueryMainBeforeOpen()
{
    // During a grid search the SQL already in the query must stay, or the reopening would lose the
    // search.
    if (m_grid->Tag != 0)
        return;
    if (!m_transazione->InTransaction())
        m_transazione->StartTransaction();
    QStringList nomi;
    // Quoting keeps mixed-case names and reserved words valid as column names.
    for (const CampoTabella &c : LeggiCampiTabella(*m_transazione, m_nomeTabella))
        nomi << quoteIdentifier(c.Nome);
    QStringList righe{QStringLiteral("SELECT ") + nomi.join(QLatin1Char(',')) + QStringLiteral(" FROM ")
                      + quoteIdentifier(m_nomeTabella) + QStringLiteral(" WHERE 1=1 ")};
    const FiltroDEZ filtro = m_richiesta->Filtro();
    if (filtro.Presente)
        righe << QStringLiteral(" AND ") + filtro.CampoFiltro + QStringLiteral(" IN (")
                     + PrepareSQLString(filtro.Query) + QStringLiteral(") ");
    m_queryMain->SQL() = righe;
    // The grid receives the same lines as the query before its saved appearance is loaded.
    m_grid->SQLIniziale = righe;
    m_grid->CaricaAspettoGriglia();
}

void TCSDForm::QueryMainBeforeClose()
{
    // The layout is saved for an ordinary close alone: not during a grid search, not for a query
    // already closed, and not while the appearance is being reset, when saving would bring the old
    // one back.
    if (m_grid->Tag == 0 && m_queryMain->Active() && !m_grid->AzzeramentoAspetto)
        m_grid->SalvaAspettoGriglia();
}

// Runs after each scroll and after opening, and brings the detail boxes and the photo in line with
// the current row.
void TCSDForm::QueryMainAfterScroll()
{
    AggiornaDettaglio();
    // Cleared before the tests below, so that a row without a photo does not keep showing the
    // previous one.
    m_imagePreview->clear();
    const QString campoFoto = m_richiesta->CampoFoto();
    if (campoFoto.isEmpty() || !m_queryMain->Active())
        return;
    // An unknown field name gives an empty path here, and so no picture instead of an error.
    TField *campo = m_queryMain->FindField(campoFoto);
    const QString percorso = campo ? campo->AsString() : QString();
    if (!percorso.isEmpty() && QFileInfo::exists(percorso)) {
        // A file that is not a readable image gives a null pixmap, which leaves the preview empty.
        const QPixmap immagine(percorso);
        m_imagePreview->setPixmap(
            immagine.scaled(m_imagePreview->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
}

// Copies the current row's texts into the boxes made by CreaControlliDettaglio and looks up the
// decodes. Each filled decode costs one query whenever the row changes.
void TCSDForm::AggiornaDettaglio()
{
    // Without a row the fields count as missing, so the boxes are emptied rather than left with
    // old values.
    const bool conRiga = m_queryMain->Active() && !m_queryMain->IsEmpty();
    for (const CampoDEZ &voce : m_richiesta->CampiVis()) {
        TField *campo = conRiga ? m_queryMain->FindField(voce.Nome) : nullptr;
        const QString testo = campo && !campo->IsNull() ? campo->Text() : QString();
        SetTestoControllo(Controllo(QStringLiteral("IB") + voce.Nome), testo);
        if (!voce.Decodifica.Presente)
            continue;
        QWidget *dec = Controllo(QStringLiteral("DIB") + voce.Nome);
        // Nothing to look up for an empty or NULL value; the box is cleared without a query.
        if (testo.isEmpty()) {
            SetTestoControllo(dec, QString());
            continue;
        }
        const DecodificaDEZ &d = voce.Decodifica;
        TIBSQL sql;
        sql.SetDatabase(m_database);
        sql.SetTransaction(m_transazione);
        sql.SQL() << QStringLiteral("SELECT %1 FROM %2 WHERE %3=:VALORE").arg(d.CampoDec, d.TabellaCol, d.CampoCol);
        // The value is bound as text, so its characters are not read as part of the statement.
        sql.ParamByName(QStringLiteral("VALORE")).SetAsString(testo);
        sql.ExecQuery();
        // A code without a match shows an empty decode, and of several matches the first is shown.
        SetTestoControllo(dec, sql.Eof() ? QString() : sql.Fields(0).AsString());
        sql.Close();
    }
}

// Moves to the row whose Campi (names joined by ";") match Valori in the same order, and returns
// false if the query is closed or no field is given. Case is ignored and the beginning of a value
// is enough: "ab" can stop at "ABC".
bool TCSDForm::Posiziona(const QString &Campi, const QStringList &Valori)
{
    if (!m_queryMain->Active() || Campi.isEmpty())
        return false;
    return m_queryMain->Locate(Campi, valoriLocate(Valori),
                               TLocateOptions(loCaseInsensitive) | loPartialKey);
}

// Makes a new command object at each call, so it works with the transactions and table name in
// force at that moment.
ComandiRecord TCSDForm::Comandi() const
{
    return ComandiRecord(*m_transazione, *m_transazione2, m_nomeTabella);
}

// Tells the user why a write changed nothing. Outcomes other than these two pass silently; errors
// arrive as exceptions and are handled by the callers.
void TCSDForm::MostraEsito(EsitoScrittura Esito, const QString &Operazione)
{
    if (Esito == EsitoScrittura::NessunaRiga)
        ui::messageDlg(QStringLiteral("Il record selezionato è già stato cancellato o modificato da un altro utente: ")
                           + Operazione + QStringLiteral(" annullata."),
                       ui::MessageKind::Warning, ui::Buttons::Ok);
    else if (Esito == EsitoScrittura::Indistinguibile)
        ui::messageDlg(QStringLiteral("La tabella non ha chiave primaria e il record selezionato non si distingue "
                                      "da altri: ")
                           + Operazione + QStringLiteral(" annullata."),
                       ui::MessageKind::Warning, ui::Buttons::Ok);
}

// Reloads the rows in a new transaction. The grid and the detail boxes follow through the open
// handlers, but the position is lost: callers that need it use Posiziona or the record number
// afterwards.
void TCSDForm::ButtonRefreshClick()
{
    if (m_transazione->InTransaction())
        m_transazione->CommitRetaining();
    // The close comes before the full commit because the query's cursor lives in that transaction.
    // A retaining commit alone would keep the old context, and under snapshot isolation also the
    // old view of the data.
    m_queryMain->Close();
    if (m_transazione->InTransaction())
        m_transazione->Commit();
    m_transazione->StartTransaction();
    m_queryMain->Open();
}

// Runs the dialog until the insert succeeds or the user gives up, then reloads and moves to the
// new record by the key values typed.
void TCSDForm::ButtonNuovoClick()
{
    OrigineNuovoForm origine{m_richiesta.get(), m_nomeTabella, m_transazione, TabX().GetNumUser()};
    const std::unique_ptr<TCSDNuovoForm> nuovo = TCSDNuovoForm::CreateNuovo(this, origine);
    TCSDNuovoForm &dialogo = *nuovo;
    ComandiRecord comandi = Comandi();
    TestiCampi testi;
    // A record the archive refuses is told with its cause, and the dialog
    // comes back with what was typed, to be mended or given up.
    for (;;) {
        if (ui::current().runModal(dialogo) != QDialog::Accepted)
            return;
        // Collected anew each round, so that a text from a refused attempt cannot remain.
        testi.clear();
        for (const CampoTabella &c : comandi.Campi())
            testi.insert(c.Nome, dialogo.TestoInput(c.Nome));
        try {
            comandi.Inserisci(testi);
            break;
        } catch (const std::exception &e) {
            ui::showMessage(QStringLiteral("E' avvenuto un errore durante l' inserimento del nuovo "
                                           "record. Operazione annullata.\n")
                            + CausaErrore(e));
        }
    }
    // A key without a text in the map gives an empty value, which keeps values and key names equal
    // in number.
    const QStringList chiavi = comandi.CampiChiave();
    QStringList valori;
    for (const QString &k : chiavi)
        valori << testi.value(k);
    ButtonRefreshClick();
    Posiziona(chiavi.join(QLatin1Char(';')), valori);
}

// Edits the current record against a copy taken before the dialog opens. Modifica receives the
// typed row, the texts before and the texts after; a conflict with another user leaves the dialog
// open for a second confirmation.
void TCSDForm::ButtonEditClick()
{
    if (!m_queryMain->Active() || m_queryMain->IsEmpty()) {
        ui::messageDlg(kTabellaVuota, ui::MessageKind::Warning, ui::Buttons::Ok);
        return;
    }
    OrigineNuovoForm origine{m_richiesta.get(), m_nomeTabella, m_transazione, TabX().GetNumUser()};
    const std::unique_ptr<TCSDNuovoForm> edita = TCSDNuovoForm::CreateEdita(this, origine);
    TCSDNuovoForm &dialogo = *edita;
    // Both copies are taken here because the refresh after a conflict reopens the dataset; the
    // later rounds still compare with the record as first read.
    const RigaTabella riga = RigaCorrente(*m_queryMain);
    const TestiCampi prima = TestiCorrenti(*m_queryMain);
    for (auto it = prima.cbegin(); it != prima.cend(); ++it)
        dialogo.SetTestoInput(it.key(), it.value());
    ComandiRecord comandi = Comandi();
    TestiCampi dopo;
    for (;;) {
        if (ui::current().runModal(dialogo) != QDialog::Accepted)
            return;
        dopo.clear();
        // Fields without an input in the dialog stay out of the new texts, so they are not
        // mistaken for fields the user emptied.
        for (auto it = prima.cbegin(); it != prima.cend(); ++it)
            if (dialogo.Input(it.key()))
                dopo.insert(it.key(), dialogo.TestoInput(it.key()));
        try {
            // A return without an exception ends the loop, even if MostraEsito reports that
            // nothing was written.
            MostraEsito(comandi.Modifica(riga, prima, dopo), QStringLiteral("modifica"));
            break;
        } catch (const std::exception &e) {
            // The refresh restarts the transaction object given to comandi instead of replacing
            // it, so the next round can use the same comandi.
            if (ModificatoDaAltri(e)) {
                // A fresh snapshot, so that confirming again writes the
                // fields changed in the dialog over the other user's save.
                QStringList valori;
                const QStringList chiavi = comandi.CampiChiave();
                // The edit was not saved, so the record is looked for under its old key.
                for (const QString &k : chiavi)
                    valori << prima.value(k);
                ButtonRefreshClick();
                Posiziona(chiavi.join(QLatin1Char(';')), valori);
                ui::showMessage(QStringLiteral(
                    "Il record è stato modificato da un altro utente dopo che è stato letto: la "
                    "modifica non è stata salvata.\nI valori scritti restano nel dialogo: "
                    "confermare di nuovo per salvarli, o annullare."));
            } else {
                ui::showMessage(QStringLiteral("La modifica del record non è riuscita ed è stata "
                                               "annullata.\n")
                                + CausaErrore(e));
            }
        }
    }
    // The key itself may have been edited: if it went from "A1" to "B1", the record is now found
    // under "B1". A key without an input keeps its old value.
    const QStringList chiavi = comandi.CampiChiave();
    QStringList valori;
    for (const QString &k : chiavi)
        valori << dopo.value(k, prima.value(k));
    ButtonRefreshClick();
    Posiziona(chiavi.join(QLatin1Char(';')), valori);
}

// Reads the record again before asking, so the user is not asked to confirm the deletion of one
// that is gone or cannot be told from others.
void TCSDForm::ButtonEliminaClick()
{
    if (!m_queryMain->Active() || m_queryMain->IsEmpty()) {
        ui::messageDlg(kTabellaVuota, ui::MessageKind::Warning, ui::Buttons::Ok);
        return;
    }
    const RigaTabella riga = RigaCorrente(*m_queryMain);
    ComandiRecord comandi = Comandi();
    const EsitoScrittura riletto = comandi.Rileggi(riga);
    if (riletto == EsitoScrittura::NessunaRiga) {
        ui::messageDlg(QStringLiteral("Il record selezionato è già stato cancellato da un altro utente"),
                       ui::MessageKind::Warning, ui::Buttons::Ok);
        return;
    }
    if (riletto == EsitoScrittura::Indistinguibile) {
        MostraEsito(riletto, QStringLiteral("eliminazione"));
        return;
    }
    if (ui::messageDlg(QStringLiteral("Eliminare il record selezionato?"), ui::MessageKind::Confirmation,
                       ui::Buttons::YesNo)
        != ui::Answer::Yes)
        return;
    // Taken before the deletion, since the reload starts again from the first row. With record 5
    // deleted, First and MoveBy(4) land on the record that was sixth; for position 1 the reload is
    // enough.
    const int posizione = m_queryMain->RecNo();
    try {
        // The record can still vanish while the question is open, so the outcome is reported a
        // second time.
        const EsitoScrittura esito = comandi.Elimina(riga);
        MostraEsito(esito, QStringLiteral("eliminazione"));
    } catch (...) {
        ui::messageDlg(QStringLiteral("Errore interno: impossibile eliminare il record selezionato"),
                       ui::MessageKind::Error, ui::Buttons::Ok);
        // After a failed deletion the rows are not reloaded, and the grid stays where it was.
        return;
    }
    ButtonRefreshClick();
    // The same place, within the rows left.
    if (!m_queryMain->IsEmpty() && posizione > 1) {
        m_queryMain->First();
        m_queryMain->MoveBy(posizione - 1);
    }
}

// Duplicates the current record through two functions registered in ApritoriFinestre: one copies
// the record named by its key values, the other pastes it, with the request's generator name and
// field.
void TCSDForm::ButtonDuplicaClick()
{
    if (!m_queryMain->Active() || m_queryMain->IsEmpty()) {
        ui::messageDlg(kTabellaVuota, ui::MessageKind::Warning, ui::Buttons::Ok);
        return;
    }
    ApritoriFinestre &apritori = apritoriFinestre();
    // Both are checked first, so that no copy is made that could not be pasted.
    if (!apritori.CopiaRecord || !apritori.IncollaRecord) {
        ui::messageDlg(QStringLiteral("La copia e l'incolla dei record non sono disponibili"),
                       ui::MessageKind::Warning, ui::Buttons::Ok);
        return;
    }
    const QStringList chiavi = Comandi().CampiChiave();
    QList<QPair<QString, QString>> valori;
    for (const QString &k : chiavi) {
        TField *campo = m_queryMain->FindField(k);
        // A NULL or missing key field goes as an empty text, so that each key name keeps its entry
        // in the document.
        valori.append({k, campo && !campo->IsNull() ? campo->Text() : QString()});
    }
    const RichiestaDEZ &r = *m_richiesta;
    // Declared outside the try block because BufferHost is built on its bytes, which must stay
    // alive and unmoved during the call. The added zero ends the text inside the array's own
    // length.
    QByteArray copia = toWin1252(DocumentoCopia(m_nomeTabella, valori));
    copia.append('\0');
    int copiato = 0;
    try {
        BufferHost buffer(copia.data());
        copiato = apritori.CopiaRecord(TabX().GetNumUser(), buffer, QStringLiteral("Archivio"));
    } catch (...) {
        ui::messageDlg(QStringLiteral("Errore nell'accesso alla DLL KorvaF"), ui::MessageKind::Error,
                       ui::Buttons::Ok);
        copiato = 0;
    }
    // A copy that did not happen is never pasted.
    if (copiato <= 0)
        return;
    try {
        apritori.IncollaRecord(TabX().GetNumUser(),
                               DocumentoIncolla(m_nomeTabella, chiavi, r.GeneratoreNome(), r.GeneratoreCampo()),
                               QStringLiteral("Archivio"));
    } catch (...) {
        ui::messageDlg(QStringLiteral("Errore nell'accesso alla DLL KorvaF"), ui::MessageKind::Error,
                       ui::Buttons::Ok);
    }
    // Runs after a failed paste too, so the grid shows what is really in the table.
    ButtonRefreshClick();
}

// Opens the search window with the request's own search text and moves to the row it returns. An
// empty result leaves the position unchanged.
void TCSDForm::ButtonRicercheClick()
{
    ApritoriFinestre &apritori = apritoriFinestre();
    if (!apritori.ApriDEZRicercheForm)
        return;
    const QString ricerche = m_richiesta->Ricerche();
    const QString risultato = apritori.ApriDEZRicercheForm(TabX().GetNumUser(), 0, ricerche);
    if (risultato.isEmpty())
        return;
    // The search text is itself a request. If it names no return fields, the result is read as the
    // key values, in the order of CampiChiave.
    QStringList campi = RichiestaDEZ(ricerche).CampiRitorno();
    if (campi.isEmpty())
        campi = Comandi().CampiChiave();
    const QStringList valori = DividiValori(QStringLiteral(";"), risultato);
    // A value holding ";" gives more values than fields: no row is guessed.
    if (valori.size() != campi.size())
        return;
    Posiziona(campi.join(QLatin1Char(';')), valori);
}

// Loads the print library for this one call, passes it the request's print text and unloads it
// again.
void TCSDForm::ButtonStampaClick()
{
    std::unique_ptr<QLibrary> libreria;
    try {
        libreria = CaricaLibreriaEsterna(QStringLiteral("Nirp.dll"));
        if (!libreria)
            return;
        const auto stampa =
            reinterpret_cast<nirp::ShowNirp11UniFormDFn>(libreria->resolve(nirp::kShowNirp11UniFormD));
        // The pointer is null when the library does not export the function; then nothing is
        // printed and no message appears.
        if (stampa) {
            // Kept in a variable so that the bytes behind constData live until the call returns.
            const QByteArray richiesta = toWin1252(m_richiesta->Stampa());
            stampa(TabX().GetNumUser(), 0, richiesta.constData());
        }
    } catch (...) {
        ui::messageDlg(QStringLiteral("Errore nell'accesso alla DLL Nirp"), ui::MessageKind::Error,
                       ui::Buttons::Ok);
    }
    // Placed after the try block so that it also runs when the call failed. Destroying a QLibrary
    // does not unload it.
    if (libreria)
        libreria->unload();
}

void TCSDForm::GridMainInizioRicerca(TCSDGrid &Sender)
{
    Sender.Tag = 1;
}

void TCSDForm::GridMainFineRicerca(TCSDGrid &Sender)
{
    Sender.Tag = 0;
}

void TCSDForm::GridMainKeyUp(int Tasto)
{
    m_grid->EseguiVoceDelTasto(Tasto);
}

bool TCSDForm::eventFilter(QObject *watched, QEvent *event)
{
    // A release that arrives after the focus has left the grid is ignored. The event is then
    // passed on, so the grid still handles the key itself.
    if (watched == m_grid && event->type() == QEvent::KeyRelease && m_grid->hasFocus())
        GridMainKeyUp(static_cast<QKeyEvent *>(event)->key());
    return QWidget::eventFilter(watched, event);
}

// Saves the grid's layout while the query is still open, then closes the query, and hands the
// window to AllaChiusura last, with the codes under which its position was loaded. Closing is
// accepted in the end, without a question to the user.
void TCSDForm::closeEvent(QCloseEvent *event)
{
    ScritturaNonChiesta([&] { m_grid->SalvaAspettoGriglia(); });
    if (m_queryMain->Active())
        ui::Protetto([&] { m_queryMain->Close(); });
    m_chiamata.AllaChiusura(*this, m_situazioneForm, m_codiceProgettoForm);
    event->accept();
}

} // namespace korvaf
