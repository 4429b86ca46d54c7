// Opening and closing: the connection, the select statement, the fields
// made from its columns and the layout of the kept rows.
#include "platform/firebird/datasets/TIBCustomDataSet.h"

#include "platform/dataset/DatabaseError.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/FieldBuffers.h"
#include "platform/firebird/ComputedColumnsCache.h"
#include "platform/firebird/EIBError.h"
#include "platform/firebird/datasets/IBFieldMapping.h"

#include <QHash>

namespace korvaf {

TIBCustomDataSet::TIBCustomDataSet(QObject *owner) : TDataSet(owner)
{
    // fetchBatch calls Next() before reading each row, the first included; an execute that already
    // moved to the first row would make it skip that row.
    m_select.SetGoToFirstRecordOnExecute(false);
}

TIBCustomDataSet::~TIBCustomDataSet()
{
    Destroying();
    // The transaction and the database hold this object as a client, so both registrations must
    // end before it is gone.
    watchTransaction(nullptr);
    if (m_database)
        m_database->RemoveClient(this);
}

void TIBCustomDataSet::SetDatabase(TIBDatabase *database)
{
    if (database == m_database)
        return;
    // Comes after the equality test, so setting the same database again on an open dataset does
    // nothing.
    CheckInactive();
    if (m_database)
        m_database->RemoveClient(this);
    m_database = database;
    if (m_database)
        m_database->AddClient(this);
    m_select.SetDatabase(database);
}

void TIBCustomDataSet::SetTransaction(TIBTransaction *transaction)
{
    if (transaction == m_transaction)
        return;
    CheckInactive();
    m_transaction = transaction;
    m_select.SetTransaction(transaction);
}

// The dataset's own transaction wins over the database's default; nullptr when there is neither,
// which ActivateConnection turns into an error.
TIBTransaction *TIBCustomDataSet::EffectiveTransaction() const
{
    if (m_transaction)
        return m_transaction;
    return m_database ? m_database->DefaultTransaction() : nullptr;
}

void TIBCustomDataSet::SetUniDirectional(bool value)
{
    CheckInactive();
    m_uniDirectional = value;
}

void TIBCustomDataSet::ActivateConnection()
{
    if (!m_database)
        throw EIBError(QStringLiteral("Nessun database assegnato a %1").arg(objectName().isEmpty()
                                                                                ? ClassName()
                                                                                : objectName()));
    if (!m_database->Connected())
        m_database->Open();
    TIBTransaction *transaction = EffectiveTransaction();
    if (!transaction)
        throw EIBError(QStringLiteral("Nessuna transazione assegnata a %1")
                           .arg(objectName().isEmpty() ? ClassName() : objectName()));
    // A transaction already running is joined, not restarted.
    if (!transaction->InTransaction())
        transaction->StartTransaction();
}

// Keeps at most one registration, with the transaction the select really runs in. That may be the
// database's default one, hence m_watched beside m_transaction.
void TIBCustomDataSet::watchTransaction(TIBTransaction *transaction)
{
    if (transaction == m_watched)
        return;
    if (m_watched)
        m_watched->RemoveClient(this);
    m_watched = transaction;
    if (m_watched)
        m_watched->AddClient(this);
}

void TIBCustomDataSet::DatabaseClosing()
{
    if (Active())
        Close();
}

void TIBCustomDataSet::TransactionEnding()
{
    if (Active())
        Close();
    watchTransaction(nullptr);
}

void TIBCustomDataSet::prepareSelect()
{
    ActivateConnection();
    PrepareSelect();
    m_select.Prepare();
    // The type is read after Prepare(), and a statement that is no select is refused before any
    // field is made or anything is executed.
    const SQLStatementType type = m_select.StatementType();
    if (type != SQLStatementType::Select && type != SQLStatementType::SelectForUpdate)
        throw EIBError(QStringLiteral("L'istruzione SQL non restituisce righe: usare ExecSQL"));
}

// Gathers the relations in a set first, so that a join or a wide table asks the catalogue once per
// relation. The keys must keep the "RELATION.FIELD" form of ibfields::originOf, since
// InternalInitFieldDefs looks origins up in them.
void TIBCustomDataSet::readComputedColumns()
{
    m_computed.clear();
    QSet<QString> relations;
    const QList<SqlColumn> &columns = m_select.Columns();
    for (int i = HiddenColumnCount(); i < columns.size(); ++i) {
        if (!columns.at(i).relation.isEmpty() && !columns.at(i).field.isEmpty())
            relations.insert(columns.at(i).relation);
    }
    ibcatalog::ComputedColumnsCache &catalogue = m_database->ComputedColumns();
    for (const QString &relation : std::as_const(relations)) {
        const QSet<QString> computed = catalogue.computedColumns(EffectiveTransaction(), relation);
        for (const QString &column : computed)
            m_computed.insert(relation + QLatin1Char('.') + column);
    }
}

void TIBCustomDataSet::InternalInitFieldDefs()
{
    prepareSelect();
    readComputedColumns();
    FieldDefs().Clear();
    m_origins.clear();
    m_readOnly.clear();
    m_hiddenNames.clear();
    QSet<QString> names;
    const QList<SqlColumn> &columns = m_select.Columns();
    for (int i = 0; i < columns.size(); ++i) {
        const SqlColumn &column = columns.at(i);
        if (i < HiddenColumnCount()) {
            m_hiddenNames.append(column.name);
            continue;
        }
        const ibfields::FieldShape shape = ibfields::fieldShapeFor(column);
        // Skips the origin and read-only lists too: they are indexed by field definition, not by
        // result column.
        if (shape.type == ftUnknown)
            continue; // arrays: no field
        // Two columns of one name (a join) get "NAME_1", "NAME_2"...
        QString name = column.name;
        // Compares without case and tries numbers until one is free: ID, id, ID become ID, id_1,
        // ID_2.
        for (int n = 1; names.contains(name.toUpper()); ++n)
            name = column.name + QLatin1Char('_') + QString::number(n);
        names.insert(name.toUpper());
        const QString origin = ibfields::originOf(column);
        const bool readOnly = origin.isEmpty() || m_computed.contains(origin);
        // Required only when the column is NOT NULL and can be written; a computed value is not
        // demanded from the user.
        TFieldDef *def = FieldDefs().Add(name, shape.type, shape.size,
                                         !column.nullable && !readOnly);
        def->SetPrecision(shape.precision);
        m_origins.append(origin);
        m_readOnly.append(readOnly);
    }
}

// Walks the columns just as InternalInitFieldDefs did, so that def meets the definition made from
// the same column; a change to which columns are skipped must be made in both. With one hidden
// column, an array and a name, m_columnSlot holds the hidden slot, -1 and the name's slot.
void TIBCustomDataSet::buildLayout()
{
    m_layout.clear();
    m_columnSlot.clear();
    m_hiddenSlots.clear();
    const QList<SqlColumn> &columns = m_select.Columns();
    int def = 0;
    for (int i = 0; i < columns.size(); ++i) {
        const SqlColumn &column = columns.at(i);
        if (i < HiddenColumnCount()) {
            const int slot = m_layout.addHiddenSlot(column.length);
            m_hiddenSlots.append(slot);
            m_columnSlot.append(slot);
            continue;
        }
        const ibfields::FieldShape shape = ibfields::fieldShapeFor(column);
        if (shape.type == ftUnknown) {
            m_columnSlot.append(-1);
            continue;
        }
        const TFieldDef *fieldDef = FieldDefs().Items(def++);
        m_columnSlot.append(m_layout.addSlot(fieldDef->DataType(), fieldDef->Size(), column));
    }
    m_copies.clear();
    for (int i = 0; i < columns.size(); ++i) {
        const int slot = m_columnSlot.at(i);
        if (slot >= 0)
            m_copies.push_back(ibrecord::planColumnCopy(columns.at(i), i, m_select.Encoding(),
                                                        m_layout.slot(slot), slot));
    }
    m_calcOffset = m_layout.rowSize();
    // A record buffer is a row, then the calculated fields, then room for a qint32 and one byte: a
    // row of 100 bytes with 20 of calculated fields needs 125. Stored rows end at m_calcOffset.
    m_bufferSize = m_calcOffset + CalcFieldsSize() + int(sizeof(qint32)) + 1;
}

void TIBCustomDataSet::applyColumnProperties()
{
    for (TField *field : Fields()) {
        // FieldNo counts from 1, so field 3 reads entry 2; a field numbered 0 gives -1 and is
        // passed over.
        const int def = field->FieldNo() - 1;
        if (field->FieldKind() != fkData || def < 0 || def >= m_origins.size())
            continue;
        if (field->Origin().isEmpty())
            field->SetOrigin(m_origins.at(def));
        if (field->IsDefault() && m_readOnly.at(def))
            field->SetReadOnly(true);
    }
}

// Needs the layout built, as the store's block size comes from it. Rows, blobs and position of an
// earlier run are discarded before the statement runs, and the transaction is watched only once
// the execution has succeeded.
void TIBCustomDataSet::executeSelect()
{
    m_store.reset(m_layout.rowSize(), m_bufferChunks);
    m_blobs.clear();
    m_position = -1;
    m_allFetched = false;
    m_select.ExecQuery();
    watchTransaction(EffectiveTransaction());
}

void TIBCustomDataSet::InternalOpen()
{
    try {
        InternalInitFieldDefs();
        // Fields that already exist are kept and bound to the new definitions.
        if (FieldCount() == 0)
            CreateFields();
        BindFields(true);
        applyColumnProperties();
        buildLayout();
        SetBookmarkSize(int(sizeof(qint32)));
        executeSelect();
        // Set before the first fetch: an error in fetchBatch leaves the closing to the framework,
        // while one in an earlier step is cleaned up in the catch below.
        m_cursorOpen = true;
        fetchBatch();
    } catch (...) {
        // The framework calls InternalClose only for an open cursor.
        if (!m_cursorOpen)
            InternalClose();
        throw;
    }
}

// Also runs after an open that failed halfway, so each step here must tolerate that its
// counterpart never happened.
void TIBCustomDataSet::InternalClose()
{
    m_cursorOpen = false;
    m_select.Close();
    watchTransaction(nullptr);
    m_store.reset(0, 1);
    m_blobs.clear();
    m_position = -1;
    m_allFetched = false;
    BindFields(false);
    DestroyFields();
}

bool TIBCustomDataSet::fetchBatch()
{
    if (m_allFetched || !m_select.Open()) {
        m_allFetched = true;
        return false;
    }
    const QList<SqlColumn> &columns = m_select.Columns();
    const TextEncoding encoding = m_select.Encoding();
    // With BufferChunks 1000 and FirstBatchRows 50 the batches are 50, 1000, 1000...; a first
    // batch above BufferChunks is cut to it. dropRows leaves count() as it is, so a one-way cursor
    // does not go back to the small batch.
    const int batch = m_store.count() == 0 && m_firstBatchRows > 0
        ? qMin(m_firstBatchRows, m_bufferChunks)
        : m_bufferChunks;
    int fetched = 0;
    while (fetched < batch) {
        if (!m_select.Next()) {
            m_allFetched = true;
            break;
        }
        // A one-way cursor lets the rows behind it go once new ones come.
        if (m_uniDirectional && fetched == 0)
            m_store.dropRows();
        const int slot = m_store.newRow();
        char *row = m_store.row(slot);
        // The block comes with undefined bytes, so the state byte has to be written here; the
        // planned copies fill the slots.
        row[0] = ibrecord::RowLive;
        const unsigned char *sqlRow = m_select.RowBuffer();
        for (const ibrecord::ColumnCopy &copy : m_copies)
            ibrecord::copyPlanned(copy, columns.at(copy.column), sqlRow, encoding,
                                  m_layout.slot(copy.slot), row, m_blobs);
        // Joins the order only once filled: if a copy throws, no position leads to the
        // half-written row.
        m_store.append(slot);
        ++fetched;
    }
    if (m_allFetched)
        m_select.Close();
    // A short last batch still returns true, with m_allFetched set; the next call returns false. A
    // result that ends exactly on a batch edge is noticed only by that next call.
    return fetched > 0;
}

// May take several batches: from an empty store, position 2500 with batches of 1000 needs three. A
// negative position fetches nothing and gives false.
bool TIBCustomDataSet::ensureRow(int position)
{
    while (position >= m_store.count()) {
        if (!fetchBatch())
            return false;
    }
    return position >= 0;
}

void TIBCustomDataSet::FetchAll()
{
    CheckActive();
    CheckBrowseMode();
    while (fetchBatch()) {
    }
}

void TIBCustomDataSet::ReadRows(const std::function<void(const char *row)> &row)
{
    CheckActive();
    CheckBrowseMode();
    // Starts at the current row, or at the first when the cursor stands before it. A further batch
    // is fetched only after every kept row has been handed out, because on a one-way cursor that
    // fetch reuses their blocks; the callback must not keep the pointer.
    for (int position = qMax(m_position, 0);; ++position) {
        if (position >= m_store.count() && !fetchBatch())
            break;
        // Rows let go by a one-way cursor read as nullptr and are passed over.
        if (const char *kept = m_store.row(m_store.slotAt(position)))
            row(kept);
    }
    m_position = m_store.count();
}

int TIBCustomDataSet::FieldSlotOffset(const TField *field) const
{
    const int slot = SlotOf(field);
    if (slot < 0 || fieldbuf::isBlobType(m_layout.slot(slot).type))
        return -1;
    return m_layout.slot(slot).offset;
}

int TIBCustomDataSet::SlotOf(const TField *field) const
{
    if (field->FieldKind() != fkData || field->FieldNo() <= 0)
        return -1;
    const int def = field->FieldNo() - 1;
    // Definitions and slots of fields come in the same order, after none
    // but the hidden ones.
    const int slot = def + m_hiddenSlots.size();
    // With two hidden columns, field 3 is definition 2 and slot 4. A number beyond the layout, or
    // a layout still empty, gives -1.
    return slot < m_layout.count() ? slot : -1;
}

} // namespace korvaf
