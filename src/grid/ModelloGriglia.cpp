/*
 * Presents a dataset as a Qt table model and keeps the two in step through a data link. Data and
 * scroll notifications first try estendi, which appends newly fetched rows to those the view has;
 * where that does not fit, ricostruisci resets the model and counts anew. Reads go the other way:
 * data loads a row through leggiRiga, takes the field's value and puts the dataset back. Row
 * numbers equal dataset positions until a filter is on, when m_accettate maps between them.
 * m_inRicostruzione and m_spostamentoProprio tell the handlers that the model itself is at work.
 */
#include "grid/ModelloGriglia.h"

#include "grid/ColoriWindows.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/ui/ErrorPolicy.h"

#include <QBrush>

#include <algorithm>

namespace korvaf {

namespace {

// Records a dataset without rows by position shows around its cursor.
constexpr int kFinestraSenzaPosizioni = 100;

// Field types whose cells data aligns to the right; a type not listed here, such as a date, aligns
// to the left.
bool numerico(TFieldType tipo)
{
    switch (tipo) {
    case ftSmallint: case ftInteger: case ftWord: case ftFloat: case ftCurrency: case ftBCD:
    case ftAutoInc: case ftLargeint: case ftFMTBcd:
        return true;
    default:
        return false;
    }
}

} // namespace

// Sorts the link's events by how much they upset: an opening or a new layout rebuilds the model,
// changed data or a scroll tries to extend the rows first, and a changed record repaints its own
// row. The plain reference is enough because the model owns the link.
class ModelloGriglia::Collegamento : public TDataLink
{
public:
    explicit Collegamento(ModelloGriglia &modello) : m_modello(modello) {}

protected:
    void ActiveChanged() override { m_modello.aperturaCambiata(); }
    void DataSetChanged() override { m_modello.datiCambiati(); }
    void DataSetScrolled(int) override { m_modello.cursoreSpostato(); }
    void LayoutChanged() override { m_modello.aperturaCambiata(); }
    void RecordChanged(TField *) override { m_modello.recordCambiato(); }
    // Edit and insert change the current row's marker.
    void EditingChanged() override { m_modello.recordCambiato(); }

private:
    ModelloGriglia &m_modello;
};

ModelloGriglia::ModelloGriglia(QObject *parent)
    : QAbstractTableModel(parent), m_collegamento(std::make_unique<Collegamento>(*this))
{
}

// Defined here and not in the header because the unique_ptr needs the complete Collegamento to
// delete it.
ModelloGriglia::~ModelloGriglia()
{
    // Detached while the members still live: m_collegamento is declared before the row lists, so
    // it is destroyed after them, and a late notification would reach lists already gone.
    m_collegamento->SetDataSource(nullptr);
}

TDataSource *ModelloGriglia::DataSource() const
{
    return m_collegamento->DataSource();
}

void ModelloGriglia::SetDataSource(TDataSource *source)
{
    if (source == m_collegamento->DataSource())
        return;
    m_collegamento->SetDataSource(source);
    // The failures belonged to the old source: the new one may show one message of its own and
    // fetch on request again.
    m_erroreCellaMostrato = false;
    m_letturaInterrotta = false;
    ricostruisci();
}

TDataSet *ModelloGriglia::DataSet() const
{
    return m_collegamento->DataSet();
}

bool ModelloGriglia::Attivo() const
{
    return m_collegamento->Active() && DataSet();
}

bool ModelloGriglia::perPosizione() const
{
    TDataSet *ds = DataSet();
    return ds && ds->HasRowPositions();
}

// --- rows

void ModelloGriglia::ricostruisci()
{
    beginResetModel();
    // From here to fineRicostruzione, datiCambiati and cursoreSpostato ignore what the dataset
    // reports. With the reset still open they would otherwise insert rows or begin a second reset.
    m_inRicostruzione = true;
    // Cleared before the dataset is asked for anything, so a closed dataset leaves an empty model
    // and not the old rows.
    m_accettate.clear();
    m_esaminate = 0;
    m_righe = 0;
    m_colonne = 0;
    TDataSet *ds = DataSet();
    const bool attivo = Attivo();
    // A dataset that keeps its rows by position needs one buffer, closed
    // too: an open would otherwise read a window of records into buffers
    // first, past the rows it fetches at once.
    m_collegamento->SetBufferCount(ds && ds->HasRowPositions() ? 1 : kFinestraSenzaPosizioni);
    try {
        if (attivo) {
            m_colonne = ds->FieldCount();
            // Filtered without a handler has nothing to ask, so rows then stay equal to positions.
            m_filtrato = ds->Filtered() && ds->OnFilterRecord();
            if (!ds->HasRowPositions()) {
                m_righe = m_collegamento->RecordCount();
            } else if (m_filtrato) {
                esaminaPosizioni(ds->RowPositionCount());
                m_righe = int(m_accettate.size());
            } else {
                m_righe = ds->RowPositionCount();
            }
        }
    } catch (...) {
        // A filter or a fetch that raised: the reset still ends, with the
        // rows known so far, before the caller hears of it.
        m_righe = m_filtrato ? int(m_accettate.size()) : 0;
        fineRicostruzione();
        throw;
    }
    fineRicostruzione();
}

// Ends the reset begun by a rebuild and tells the grid its structure and
// cursor may have changed.
void ModelloGriglia::fineRicostruzione()
{
    // Cleared before endResetModel, because views query the model again from there and a cursor
    // move they cause must be handled as usual.
    m_inRicostruzione = false;
    endResetModel();
    // Structure before cursor: the columns are settled by the time the view is asked to show the
    // current row.
    if (StrutturaCambiata)
        StrutturaCambiata();
    if (CursoreSpostato)
        CursoreSpostato();
}

void ModelloGriglia::esaminaPosizioni(int fino)
{
    TDataSet *ds = DataSet();
    // The count advances after the filter has answered. If the filter raises at position 7,
    // m_esaminate stays 7 and a later call resumes there, with no position skipped or listed
    // twice. Positions are appended in ascending order, which the binary search in rigaDiPosizione
    // relies on.
    for (; m_esaminate < fino; ++m_esaminate) {
        if (ds->RowPositionAccepted(m_esaminate))
            m_accettate.push_back(m_esaminate);
    }
}

// Can only append. It returns false, leaving the rows as they were, when the change is of another
// kind, and the callers then rebuild.
bool ModelloGriglia::estendi()
{
    TDataSet *ds = DataSet();
    if (!Attivo()) {
        // A closed dataset matches the model only if the model has been emptied already.
        return m_righe == 0 && m_colonne == 0;
    }
    if (ds->FieldCount() != m_colonne)
        return false;
    if (!ds->HasRowPositions()) {
        // A window of records slides instead of growing, so an equal count is the one case that
        // needs no rebuild; its contents are repainted by the callers.
        const int righe = m_collegamento->RecordCount();
        if (righe != m_righe)
            return false;
        return true;
    }
    const bool filtrato = ds->Filtered() && ds->OnFilterRecord();
    if (filtrato != m_filtrato)
        return false;
    const int posizioni = ds->RowPositionCount();
    if (!filtrato) {
        if (posizioni < m_righe)
            return false;
        if (posizioni > m_righe) {
            // Qt wants the new row numbers announced before rowCount changes. With 50 rows shown
            // and 80 positions fetched, rows 50 to 79 are inserted. The same order holds in the
            // filtered branch below.
            beginInsertRows({}, m_righe, posizioni - 1);
            m_righe = posizioni;
            endInsertRows();
        }
        return true;
    }
    // Fewer positions than were examined means that m_accettate may name positions that are gone.
    if (posizioni < m_esaminate)
        return false;
    // Asks the filter about the new positions alone; the earlier answers are kept. If it refuses
    // them all, the row count stays the same and no insertion is announced.
    esaminaPosizioni(posizioni);
    const int righe = int(m_accettate.size());
    if (righe > m_righe) {
        beginInsertRows({}, m_righe, righe - 1);
        m_righe = righe;
        endInsertRows();
    }
    return true;
}

void ModelloGriglia::aperturaCambiata()
{
    m_erroreCellaMostrato = false;
    m_letturaInterrotta = false;
    ricostruisci();
}

// With a filter on, the accepted list is trusted only while VaiARiga is moving the cursor, since
// the records are then the same; in that case estendi is enough.
void ModelloGriglia::datiCambiati()
{
    if (m_inRicostruzione)
        return;
    TDataSet *ds = DataSet();
    // While filtered, a change of the records (a sort, an edit) may change
    // which ones the filter takes: they are asked again.
    if ((m_filtrato && !m_spostamentoProprio) || !estendi()) {
        ricostruisci();
        return;
    }
    // The notification does not say which records changed, so the whole table is repainted.
    if (m_righe > 0 && m_colonne > 0)
        emit dataChanged(index(0, 0), index(m_righe - 1, m_colonne - 1));
    Q_UNUSED(ds);
    if (CursoreSpostato)
        CursoreSpostato();
}

void ModelloGriglia::cursoreSpostato()
{
    if (m_inRicostruzione)
        return;
    if (!estendi()) {
        ricostruisci();
        return;
    }
    // By position a row keeps its record when the cursor moves. In a window, the same row may now
    // show another record, so the cells are repainted.
    if (!perPosizione() && m_righe > 0 && m_colonne > 0)
        emit dataChanged(index(0, 0), index(m_righe - 1, m_colonne - 1));
    if (CursoreSpostato)
        CursoreSpostato();
}

void ModelloGriglia::recordCambiato()
{
    // RigaCorrente gives -1 when the record has no row here, and then there is nothing to repaint.
    const int riga = RigaCorrente();
    if (riga >= 0 && m_colonne > 0)
        emit dataChanged(index(riga, 0), index(riga, m_colonne - 1));
}

int ModelloGriglia::posizioneDiRiga(int riga) const
{
    if (riga < 0 || riga >= m_righe)
        return -1;
    // With accepted positions 0, 3 and 7, row 1 is position 3.
    return m_filtrato ? m_accettate[size_t(riga)] : riga;
}

int ModelloGriglia::rigaDiPosizione(int posizione) const
{
    if (posizione < 0)
        return -1;
    if (!m_filtrato)
        return posizione < m_righe ? posizione : -1;
    // The inverse of posizioneDiRiga: with accepted positions 0, 3 and 7, position 3 gives row 1,
    // while position 4 stops at the 7 and gives -1.
    const auto it = std::lower_bound(m_accettate.begin(), m_accettate.end(), posizione);
    if (it == m_accettate.end() || *it != posizione)
        return -1;
    return int(it - m_accettate.begin());
}

int ModelloGriglia::RigaCorrente() const
{
    if (!Attivo())
        return -1;
    TDataSet *ds = DataSet();
    if (ds->IsEmpty())
        return -1;
    if (!ds->HasRowPositions())
        return m_collegamento->ActiveRecord();
    // Also -1 when the cursor stands on a position the filter refused or the model has not taken
    // in yet.
    return rigaDiPosizione(ds->ActiveRowPosition());
}

void ModelloGriglia::VaiARiga(int riga)
{
    // Asking for the row the cursor is on does nothing, so a view that answers CursoreSpostato by
    // selecting that row does not start another move.
    if (!Attivo() || riga < 0 || riga >= m_righe || riga == RigaCorrente())
        return;
    TDataSet *ds = DataSet();
    if (!ds->HasRowPositions()) {
        // A window knows no absolute position, so the move is relative: from active record 4 to
        // row 7 it is 3 records forward.
        ds->MoveBy(riga - m_collegamento->ActiveRecord());
        return;
    }
    // Keeps datiCambiati from asking the filter about every position again for a mere cursor move.
    m_spostamentoProprio = true;
    try {
        ds->GoToRowPosition(posizioneDiRiga(riga));
    } catch (...) {
        // Left set, the flag would make later real changes keep an outdated list of accepted
        // positions.
        m_spostamentoProprio = false;
        throw;
    }
    m_spostamentoProprio = false;
}

void ModelloGriglia::LeggiTutto()
{
    if (!Attivo())
        return;
    TDataSet *ds = DataSet();
    try {
        // Ends when the dataset has its last row or when a fetch brings nothing more; the model
        // then takes in the rows together.
        while (ds->HasRowPositions() && !ds->AllRowPositions() && ds->FetchMoreRowPositions()) {
        }
        if (!estendi())
            ricostruisci();
    } catch (...) {
        // The caller tells it; the view does not ask again.
        m_letturaInterrotta = true;
        throw;
    }
}

int ModelloGriglia::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_righe;
}

int ModelloGriglia::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_colonne;
}

bool ModelloGriglia::canFetchMore(const QModelIndex &parent) const
{
    if (parent.isValid() || m_letturaInterrotta)
        return false;
    try {
        return perPosizione() && Attivo() && !DataSet()->AllRowPositions();
    } catch (...) {
        return false;
    }
}

// The view asks for more rows while it lays out or scrolls: a fetch that
// raises stops further fetching until the dataset is opened again, and its
// message is shown once, after the view is done.
void ModelloGriglia::fetchMore(const QModelIndex &parent)
{
    // Checked again here because a view may call this without asking first, and after a failed
    // fetch the answer must remain no.
    if (!canFetchMore(parent))
        return;
    try {
        leggiAltreRighe();
    } catch (...) {
        m_letturaInterrotta = true;
        mostraPiuTardi(std::current_exception());
    }
}

void ModelloGriglia::mostraPiuTardi(std::exception_ptr errore) const
{
    // The model is the context object, so Qt drops the queued call if the model is destroyed
    // first. The lambda holds its own exception_ptr, which keeps the exception alive until then.
    // The cast is needed because data, which is const, reports errors too.
    QMetaObject::invokeMethod(
        const_cast<ModelloGriglia *>(this),
        [errore] { ui::MostraErrore(errore); },
        Qt::QueuedConnection);
}

void ModelloGriglia::leggiAltreRighe()
{
    TDataSet *ds = DataSet();
    const int prima = m_righe;
    // A filter may refuse a whole batch: go on until a row shows.
    while (ds->FetchMoreRowPositions()) {
        // The rows were laid out anew, so comparing with the old count no longer means anything.
        if (!estendi()) {
            ricostruisci();
            return;
        }
        if (m_righe > prima)
            return;
    }
    if (!estendi())
        ricostruisci();
}

// The row is loaded only while lettura runs, so lettura must return a finished value and not
// something that reads the field later. Both ways of loading are undone on return and on an
// exception.
QVariant ModelloGriglia::leggiRiga(int riga, const std::function<QVariant()> &lettura) const
{
    TDataSet *ds = DataSet();
    if (!ds->HasRowPositions()) {
        const int salvato = m_collegamento->ActiveRecord();
        // Points the link at another record of its window. Without the restore below, RigaCorrente
        // would take the row just painted for the current one.
        m_collegamento->SetActiveRecord(riga);
        QVariant valore;
        try {
            valore = lettura();
        } catch (...) {
            m_collegamento->SetActiveRecord(salvato);
            throw;
        }
        m_collegamento->SetActiveRecord(salvato);
        return valore;
    }
    // The record being edited shows what is being written.
    const TDataSetState stato = ds->State();
    if ((stato == dsEdit || stato == dsInsert) && riga == RigaCorrente())
        return lettura();
    // Paired with EndRowRead on both ways out, so that a field that raises does not leave the
    // dataset reading the wrong row.
    ds->BeginRowRead(posizioneDiRiga(riga));
    QVariant valore;
    try {
        valore = lettura();
    } catch (...) {
        ds->EndRowRead();
        throw;
    }
    ds->EndRowRead();
    return valore;
}

QString ModelloGriglia::testoCella(int riga, int colonna) const
{
    TField *campo = DataSet()->Fields()[colonna];
    return leggiRiga(riga, [&] { return QVariant(campo->DisplayText()); }).toString();
}

QVariant ModelloGriglia::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !Attivo() || index.row() >= m_righe || index.column() >= m_colonne)
        return {};
    // The window's own value comes first, and an invalid one falls through to the switch. EditRole
    // skips it, so the editor starts from the field's text and not from a decorated one.
    if (DatoCella && role != Qt::EditRole) {
        try {
            TField *campo = DataSet()->Fields()[index.column()];
            const QVariant valore = leggiRiga(index.row(), [&] { return DatoCella(*campo, role); });
            if (valore.isValid())
                return valore;
        } catch (...) {
            // Shares its flag with the display text below, so a failing dataset gives one message
            // however many cells and roles are painted.
            if (!m_erroreCellaMostrato) {
                m_erroreCellaMostrato = true;
                mostraPiuTardi(std::current_exception());
            }
            return {};
        }
    }
    switch (role) {
    case Qt::EditRole:
        if (!ColonnaModificabile || !ColonnaModificabile(index.column()))
            return {};
        try {
            TField *campo = DataSet()->Fields()[index.column()];
            return leggiRiga(index.row(), [&] { return QVariant(campo->AsString()); });
        } catch (...) {
            return QString();
        }
    case Qt::DisplayRole:
        try {
            return testoCella(index.row(), index.column());
        } catch (...) {
            // The cell stays empty; the message is shown once, not for
            // every cell painted, and after the painting.
            if (!m_erroreCellaMostrato) {
                m_erroreCellaMostrato = true;
                mostraPiuTardi(std::current_exception());
            }
            return QString();
        }
    case Qt::TextAlignmentRole: {
        TField *campo = Campo(index.column());
        return campo && numerico(campo->DataType())
            ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter))
            : QVariant(int(Qt::AlignLeft | Qt::AlignVCenter));
    }
    case Qt::BackgroundRole: {
        const quint32 colore = Aspetto(index.column()).Colore;
        if (colore != 0)
            return QBrush(ColoreDaTColor(colore));
        return {};
    }
    default:
        return {};
    }
}

QVariant ModelloGriglia::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical) {
        // An empty text instead of the row numbers Qt would show by default.
        if (role == Qt::DisplayRole)
            return QString();
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    if (section < 0 || section >= m_colonne)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return TitoloColonna(section);
    case Qt::BackgroundRole: {
        const quint32 colore = Aspetto(section).ColoreTitolo;
        if (colore != 0)
            return QBrush(ColoreDaTColor(colore));
        return {};
    }
    case Qt::UserRole:
        // The title colour as the stored colour value (0: the default).
        return QVariant::fromValue(Aspetto(section).ColoreTitolo);
    default:
        return {};
    }
}

Qt::ItemFlags ModelloGriglia::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    if (ColonnaModificabile && ColonnaModificabile(index.column()))
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

bool ModelloGriglia::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || !ScriviCella || !ColonnaModificabile
        || !ColonnaModificabile(index.column()))
        return false;
    if (!ScriviCella(index.row(), index.column(), value.toString()))
        return false;
    // The whole row is reported, since DatoCella may derive other cells from the field just
    // written. qMax keeps the last column from becoming -1.
    emit dataChanged(index.siblingAtColumn(0), index.siblingAtColumn(qMax(0, m_colonne - 1)));
    return true;
}

// --- columns

TField *ModelloGriglia::Campo(int colonna) const
{
    TDataSet *ds = DataSet();
    if (!Attivo() || colonna < 0 || colonna >= ds->FieldCount())
        return nullptr;
    return ds->Fields()[colonna];
}

QString ModelloGriglia::NomeCampo(int colonna) const
{
    TField *campo = Campo(colonna);
    return campo ? campo->FieldName() : QString();
}

AspettoColonna &ModelloGriglia::Aspetto(int colonna)
{
    TField *campo = Campo(colonna);
    if (!campo) {
        // Reset first, so that what an earlier caller wrote to this shared placeholder is not
        // handed on as a look.
        m_aspettoVuoto = AspettoColonna();
        return m_aspettoVuoto;
    }
    // Creates a default look on first use. The reference points into the hash and should not be
    // held across another call, which may insert and rehash.
    return m_aspetti[campo->FieldName().toUpper()];
}

const AspettoColonna &ModelloGriglia::Aspetto(int colonna) const
{
    TField *campo = Campo(colonna);
    if (!campo)
        return m_aspettoVuoto;
    // The const lookup adds no entry, so painting a column does not fill m_aspetti.
    const auto it = m_aspetti.constFind(campo->FieldName().toUpper());
    return it == m_aspetti.constEnd() ? m_aspettoVuoto : *it;
}

QString ModelloGriglia::TitoloColonna(int colonna) const
{
    const AspettoColonna &aspetto = Aspetto(colonna);
    // The flag, not the text, decides: a title set to an empty string stays empty and does not
    // fall back to the field's label.
    if (aspetto.TitoloImpostato)
        return aspetto.Titolo;
    TField *campo = Campo(colonna);
    return campo ? campo->DisplayLabel() : QString();
}

void ModelloGriglia::AzzeraColoriTitoli()
{
    // Goes through the stored looks and not the columns, so fields absent from the current dataset
    // are reset too.
    for (auto &aspetto : m_aspetti)
        aspetto.ColoreTitolo = 0;
    AggiornaTitoli();
}

void ModelloGriglia::AggiornaTitoli()
{
    if (m_colonne > 0)
        emit headerDataChanged(Qt::Horizontal, 0, m_colonne - 1);
    // Cell backgrounds come from the same looks as the titles, so the cells are repainted as well.
    if (m_righe > 0 && m_colonne > 0)
        emit dataChanged(index(0, 0), index(m_righe - 1, m_colonne - 1));
}

void ModelloGriglia::SpostaCampo(int da, int a)
{
    TField *campo = Campo(da);
    if (!campo || a < 0 || a >= m_colonne || da == a)
        return;
    CambiaCampi([&] { campo->SetIndex(a); });
}

// Counts neither rows nor columns again, so modifica must reorder the fields without adding or
// removing them. If it raises, the reset is still closed, but the callbacks are not called.
void ModelloGriglia::CambiaCampi(const std::function<void()> &modifica)
{
    beginResetModel();
    m_inRicostruzione = true;
    try {
        modifica();
    } catch (...) {
        m_inRicostruzione = false;
        endResetModel();
        throw;
    }
    fineRicostruzione();
}

} // namespace korvaf
