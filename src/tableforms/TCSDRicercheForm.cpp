/*
 * Shows the rows of one table in a grid under filter boxes built from a request, and hands the
 * chosen row back as text. The constructor builds the fixed controls; InizializzazioneDEZ, called
 * once Xml is set, picks the database, adds a row of controls per search field and opens the
 * query. Opening QueryMain is what turns the typed filters into SQL, so the handlers that change a
 * filter just close and reopen it. Moving through the rows refreshes the current values, their
 * decodes and the picture. GridMain's Tag is the shared flag that keeps these hooks out of the
 * grid's own searches, and closeEvent delivers Risultato.
 */
#include "tableforms/TCSDRicercheForm.h"
#include "tableforms/SolaLettura.h"
#include "tableforms/DisegnoCellaFinestra.h"

#include "context/callcontext/TTabXForm.h"
#include "context/datamodule/TDataModuleKorvaF.h"
#include "context/gridtables/CheckDEZTables.h"
#include "context/positions/PosizioneFinestra.h"
#include "context/utilities/ScritturaNonChiesta.h"
#include "grid/TCSDGrid.h"
#include "platform/dataset/DatabaseError.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/firebird/EIBError.h"
#include "platform/firebird/RifiutoIstruzione.h"
#include "platform/firebird/TIBDatabase.h"
#include "platform/firebird/TIBTransaction.h"
#include "platform/firebird/datasets/TIBQuery.h"
#include "platform/ui/ErrorPolicy.h"
#include "platform/ui/UiService.h"
#include "tableforms/AnteprimaImmagine.h"
#include "tableforms/ApriDEZRicercheForm.h"
#include "tableforms/RisultatoRicerca.h"
#include "tableforms/TCSDForm.h"

#include <QAction>
#include <QCloseEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>

namespace korvaf {

// The controls of one filter row.
struct TCSDRicercheForm::Riga
{
    // Holds the request's description of the field; its Nome also finds the row again when a
    // search or file button is pressed.
    CampoDEZ Campo;
    QPushButton *Bottone = nullptr;
    QLineEdit *Filtro = nullptr;
    // Stays null unless the field has a second-level search.
    QPushButton *Ricerca = nullptr;
    // Stays null unless the request names this field as its file field.
    QPushButton *File = nullptr;
    QLineEdit *Corrente = nullptr;
    // This label and the two decode boxes exist together or not at all: they are created when the
    // field has a decode, and the decode handlers are connected in that same case.
    QLabel *EtichettaDec = nullptr;
    QLineEdit *FiltroDec = nullptr;
    QLineEdit *CorrenteDec = nullptr;
};

namespace {

QPushButton *bottone(QWidget *padre, const QString &nome, const QString &testo, QRect posto)
{
    auto *b = new QPushButton(testo, padre);
    b->setObjectName(nome);
    b->setGeometry(posto);
    b->setAutoDefault(false);
    return b;
}

QLineEdit *casella(QWidget *padre, const QString &nome, QRect posto, bool solaLettura)
{
    auto *e = new QLineEdit(padre);
    e->setObjectName(nome);
    e->setGeometry(posto);
    if (solaLettura) {
        PreparaSolaLettura(*e);
        // Neither Tab nor a click gives the box the focus, so the keyboard stays with the controls
        // that take input.
        e->setFocusPolicy(Qt::NoFocus);
    }
    return e;
}

} // namespace

// Leaves the window built but without database or rows: Xml has to be set and InizializzazioneDEZ
// called before the queries can be used.
TCSDRicercheForm::TCSDRicercheForm(QWidget *owner, TDataModuleKorvaF *&DataModuleHolder)
    : QWidget(owner, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                         | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint),
      m_chiamata(DataModuleHolder)
{
    setObjectName(QStringLiteral("CSDRicercheForm"));
    costruisci();
    Inizializzazione();
}

TCSDRicercheForm::~TCSDRicercheForm()
{
    // The grid lets go of the query before the query goes.
    if (GridMain)
        GridMain->SetDataSource(nullptr);
    // The queries have no owner to delete them. They go here, in the destructor's body, because
    // members are destroyed after it: m_queryAux2 must be gone before m_transazione2, the
    // transaction it points to.
    delete QueryMain;
    delete m_queryAux1;
    delete m_queryAux2;
    delete m_queryDec;
}

// Needs a call context to be present, as the pointer is dereferenced untested; Inizializzazione,
// which can run without one, asks m_chiamata itself.
TTabXForm &TCSDRicercheForm::tabX() const
{
    return *m_chiamata.TabX();
}

void TCSDRicercheForm::costruisci()
{
    setWindowTitle(QStringLiteral("Ricerca"));
    setGeometry(316, 301, 888, 461);
    QFont carattere(QStringLiteral("Tahoma"));
    carattere.setPixelSize(13);
    setFont(carattere);

    ImagePreview = new QLabel(this);
    ImagePreview->setObjectName(QStringLiteral("ImagePreview"));
    ImagePreview->setGeometry(610, 8, 147, 140);
    ImagePreview->setAlignment(Qt::AlignCenter);
    ImagePreview->setWordWrap(true);

    QueryMain = new TIBQuery;
    m_queryAux1 = new TIBQuery;
    m_queryAux2 = new TIBQuery;
    m_queryDec = new TIBQuery;
    m_dataSource = new TDataSource(this);
    m_dataSource->SetDataSet(QueryMain);

    GridMain = new TCSDGrid(this);
    GridMain->setObjectName(QStringLiteral("GridMain"));
    GridMain->setGeometry(5, 160, 866, 259);
    GridMain->OrderBy = true;
    GridMain->SetDataSource(m_dataSource);
    GridMain->installEventFilter(this);
    GridMain->setItemDelegate(new DisegnoCellaFinestra(GridMain));
    // These two hooks bracket a search run by the grid: Tag is 1 in between, and
    // QueryMainBeforeOpen, QueryMainBeforeClose and closeEvent read it.
    GridMain->OnInizioRicerca = [this](TCSDGrid &g) { GridMainInizioRicerca(g); };
    GridMain->OnFineRicerca = [this](TCSDGrid &g) { GridMainFineRicerca(g); };

    ButtonAttivaSel = bottone(this, QStringLiteral("ButtonAttivaSel"),
                              QStringLiteral("&Attiva selezione"), {762, 7, 110, 25});
    ButtonAnnSel = bottone(this, QStringLiteral("ButtonAnnSel"),
                           QStringLiteral("A&nnulla selezione"), {762, 31, 110, 25});
    ButtonRitorna =
        bottone(this, QStringLiteral("ButtonRitorna"), QStringLiteral("&Ritorna"), {762, 55, 110, 25});
    ButtonChiudi =
        bottone(this, QStringLiteral("ButtonChiudi"), QStringLiteral("&Chiudi"), {762, 79, 110, 25});
    ButtonRefresh = bottone(this, QStringLiteral("ButtonRefresh"), QString(QChar(0x00B1)),
                            {841, 103, 31, 25});
    // Has to follow the creation of the picture, the grid and the five buttons, which it
    // dereferences. It is called by hand because Qt holds back the resize event of a hidden widget
    // until it is shown.
    disponi();
    setTabOrder(GridMain, ButtonChiudi);
    setTabOrder(ButtonChiudi, ButtonRefresh);
    setTabOrder(ButtonRefresh, ButtonAttivaSel);
    setTabOrder(ButtonAttivaSel, ButtonAnnSel);
    setTabOrder(ButtonAnnSel, ButtonRitorna);

    connect(ButtonAttivaSel, &QPushButton::clicked, this, [this] { ButtonAttivaSelClick(); });
    connect(ButtonAnnSel, &QPushButton::clicked, this, [this] { ButtonAnnSelClick(); });
    connect(ButtonChiudi, &QPushButton::clicked, this, [this] { ButtonChiudiClick(); });
    connect(ButtonRefresh, &QPushButton::clicked, this, [this] { ButtonRefreshClick(); });

    // Errors are caught at the hook, so a picture or a value that cannot be read does not break
    // off the cursor movement that led here.
    QueryMain->AfterScroll = [this](TDataSet &) { ui::Protetto([this] { QueryMainAfterScroll(); }); };
    // An empty result scrolls nowhere: the current values and the picture
    // of the rows before go all the same.
    QueryMain->AfterOpen = [this](TDataSet &ds) {
        if (ds.IsEmpty())
            ui::Protetto([this] { QueryMainAfterScroll(); });
    };
    QueryMain->BeforeClose = [this](TDataSet &) { ScritturaNonChiesta([this] { QueryMainBeforeClose(); }); };
}

void TCSDRicercheForm::Inizializzazione()
{
    const TTabXForm *t = m_chiamata.TabX();
    // Without a call context the title stays the plain "Ricerca" set by costruisci.
    if (t)
        setWindowTitle(QStringLiteral("Ricerca - Utente: ") + t->GetNomeUser()
                       + QStringLiteral(" - Ditta: ") + t->Ditta());
    m_chiamata.ApertoDaHost = false;
}

// The order matters: request and codes first, then the database, the table check, the filter rows,
// the grid's settings and at last the first query, which needs all of these. An exception leaves
// the steps after it undone.
void TCSDRicercheForm::InizializzazioneDEZ()
{
    m_richiesta = std::make_unique<RichiestaDEZ>(Xml);
    const RichiestaDEZ &r = *m_richiesta;
    m_nomeTabella = r.NomeTabella();
    const int codiceProgetto = r.CodiceProgetto();
    const int situazioneGriglia = r.SituazioneDEZGrid();
    m_codiceProgettoForm = r.Testo(QStringLiteral("CodiceProgettoForm"));
    m_situazioneForm = r.Testo(QStringLiteral("SituazioneForm"));
    // Codes that are not whole numbers stop here, before anything shows.
    const int progettoForm = ConvertiIntero(m_codiceProgettoForm);
    const int situazioneForm = ConvertiIntero(m_situazioneForm);

    TTabXForm &t = tabX();
    m_listino = r.UsaListino();
    // The price list lives on the second connection and the archive on the first; database and
    // transaction must be chosen as a pair.
    m_database = m_listino ? t.IBDatabase2 : t.IBDatabase1;
    m_transazione = m_listino ? t.IBTransaction2 : t.IBTransaction1;
    // m_queryAux2 gets a transaction of its own, apart from the one QueryMain reads in. In
    // Firebird these parameters mean a snapshot view of the data and an immediate error on a lock
    // conflict instead of a wait.
    m_transazione2 = std::make_unique<TIBTransaction>();
    m_transazione2->SetDefaultDatabase(m_database);
    m_transazione2->SetParams({QStringLiteral("isc_tpb_concurrency"),
                               QStringLiteral("isc_tpb_nowait")});
    for (TIBQuery *q : {QueryMain, m_queryAux1, m_queryDec}) {
        q->SetDatabase(m_database);
        q->SetTransaction(m_transazione);
    }
    m_queryAux2->SetDatabase(m_database);
    m_queryAux2->SetTransaction(m_transazione2.get());
    // Must come before the transaction is started and the catalogue is read, as both need an open
    // connection.
    if (!m_database->Connected())
        throw EDatabaseError(QStringLiteral("Attenzione: l'archivio della ricerca non è aperto."));
    m_transazione2->StartTransaction();

    CheckDEZTables(*m_database, *m_transazione);
    // A table the archive does not have is told once, and no window opens.
    if (colonneTabella().isEmpty()) {
        ui::messageDlg(QStringLiteral("Attenzione: la tabella %1 non esiste nell'archivio.")
                           .arg(m_nomeTabella),
                       ui::MessageKind::Warning, ui::Buttons::Ok);
        throw FinestraRinunciata();
    }

    const int libera = costruisciRighe();

    // The query's own hooks go first: the grid chains them.
    QueryMain->BeforeOpen = [this](TDataSet &ds) { QueryMainBeforeOpen(ds); };
    GridMain->CodiceProgetto = codiceProgetto;
    GridMain->SetSituazione(situazioneGriglia);
    GridMain->Utente = t.GetNumUser();
    GridMain->NomeTabella = m_nomeTabella;
    GridMain->Loaded();
    GridMain->SetSorgenteDati(QueryMain);
    GridMain->TabellaPiccola = true;
    GridMain->DirectoryBin = t.GetV(QStringLiteral("BinDir"));
    GridMain->Ditta = t.Ditta();

    // The grid starts at 160, so filter rows ending by 150 leave it where it is. Otherwise its top
    // moves down and its bottom edge stays. Example at the design size: seven lines of 30 give
    // libera = 215, so the grid starts at 225 with height 418 - 225 + 1 = 194, and the picture
    // becomes 200 high.
    if (libera > 150) {
        const int fondo = GridMain->geometry().bottom();
        GridMain->setGeometry(GridMain->x(), libera + 10, GridMain->width(),
                              fondo - (libera + 10) + 1);
        ImagePreview->setFixedHeight(libera - 15);
    }
    // Records the space below the grid, which disponi then keeps at every resize. At the design
    // size it is 461 - 418 - 1 = 42.
    m_altezzaGrigliaMargine = height() - GridMain->geometry().bottom() - 1;

    // No SQL has been set up to here: QueryMainBeforeOpen writes it during this call, from the
    // default values already in the filter boxes.
    QueryMain->Open();

    const QString campi = r.PosizionaCampi();
    if (!campi.isEmpty()) {
        const QStringList valori = r.PosizionaValori();
        // One value goes in bare, several as a list that is matched to the fields in campi by
        // position.
        QVariant chiavi = valori.size() == 1 ? QVariant(valori.first()) : QVariant(QVariantList(valori.begin(), valori.end()));
        // Case is ignored and the beginning of a value is enough, so "ros" finds "Rossi". With no
        // match the window starts on the first row.
        if (!QueryMain->Locate(campi, chiavi, TLocateOptions(loCaseInsensitive) | loPartialKey))
            QueryMain->First();
    }

    // With the price list the archive is not connected: no position.
    if (!m_listino && t.IBDatabase1->Connected())
        CaricaPosizioneFinestra(*this, t.GetNumUser(), situazioneForm, progettoForm,
                                *t.IBDatabase1);
}

// Returns the first free vertical position below the rows. A field takes 30 pixels, and 30 more
// when it has a decode: two fields, one of them decoded, give 5 + 60 + 30 = 95. The object names
// are a prefix plus the field name, such as "FB" for the filter and "CB" for the current value.
int TCSDRicercheForm::costruisciRighe()
{
    const RichiestaDEZ &r = *m_richiesta;
    const QString focus = r.FocusIniziale();
    const QString campoFile = r.CampoFile();
    int t = 5;
    for (const CampoDEZ &campo : r.CampiRic()) {
        auto riga = std::make_shared<Riga>();
        riga->Campo = campo;
        const QString n = campo.Nome;
        riga->Bottone = bottone(this, "B" + n, campo.Etichetta, {5, t, 130, 25});
        riga->Bottone->setFocusPolicy(Qt::NoFocus);
        riga->Filtro = casella(this, "FB" + n, {145, t + 3, 200, 21}, false);
        riga->Filtro->setText(campo.ValoreDefault);
        if (focus == n)
            m_focusIniziale = riga->Filtro;
        if (campo.HaRicercaSecLiv()) {
            riga->Ricerca = bottone(this, "BRIC" + n, QStringLiteral("..."), {350, t, 25, 25});
            riga->Ricerca->setFocusPolicy(Qt::NoFocus);
            connect(riga->Ricerca, &QPushButton::clicked, this,
                    [this, n] { ui::Protetto([&] { ricercaSecondoLivello(n); }); });
        }
        if (campoFile == n) {
            riga->File = bottone(this, "BC" + n, QStringLiteral("..."), {350, t, 25, 25});
            riga->File->setFocusPolicy(Qt::NoFocus);
            connect(riga->File, &QPushButton::clicked, this,
                    [this, n] { ui::Protetto([&] { sceltaFile(n); }); });
        }
        riga->Corrente = casella(this, "CB" + n, {390, t + 3, 200, 21}, true);
        QLineEdit *filtro = riga->Filtro;
        // The caption button does not take the focus itself; a click on it moves the focus to the
        // row's filter.
        connect(riga->Bottone, &QPushButton::clicked, filtro, [filtro] { filtro->setFocus(); });
        connect(filtro, &QLineEdit::returnPressed, this, [this] { FEditKeyPress(); });
        t += 30;
        if (campo.Decodifica.Presente) {
            riga->EtichettaDec = new QLabel(campo.Decodifica.Etichetta, this);
            riga->EtichettaDec->setObjectName("C" + n);
            riga->EtichettaDec->setGeometry(5, t, 130, 25);
            riga->EtichettaDec->setAlignment(Qt::AlignCenter);
            riga->FiltroDec = casella(this, "IFFB" + n, {145, t + 3, 200, 21}, true);
            riga->CorrenteDec = casella(this, "IRCB" + n, {390, t + 3, 200, 21}, true);
            // A plain pointer is enough for the handlers: m_righe keeps the row alive, and rows
            // are added to it but not removed while the window lives.
            Riga *p = riga.get();
            connect(filtro, &QLineEdit::textChanged, this,
                    [this, p] { ui::Protetto([&] { IEditFDecod(*p); }); });
            connect(riga->Corrente, &QLineEdit::textChanged, this,
                    [this, p] { ui::Protetto([&] { IEditRDecod(*p); }); });
            t += 30;
        }
        m_righe.append(riga);
    }
    // Puts the grid right after the starting filter in the Tab order that costruisci began with
    // the grid.
    if (m_focusIniziale)
        setTabOrder(m_focusIniziale, GridMain);
    return t;
}

// An empty list means the catalogue knows no such table; both callers test for that. It shares
// m_queryAux1 with tipoCampo, so neither may be called while the other is still reading rows.
QStringList TCSDRicercheForm::colonneTabella()
{
    m_queryAux1->Close();
    m_queryAux1->SQL() = QueryCampiTabella(m_nomeTabella);
    m_queryAux1->Open();
    QStringList colonne;
    // Firebird pads fixed-length names with blanks, and trimming removes them before the names are
    // used to build the search.
    for (m_queryAux1->First(); !m_queryAux1->Eof(); m_queryAux1->Next())
        colonne.append(m_queryAux1->FieldByName(QStringLiteral("NOMECAMPO"))->AsString().trimmed());
    m_queryAux1->Close();
    return colonne;
}

// Gives an empty type when the table has no such field.
QString TCSDRicercheForm::tipoCampo(const QString &Campo)
{
    m_queryAux1->Close();
    m_queryAux1->SQL() = QueryCampiTabella(m_nomeTabella, Campo);
    m_queryAux1->Open();
    const QString tipo = m_queryAux1->Eof()
                             ? QString()
                             : m_queryAux1->FieldByName(QStringLiteral("TIPOCAMPO"))->AsString();
    m_queryAux1->Close();
    return tipo;
}

// Boxes left empty are skipped, but a box holding just blanks counts as filled. Each filled one
// costs a catalogue query for its type, so the list is built when needed and not on every
// keystroke.
QList<FiltroDigitato> TCSDRicercheForm::FiltriDigitati()
{
    QList<FiltroDigitato> filtri;
    for (const auto &riga : m_righe) {
        const QString valore = riga->Filtro->text();
        if (valore.isEmpty())
            continue;
        filtri.append({riga->Campo.Nome, tipoCampo(riga->Campo.Nome), valore});
    }
    return filtri;
}

void TCSDRicercheForm::QueryMainBeforeOpen(TDataSet &)
{
    // Reset ahead of the Tag test, so that after any reopening the picture is loaded again even if
    // its path is the same.
    m_fotoMostrata = false;
    // The grid's own searches set the text themselves.
    if (GridMain->Tag == 1)
        return;
    const QStringList colonne = colonneTabella();
    if (colonne.isEmpty())
        throw EDatabaseError(QStringLiteral("Attenzione: la tabella %1 non esiste nell'archivio.").arg(m_nomeTabella));
    const QList<FiltroDigitato> filtri = FiltriDigitati();
    for (const FiltroDigitato &filtro : filtri) {
        // A non-zero result is the character the database's encoding cannot hold. Raising here
        // stops the opening before any SQL is replaced.
        if (const char32_t c = CarattereNonMemorizzabile(filtro.Valore, m_database->Encoding()))
            throw EIBError(QStringLiteral("Impossibile cercare: ") + CausaCarattereNonMemorizzabile(filtro.Campo, c));
    }
    QStringList dateNonValide;
    // Filters whose date cannot be read are left out of the SQL and their fields collected in
    // dateNonValide; the search still runs with the others.
    const QStringList sql =
        SQLRicerca(m_nomeTabella, colonne, filtri, m_richiesta->Filtro(), &dateNonValide);
    QueryMain->SQL() = sql;
    GridMain->SQLIniziale = sql;
    // The counterpart of the saving in QueryMainBeforeClose: a close and reopen stores the grid's
    // layout and then reads it back.
    GridMain->CaricaAspettoGriglia();
    if (!dateNonValide.isEmpty())
        ui::messageDlg(QStringLiteral("Attenzione: la data scritta nel filtro di %1 non è valida "
                                      "(gg/mm/aaaa); il filtro non è applicato.")
                           .arg(dateNonValide.join(QStringLiteral(", "))),
                       ui::MessageKind::Warning, ui::Buttons::Ok);
}

// Closing is the last moment at which the layout of an open query can be stored. While
// AzzeramentoAspetto is set nothing is saved, so the layout being reset is not written back.
void TCSDRicercheForm::QueryMainBeforeClose()
{
    if (GridMain->Tag == 0 && QueryMain->Active() && !GridMain->AzzeramentoAspetto)
        GridMain->SalvaAspettoGriglia();
}

void TCSDRicercheForm::aggiornaCorrenti()
{
    for (const auto &riga : m_righe) {
        // The field is null when there is no row to read or the result lacks that column; the box
        // is then emptied rather than left with the previous row's value.
        const TField *campo =
            QueryMain->Active() && !QueryMain->IsEmpty() ? QueryMain->FindField(riga->Campo.Nome)
                                                          : nullptr;
        // QLineEdit reports a change just when the text differs, so moving between rows with the
        // same value runs no decode query.
        riga->Corrente->setText(campo && !QueryMain->Eof() && !campo->IsNull() ? campo->AsString()
                                                                              : QString());
    }
}

void TCSDRicercheForm::QueryMainAfterScroll()
{
    aggiornaCorrenti();
    const QString campoFoto = m_richiesta ? m_richiesta->CampoFoto() : QString();
    QString percorso;
    if (!campoFoto.isEmpty() && QueryMain->Active() && !QueryMain->IsEmpty())
        percorso = QueryMain->FieldByName(campoFoto)->AsString();
    // The grid following the cursor scrolls again onto the same row: the
    // picture is already right, and a file that failed is told once.
    if (m_fotoMostrata && percorso == m_ultimaFoto)
        return;
    // Set before the file is read, so that a picture that fails is not tried again at each scroll
    // onto the same path.
    m_fotoMostrata = true;
    m_ultimaFoto = percorso;
    ImagePreview->clear();
    // A row without a path, or with the path of a file that does not exist, leaves the preview
    // blank without a message.
    if (percorso.isEmpty() || !QFileInfo::exists(percorso))
        return;
    const AnteprimaImmagine anteprima = CaricaAnteprima(percorso);
    if (!anteprima.Avviso.isEmpty()) {
        ImagePreview->setText(anteprima.Avviso);
        return;
    }
    ImagePreview->setPixmap(QPixmap::fromImage(anteprima.Immagine.scaled(
        ImagePreview->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

// Looks up the source box's text and writes the first column of the first row found into the
// destination, or clears it when there is none. For a filter this runs at every change of its
// text, not just on Enter.
void TCSDRicercheForm::decodifica(Riga &Riga, QLineEdit &Sorgente, QLineEdit &Destinazione)
{
    const QString valore = Sorgente.text();
    const DecodificaDEZ &d = Riga.Campo.Decodifica;
    TTabXForm &t = tabX();
    // A text the archive cannot hold decodes to nothing.
    TIBDatabase *archivio = d.SuListino ? t.IBDatabase2 : t.IBDatabase1;
    if (valore.isEmpty() || (archivio && CarattereNonMemorizzabile(valore, archivio->Encoding()))) {
        Destinazione.clear();
        return;
    }
    m_queryDec->Close();
    // Set anew each time, because two fields may decode from different databases, and neither need
    // be the one the window searches. The query is closed first so that it can change connection.
    m_queryDec->SetDatabase(d.SuListino ? t.IBDatabase2 : t.IBDatabase1);
    m_queryDec->SetTransaction(d.SuListino ? t.IBTransaction2 : t.IBTransaction1);
    m_queryDec->SQL() = QStringList{SQLDecodifica(d)};
    // Passed as a parameter, so a quote in the typed text remains part of the value.
    m_queryDec->Params(0).SetValue(valore);
    m_queryDec->Open();
    const QString trovato = m_queryDec->Eof() || m_queryDec->FieldCount() == 0
                                ? QString()
                                : m_queryDec->Fields().Fields(0)->AsString();
    m_queryDec->Close();
    Destinazione.setText(trovato);
}

void TCSDRicercheForm::IEditFDecod(Riga &Riga)
{
    decodifica(Riga, *Riga.Filtro, *Riga.FiltroDec);
}

void TCSDRicercheForm::IEditRDecod(Riga &Riga)
{
    decodifica(Riga, *Riga.Corrente, *Riga.CorrenteDec);
}

void TCSDRicercheForm::FEditKeyPress()
{
    ButtonAttivaSelClick();
}

// Commits but keeps the transaction open, then reopens the query, which rebuilds its SQL from the
// filters. Exceptions pass through; ButtonAttivaSelClick is what shows them.
void TCSDRicercheForm::riapri()
{
    if (m_transazione->InTransaction())
        m_transazione->CommitRetaining();
    QueryMain->Close();
    QueryMain->Open();
}

void TCSDRicercheForm::ButtonAttivaSelClick()
{
    ui::Protetto([this] { riapri(); });
}

// Empties the boxes, default values included, and searches again. The request's own Filtro is not
// a box and still limits the rows.
void TCSDRicercheForm::ButtonAnnSelClick()
{
    for (const auto &riga : m_righe)
        riga->Filtro->clear();
    CondizioneSQL.clear();
    ButtonAttivaSelClick();
}

void TCSDRicercheForm::ButtonChiudiClick()
{
    // Emptied before close(), since closeEvent copies Risultato to the caller. The title bar's
    // close button does not pass here and hands over whatever Risultato holds.
    Risultato.clear();
    close();
}

void TCSDRicercheForm::ButtonRefreshClick()
{
    ui::Protetto([this] {
        // Pending work is committed first, so it does not depend on how switching the transaction
        // off ends it. The new transaction then starts with a current view of the data, which one
        // kept open under snapshot isolation would not have.
        if (m_transazione->InTransaction())
            m_transazione->CommitRetaining();
        m_transazione->SetActive(false);
        m_transazione->SetActive(true);
        QueryMain->Close();
        QueryMain->Open();
    });
}

// The fields whose values go back to the caller: those the request names,
// else the table's primary key.
QStringList TCSDRicercheForm::campiRitorno()
{
    const QStringList ritorno = m_richiesta->CampiRitorno();
    return !ritorno.isEmpty() ? ritorno
                              : CampiChiavePrimaria(*m_database, *m_transazione, m_nomeTabella);
}

void TCSDRicercheForm::ButtonRitornaFrameClick()
{
    ui::Protetto([this] {
        // Read into a local first: if it raises, the result of the last return stays as it was.
        const QString testo = TestoRigaCorrente(*QueryMain, campiRitorno());
        Risultato = testo;
        CondizioneSQL = RitornaSQL();
    });
}

QString TCSDRicercheForm::RitornaSQL()
{
    return CondizioneSelezione(FiltriDigitati(), m_richiesta->Filtro());
}

void TCSDRicercheForm::ButtonRitornaDLLClick()
{
    // Kept so that a failed return can put it back. Risultato is replaced after both the row's
    // text and the condition have been obtained, and the window closes only when fatto says so.
    const QString prima = Risultato;
    Risultato.clear();
    bool fatto = false;
    ui::Protetto([&] {
        const QString testo = TestoRigaCorrente(*QueryMain, campiRitorno());
        CondizioneSQL = RitornaSQL();
        Risultato = testo;
        fatto = true;
    });
    if (!fatto) {
        Risultato = prima;
        return;
    }
    close();
}

// Until this is called the button does nothing, as costruisci leaves it unconnected. Call it once:
// a second call would add a second connection and run the handler twice per click.
void TCSDRicercheForm::CollegaRitorna()
{
    connect(ButtonRitorna, &QPushButton::clicked, this, [this] { ButtonRitornaDLLClick(); });
}

// Opens another search window with the request stored in the field, and takes up its text as if it
// had been typed in the filter.
void TCSDRicercheForm::ricercaSecondoLivello(const QString &Nome)
{
    QString richiesta;
    Riga *trovata = nullptr;
    for (const auto &riga : m_righe)
        if (riga->Campo.Nome == Nome) {
            richiesta = riga->Campo.RicercaSecLiv;
            trovata = riga.get();
        }
    if (richiesta.isEmpty() || !trovata) {
        ui::messageDlg(
            QStringLiteral("Errore interno. Impossibile avviare la ricerca di secondo livello."),
            ui::MessageKind::Error, ui::Buttons::Ok);
        return;
    }
    const QString risultato =
        ApriDEZRicercheForm(tabX().GetNumUser(), int(winId()), richiesta);
    trovata->Filtro->setText(risultato);
    ButtonAttivaSelClick();
}

void TCSDRicercheForm::sceltaFile(const QString &Nome)
{
    ui::FileRequest richiesta;
    richiesta.mode = ui::FileRequest::Mode::Open;
    const QString scelto = ui::current().chooseFile(richiesta);
    // A cancelled choice leaves the filter alone and starts no search.
    if (scelto.isEmpty())
        return;
    for (const auto &riga : m_righe)
        if (riga->Campo.Nome == Nome)
            riga->Filtro->setText(scelto);
    ButtonAttivaSelClick();
}

void TCSDRicercheForm::GridMainInizioRicerca(TCSDGrid &Sender)
{
    Sender.Tag = 1;
}

void TCSDRicercheForm::GridMainFineRicerca(TCSDGrid &Sender)
{
    Sender.Tag = 0;
}

bool TCSDRicercheForm::GridMainKeyUp(const QKeyEvent &Tasto)
{
    // An index into the grid's popup items: F5 is item 0, F6 item 1, F8 item 3 and F9 item 4. Item
    // 2 has no key here, so reordering the popup means changing these numbers too.
    int voce = -1;
    switch (Tasto.key()) {
    case Qt::Key_F5: voce = 0; break;
    case Qt::Key_F6: voce = 1; break;
    case Qt::Key_F8: voce = 3; break;
    case Qt::Key_F9: voce = 4; break;
    default: break;
    }
    const QList<QAction *> voci = GridMain->VociGriglia();
    // Other keys, items the popup does not have and the releases a held key repeats are left to
    // normal handling.
    if (voce < 0 || voce >= voci.size() || Tasto.isAutoRepeat())
        return false;
    ui::Protetto([&] {
        // The key does not open the popup, so the items are brought up to date here before one is
        // triggered.
        GridMain->AggiornaVociPopup();
        voci.at(voce)->trigger();
    });
    return true;
}

bool TCSDRicercheForm::eventFilter(QObject *oggetto, QEvent *evento)
{
    // The type is tested before the cast, which is valid for key events alone. Returning true
    // keeps the grid from seeing a release that already ran an item.
    if (oggetto == GridMain && evento->type() == QEvent::KeyRelease
        && GridMainKeyUp(*static_cast<QKeyEvent *>(evento)))
        return true;
    return QWidget::eventFilter(oggetto, evento);
}

void TCSDRicercheForm::closeEvent(QCloseEvent *event)
{
    ScritturaNonChiesta([this] {
        if (QueryMain->Active() && GridMain->Tag == 0 && !GridMain->AzzeramentoAspetto)
            GridMain->SalvaAspettoGriglia();
    });
    // Codes were checked when the window was built; with the price list
    // the archive is not connected and no position is stored.
    const int progetto = m_codiceProgettoForm.toInt();
    const int situazione = m_situazioneForm.toInt();
    // The layout was saved just above; without the hook, Close does not save it a second time.
    QueryMain->BeforeClose = nullptr;
    ui::Protetto([this] { QueryMain->Close(); });
    // DestinazioneRisultato belongs to the caller and must still be valid when the window closes;
    // null means nobody asked for the text there.
    if (DestinazioneRisultato)
        *DestinazioneRisultato = Risultato;
    m_chiamata.AllaChiusura(*this, situazione, progetto);
    event->accept();
}

void TCSDRicercheForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Applied at every showing: the request's starting filter if a row matched it, else the grid.
    if (m_focusIniziale)
        m_focusIniziale->setFocus();
    else
        GridMain->setFocus();
}

void TCSDRicercheForm::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    disponi();
}

void TCSDRicercheForm::disponi()
{
    // Anchors of the design: buttons top/right, the picture left/top/right,
    // the grid on all four sides.
    const int destra = width() - 888;
    // The four buttons are as wide as the design's 110 pixels, or as the
    // widest caption needs in the font at hand, growing to the left.
    int larghezza = 110;
    for (QPushButton *b : {ButtonAttivaSel, ButtonAnnSel, ButtonRitorna, ButtonChiudi})
        larghezza = qMax(larghezza, b->sizeHint().width());
    // Keeps the right edge fixed whatever the width. In a window 1000 wide destra is 112: buttons
    // of 110 start at 874, buttons of 130 at 854, and both end at 984.
    const int sinistra = 872 - larghezza + destra;
    ButtonAttivaSel->setGeometry(sinistra, 7, larghezza, 25);
    ButtonAnnSel->setGeometry(sinistra, 31, larghezza, 25);
    ButtonRitorna->setGeometry(sinistra, 55, larghezza, 25);
    ButtonChiudi->setGeometry(sinistra, 79, larghezza, 25);
    ButtonRefresh->move(841 + destra, 103);
    // The picture grows with the window but stops 5 pixels short of the buttons. At width 1000
    // both limits give 259; with buttons of 130 the second one wins with 854 - 5 - 610 = 239.
    ImagePreview->resize(qMin(147 + destra, sinistra - 5 - ImagePreview->x()), ImagePreview->height());
    // The height is what remains above the recorded margin, 461 - 160 - 42 = 259 at the design
    // size, and at least 30 in a very low window.
    GridMain->resize(866 + destra, qMax(30, height() - GridMain->y() - m_altezzaGrigliaMargine));
}

} // namespace korvaf
