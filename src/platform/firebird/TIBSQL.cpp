/*
 * Runs one SQL statement at a time on a Firebird connection and steps through its rows. The text
 * goes through syncText, which finds the parameters, then Prepare, which gets the server's handles
 * and descriptions; buildInput packs the values into a message and run executes it. Rows land in
 * one buffer, m_row, which each fetch overwrites. Preparing and running need a connected database
 * and an active transaction, and a changed text drops the prepared statement at the next syncText.
 * The database and the watched transaction call back before they end, so that handles are let go
 * in time.
 */
#include "platform/firebird/TIBSQL.h"

#include "platform/firebird/EIBError.h"
#include "platform/firebird/FirebirdClient.h"
#include "platform/firebird/IscDateTime.h"
#include "platform/firebird/SqlParamParser.h"
#include "platform/text/Win1252.h"

#include <ibase.h>
#include <iberror.h>

#include <QHash>

#include <cstring>
#include <limits>

namespace korvaf {

using namespace firebird;

namespace {

// Unprepare leaves m_type at 0, hence Unknown for it; a code without an entry here, such as a
// savepoint's, becomes Other.
SQLStatementType statementTypeOf(unsigned code)
{
    switch (code) {
    case isc_info_sql_stmt_select: return SQLStatementType::Select;
    case isc_info_sql_stmt_select_for_upd: return SQLStatementType::SelectForUpdate;
    case isc_info_sql_stmt_insert: return SQLStatementType::Insert;
    case isc_info_sql_stmt_update: return SQLStatementType::Update;
    case isc_info_sql_stmt_delete: return SQLStatementType::Delete;
    case isc_info_sql_stmt_ddl: return SQLStatementType::DDL;
    case isc_info_sql_stmt_exec_procedure: return SQLStatementType::ExecProcedure;
    case isc_info_sql_stmt_set_generator: return SQLStatementType::SetGenerator;
    case 0: return SQLStatementType::Unknown;
    default: return SQLStatementType::Other;
    }
}

// EXECUTE PROCEDURE is left out although it can return a row: run takes that single row straight
// from execute, without a cursor.
bool opensCursor(unsigned code)
{
    return code == isc_info_sql_stmt_select || code == isc_info_sql_stmt_select_for_upd;
}

// A text the connection's code page cannot hold is refused with the codes
// the server gives when a column's set lacks a character, so that callers
// tell it the same way; its arguments are the character and the name of
// the parameter that carried it (none for the statement's own text).
[[noreturn]] void refuseOutsideCodePage(QStringView text, qsizetype at, const QString &parameter)
{
    // Two UTF-16 units are taken so that a surrogate pair gives its one code point: D83D DE00
    // becomes U+1F600. When the first unit is a whole character, the second is just its neighbour
    // and is ignored.
    const QList<uint> codes = text.mid(at, 2).toUcs4();
    const char32_t code = codes.isEmpty() ? U'?' : char32_t(codes.first());
    const QString character = QString::fromUcs4(&code, 1);
    QStringList arguments{character};
    if (!parameter.isEmpty())
        arguments << parameter;
    throw EIBError(QStringLiteral("Il testo contiene un carattere che l'archivio non può memorizzare: "
                                  "\"%1\" (U+%2)")
                       .arg(character,
                            QString::number(uint(code), 16).toUpper().rightJustified(4, QLatin1Char('0'))),
                   {isc_arith_except, isc_transliteration_failed}, -802, 0, arguments);
}

// WIN1252 takes one byte for each UTF-16 unit, so the result is as long as the text. It starts
// uninitialised because the loop either fills every byte or throws at the first character that
// does not fit.
QByteArray encodeText(const QString &text, TextEncoding encoding, const QString &parameter = {})
{
    if (encoding != TextEncoding::Win1252)
        return text.toUtf8();
    QByteArray bytes(text.size(), Qt::Uninitialized);
    char *p = bytes.data();
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!win1252Byte(text.at(i), p++))
            refuseOutsideCodePage(text, i, parameter);
    }
    return bytes;
}

// The value goes in by memcpy because p is a byte position in a message, where a cast pointer
// would break the aliasing rules. The size written is that of T, so callers name T explicitly.
template <typename T>
void store(unsigned char *p, T value)
{
    std::memcpy(p, &value, sizeof value);
}

// How one parameter value goes into the input message.
struct InputValue
{
    // The type the value travels as, which may differ from the parameter's own: the server
    // converts it.
    SqlType type = SqlType::Null;
    bool null = true;
    qint64 integer = 0;
    double real = 0;
    QByteArray bytes; // text or blob content
    int charset = 0;
    QDate date;
    QTime time;
};

// Chooses the type to send from the variant rather than from the parameter, except for BLOB and
// BOOLEAN. An int 12 meant for a NUMERIC(9,2) column goes as a BigInt and the server makes it
// 12.00. nameOf gives the name that error messages show.
template <typename NameOf>
InputValue inputValue(const QVariant &value, const SqlColumn &described, TextEncoding encoding,
                      int connectionCharset, const NameOf &nameOf)
{
    InputValue in;
    in.type = described.type;
    // A NULL keeps the parameter's described type, which shapeOf then declares. A variant wrapping
    // an invalid QDate is not null itself; it goes on to the date check at the end.
    if (value.isNull() || !value.isValid())
        return in;
    in.null = false;
    // For a BLOB parameter the bytes are the content that buildInput writes to a blob; for any
    // other type they go as VARCHAR, so the text "12" can still fill an integer column.
    auto asText = [&](const QByteArray &bytes, int charset) {
        in.bytes = bytes;
        in.charset = charset;
        in.type = described.type == SqlType::Blob ? SqlType::Blob : SqlType::VarChar;
    };
    switch (value.metaType().id()) {
    case QMetaType::QString:
        asText(encodeText(value.toString(), encoding, nameOf()), connectionCharset);
        break;
    case QMetaType::QByteArray:
        // Raw bytes skip encodeText and carry charset 1 instead of the connection's, so they are
        // not taken for text in its character set.
        asText(value.toByteArray(), 1);
        break;
    case QMetaType::Bool:
        // A parameter that is not BOOLEAN gets 1 or 0 as a number, which suits flags kept in
        // integer columns.
        in.type = described.type == SqlType::Boolean ? SqlType::Boolean : SqlType::BigInt;
        in.integer = value.toBool() ? 1 : 0;
        break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::ULong:
        in.type = SqlType::BigInt;
        in.integer = value.toLongLong();
        break;
    case QMetaType::ULongLong:
        // Above 9223372036854775807 the value would turn negative as a signed 64-bit integer, so
        // it is refused.
        if (value.toULongLong() > quint64(std::numeric_limits<qint64>::max()))
            throw EIBError(QStringLiteral("Valore del parametro %1 fuori intervallo").arg(nameOf()));
        in.type = SqlType::BigInt;
        in.integer = value.toLongLong();
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        in.type = SqlType::Double;
        in.real = value.toDouble();
        break;
    case QMetaType::QDate:
        in.type = SqlType::Date;
        in.date = value.toDate();
        break;
    case QMetaType::QTime:
        in.type = SqlType::Time;
        in.time = value.toTime();
        break;
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        in.type = SqlType::Timestamp;
        in.date = dt.date();
        in.time = dt.time();
        break;
    }
    default:
        // Other types, such as QUuid, are sent as their text when QVariant can convert them to
        // one.
        if (!value.canConvert<QString>())
            throw EIBError(QStringLiteral("Tipo del valore del parametro %1 non gestito").arg(nameOf()));
        asText(encodeText(value.toString(), encoding, nameOf()), connectionCharset);
        break;
    }
    if ((in.type == SqlType::Date || in.type == SqlType::Timestamp) && !in.date.isValid())
        throw EIBError(QStringLiteral("Data non valida nel parametro %1").arg(nameOf()));
    return in;
}

// Describes one value for the input message. Firebird's type codes are even and the low bit means
// nullable, so SQL_INT64, 580, is declared as 581; buildInput can then set the null flag of any
// parameter.
InputParamShape shapeOf(const InputValue &v, const SqlColumn &described)
{
    if (v.null)
        return {sqlTypeCode(described.type) | 1};
    const unsigned code = sqlTypeCode(v.type) | 1;
    switch (v.type) {
    case SqlType::VarChar:
        return {code, declaredTextLength(int(v.bytes.size()), described.length, described.isText()),
                v.charset, 0, 0};
    case SqlType::BigInt: return {code, 8, -1, 0, 0};
    case SqlType::Double: return {code, 8, -1, -1, 0};
    case SqlType::Date:
    case SqlType::Time: return {code, 4};
    case SqlType::Timestamp: return {code, 8};
    case SqlType::Boolean: return {code, 1};
    default: return {code}; // a BLOB keeps its description
    }
}

} // namespace

TIBSQL::TIBSQL(QObject *owner)
    : QObject(owner)
{
}

// The statement is freed while the connection is still assigned; leaving both client lists then
// keeps the transaction and the database from calling a destroyed object.
TIBSQL::~TIBSQL()
{
    Unprepare();
    watchTransaction(nullptr);
    if (m_database)
        m_database->RemoveClient(this);
}

TIBDatabase *TIBSQL::Database() const
{
    return m_database;
}

// The handles belong to the old connection, so they are freed before it is replaced. Assigning the
// same database again keeps the statement prepared.
void TIBSQL::SetDatabase(TIBDatabase *database)
{
    if (database == m_database)
        return;
    Unprepare();
    if (m_database)
        m_database->RemoveClient(this);
    m_database = database;
    if (m_database)
        m_database->AddClient(this);
}

TIBTransaction *TIBSQL::Transaction() const
{
    return m_transaction;
}

// Only the cursor depends on the transaction; the prepared statement belongs to the connection and
// stays usable under the new one.
void TIBSQL::SetTransaction(TIBTransaction *transaction)
{
    if (transaction == m_transaction)
        return;
    closeCursorQuietly();
    m_transaction = transaction;
}

// The statement's own transaction comes before the database's default. It is looked up at each
// call, so a changed default counts from the next run; the result can be null.
TIBTransaction *TIBSQL::EffectiveTransaction() const
{
    if (m_transaction)
        return m_transaction;
    return m_database ? m_database->DefaultTransaction() : nullptr;
}

TextEncoding TIBSQL::Encoding() const
{
    return m_database ? m_database->Encoding() : TextEncoding::Utf8;
}

// Keeps this object registered with one transaction at most, the one whose end must close the
// cursor. Null ends the registration.
void TIBSQL::watchTransaction(TIBTransaction *transaction)
{
    if (transaction == m_watched)
        return;
    if (m_watched)
        m_watched->RemoveClient(this);
    m_watched = transaction;
    if (m_watched)
        m_watched->AddClient(this);
}

// Rebuilds the parameters when the text or m_paramCheck has changed, keeping values by name. In "A
// = :ID OR B = :id" both markers share one parameter: m_markerParam is {0, 0} and ParamCount gives
// 1.
void TIBSQL::syncText()
{
    // The lines as last seen share their data with m_sql until anyone
    // changes them, so this is a pointer comparison at each run.
    if (m_synced && m_sql == m_syncedLines && m_paramCheck == m_parsedWithCheck)
        return;
    const QString text = m_sql.join(QLatin1Char('\n'));
    m_syncedLines = m_sql;
    // Different lines can join into the same text, as when one line "a\nb" is split into "a" and
    // "b"; the statement then stays prepared.
    if (m_synced && text == m_text && m_paramCheck == m_parsedWithCheck)
        return;
    Unprepare();

    // Values are kept under upper-case names, so a parameter survives an edit of the text around
    // it. Unnamed ones have nothing to be matched by and start empty.
    QHash<QString, QVariant> previous;
    for (const auto &param : m_params) {
        if (!param->Name().isEmpty())
            previous.insert(param->Name().toUpper(), param->Value());
    }
    m_text = text;
    m_parsedWithCheck = m_paramCheck;
    m_synced = true;
    if (m_paramCheck) {
        const ParsedSql parsed = parseSqlParams(text);
        m_serverText = parsed.text;
        m_markers = parsed.markers;
    } else {
        // The markers are known once the server has seen the text.
        m_serverText = text;
        // In this mode ParamCount gives 0 until Prepare has run.
        m_markers.clear();
    }

    m_params.clear();
    m_markerParam.clear();
    QHash<QString, int> byName;
    for (const QString &name : std::as_const(m_markers)) {
        const QString key = name.toUpper();
        if (!name.isEmpty() && byName.contains(key)) {
            m_markerParam.append(byName.value(key));
            continue;
        }
        auto param = std::make_unique<TIBSQLParam>(name);
        if (!name.isEmpty()) {
            param->SetValue(previous.value(key));
            byName.insert(key, int(m_params.size()));
        }
        m_markerParam.append(int(m_params.size()));
        m_params.push_back(std::move(param));
    }
}

// Raises EIBError unless there is a connected database and an active transaction. The methods that
// pass handles to the server call it first.
void TIBSQL::checkReady()
{
    if (!m_database)
        throw EIBError(QStringLiteral("Nessun database assegnato all'istruzione SQL"));
    m_database->CheckConnected();
    TIBTransaction *transaction = EffectiveTransaction();
    if (!transaction)
        throw EIBError(QStringLiteral("Nessuna transazione assegnata all'istruzione SQL"));
    transaction->CheckInTransaction();
}

// Does nothing when the current text is already prepared. In that case the transaction is not
// checked either, so the methods that execute call checkReady again.
void TIBSQL::Prepare()
{
    syncText();
    if (m_statement)
        return;
    checkReady();
    if (m_serverText.trimmed().isEmpty())
        throw EIBError(QStringLiteral("Istruzione SQL vuota"));

    // The server reads the text in the connection's character set, and the length passed is in
    // bytes, not characters.
    const QByteArray text = encodeText(m_serverText, m_database->Encoding());
    Status status;
    // The prefetch flag brings the type and both descriptions along with the prepare, sparing the
    // getters below their own round trips.
    Firebird::IStatement *statement = m_database->Attachment()->prepare(
        &status, EffectiveTransaction()->Handle(), unsigned(text.size()), text.constData(),
        unsigned(m_database->SQLDialect()), Firebird::IStatement::PREPARE_PREFETCH_METADATA);
    status.check();
    m_statement = statement;
    // m_statement is already set, and a non-null m_statement counts as prepared. Any failure from
    // here must therefore undo everything, or the next call would use half-filled descriptions.
    try {
        m_type = m_statement->getType(&status);
        status.check();
        m_inputMetadata = m_statement->getInputMetadata(&status);
        status.check();
        m_outputMetadata = m_statement->getOutputMetadata(&status);
        status.check();
        m_inputs = describeColumns(m_inputMetadata);
        m_columns = describeColumns(m_outputMetadata);
        m_rowSize = int(m_outputMetadata->getMessageLength(&status));
        status.check();
        m_inputLength = m_inputMetadata->getMessageLength(&status);
        status.check();
    } catch (...) {
        Unprepare();
        throw;
    }
    // The row is kept in 8-byte words for alignment, rounded up: 13 bytes take (13 + 7) / 8 = 2
    // words.
    m_row.assign(size_t(m_rowSize + 7) / 8, 0);
    // The fields are made anew at each preparation, so a reference got from Fields must not be
    // kept across Unprepare or a change of text.
    m_fields.clear();
    for (int i = 0; i < m_columns.size(); ++i)
        m_fields.push_back(std::make_unique<TIBSQLField>(*this, i));

    // Without parsing, the server's count decides: each position gets its own unnamed parameter.
    // Values set before this point are dropped, so they must be set after Prepare.
    if (!m_paramCheck) {
        m_markers = QStringList();
        m_params.clear();
        m_markerParam.clear();
        for (int i = 0; i < m_inputs.size(); ++i) {
            m_markers.append(QString());
            m_markerParam.append(i);
            m_params.push_back(std::make_unique<TIBSQLParam>());
        }
    } else if (m_inputs.size() != m_markers.size()) {
        // Values are matched to the server's inputs by position; with differing counts they would
        // go to the wrong ones, so the statement is not left prepared.
        Unprepare();
        throw EIBError(QStringLiteral("Parametri dell'istruzione SQL non riconosciuti"));
    }
    m_hasRow = false;
}

// Frees the handles and all that describes them, but keeps the text and the parameters, so the
// next run can prepare again. It never raises and may be called when nothing is prepared.
void TIBSQL::Unprepare()
{
    closeCursorQuietly();
    Status status;
    m_inputLayout.clear();
    if (m_inputMetadata) {
        m_inputMetadata->release();
        m_inputMetadata = nullptr;
    }
    if (m_outputMetadata) {
        m_outputMetadata->release();
        m_outputMetadata = nullptr;
    }
    if (m_statement) {
        // A successful free also gives up the interface's reference; after a failed one the
        // reference is still held and has to be released here.
        m_statement->free(&status);
        if (status.failed())
            m_statement->release();
        m_statement = nullptr;
    }
    m_fields.clear();
    m_columns.clear();
    m_inputs.clear();
    m_inputBuffer.clear();
    m_inputLength = 0;
    m_rowSize = 0;
    m_row.clear();
    m_hasRow = false;
    m_type = 0;
}

// Prepares if needed, so it raises without an active transaction.
SQLStatementType TIBSQL::StatementType()
{
    Prepare();
    return statementTypeOf(m_type);
}

int TIBSQL::ParamCount()
{
    syncText();
    return int(m_params.size());
}

// The index starts at 0. The reference holds until the parameters are rebuilt, which a changed
// text causes.
TIBSQLParam &TIBSQL::Params(int index)
{
    syncText();
    if (index < 0 || index >= int(m_params.size()))
        throw EIBError(QStringLiteral("Indice di parametro %1 fuori intervallo").arg(index));
    return *m_params[size_t(index)];
}

// Ignores case. Since repeated names share one parameter, setting it once fills every place where
// the name occurs.
TIBSQLParam &TIBSQL::ParamByName(const QString &name)
{
    syncText();
    for (auto &param : m_params) {
        if (!param->Name().isEmpty() && param->Name().compare(name, Qt::CaseInsensitive) == 0)
            return *param;
    }
    throw EIBError(QStringLiteral("Parametro %1 non trovato").arg(name));
}

// Converts all values first, because their types and lengths decide the layout, then writes each
// at its offset. The caller must release the metadata returned; it is null when the statement has
// no inputs. Needs a prepared statement and an active transaction, which BLOB values are written
// in.
Firebird::IMessageMetadata *TIBSQL::buildInput(std::vector<quint64> &message)
{
    if (m_inputs.isEmpty())
        return nullptr;
    const TextEncoding encoding = m_database->Encoding();
    const int charset = m_database->ConnectionCharset();

    QList<InputValue> values;
    values.reserve(m_inputs.size());
    std::vector<InputParamShape> shape;
    shape.reserve(size_t(m_inputs.size()));
    for (int i = 0; i < m_inputs.size(); ++i) {
        // i is the server's position; m_markerParam leads to the parameter, which several
        // positions may share.
        const TIBSQLParam &param = *m_params[size_t(m_markerParam.at(i))];
        const SqlColumn &described = m_inputs.at(i);
        // An unnamed parameter is told by its position counted from 1.
        values.append(inputValue(param.Value(), described, encoding, charset, [&] {
            return param.Name().isEmpty() ? QString::number(i + 1) : param.Name();
        }));
        shape.push_back(shapeOf(values.constLast(), described));
    }
    Firebird::IMessageMetadata *metadata = m_inputLayout.metadataFor(m_inputMetadata, shape);

    message.assign(size_t(m_inputLayout.length() + 7) / 8, 0);
    unsigned char *buffer = reinterpret_cast<unsigned char *>(message.data());
    for (int i = 0; i < values.size(); ++i) {
        const InputValue &v = values.at(i);
        unsigned char *p = buffer + m_inputLayout.offset(i);
        // The flag is -1 for NULL and 0 for a value; a NULL's data bytes stay zero.
        store<qint16>(buffer + m_inputLayout.nullOffset(i), v.null ? -1 : 0);
        if (v.null)
            continue;
        switch (v.type) {
        case SqlType::VarChar:
            // A VARCHAR is a 2-byte length followed by the bytes, with no terminator: "abc" is the
            // number 3 and then three bytes.
            store<quint16>(p, quint16(v.bytes.size()));
            std::memcpy(p + 2, v.bytes.constData(), size_t(v.bytes.size()));
            break;
        case SqlType::BigInt: store<qint64>(p, v.integer); break;
        case SqlType::Double: store<double>(p, v.real); break;
        case SqlType::Date: store<qint32>(p, encodeIscDate(v.date)); break;
        case SqlType::Time: store<quint32>(p, encodeIscTime(v.time)); break;
        case SqlType::Timestamp:
            // The date takes the first 4 bytes and the time the next 4, the 8 that shapeOf
            // declares.
            store<qint32>(p, encodeIscDate(v.date));
            store<quint32>(p + 4, encodeIscTime(v.time));
            break;
        case SqlType::Boolean: *p = v.integer ? 1 : 0; break;
        case SqlType::Blob:
            // The content goes to the database now, in the transaction the statement will run in;
            // the message carries only the blob's id.
            writeBlob(m_database->Attachment(), EffectiveTransaction()->Handle(), v.bytes, p);
            break;
        default:
            break;
        }
    }
    // The layout keeps its own reference, so the caller gets a separate one to release.
    metadata->addRef();
    return metadata;
}

void TIBSQL::ExecQuery()
{
    Prepare();
    checkReady();
    // The server refuses to open a cursor on a statement that still has one open.
    closeCursorQuietly();

    std::vector<quint64> input;
    Firebird::IMessageMetadata *inputMetadata = buildInput(input);
    // Releases the metadata even when run throws.
    struct Guard {
        Firebird::IMessageMetadata *metadata;
        ~Guard() { if (metadata) metadata->release(); }
    } guard{inputMetadata};
    run(inputMetadata, inputMetadata ? input.data() : nullptr);
}

const QList<SqlColumn> &TIBSQL::InputColumns()
{
    Prepare();
    return m_inputs;
}

// Gives direct access to the input message, laid out as InputColumns describes. It is zeroed once
// per preparation and keeps its content between runs; the pointer is good until Unprepare. A zero
// null flag means a value is present, so the caller must set the flag for a NULL.
unsigned char *TIBSQL::InputBuffer()
{
    Prepare();
    // The extra word keeps the buffer from being empty for a statement without inputs: (0 + 7) / 8
    // + 1 = 1.
    if (m_inputBuffer.empty())
        m_inputBuffer.assign(size_t(m_inputLength + 7) / 8 + 1, 0);
    return reinterpret_cast<unsigned char *>(m_inputBuffer.data());
}

// Writes the content in the current transaction and puts the blob's id at the parameter's offset.
// The null flag is left as it is. Index starts at 0, while the error message counts from 1.
void TIBSQL::WriteInputBlob(int Index, const QByteArray &Bytes)
{
    unsigned char *buffer = InputBuffer();
    checkReady();
    if (Index < 0 || Index >= m_inputs.size() || m_inputs.at(Index).type != SqlType::Blob)
        throw EIBError(QStringLiteral("Il parametro %1 non è un BLOB").arg(Index + 1));
    writeBlob(m_database->Attachment(), EffectiveTransaction()->Handle(), Bytes,
              buffer + m_inputs.at(Index).offset);
}

// Runs with the bytes of InputBuffer under the server's own description, ignoring the values in
// Params. This skips the conversion and layout work of buildInput, so the caller must have written
// each value in the described type.
void TIBSQL::ExecInputBuffer()
{
    unsigned char *buffer = InputBuffer();
    checkReady();
    closeCursorQuietly();
    run(m_inputs.isEmpty() ? nullptr : m_inputMetadata, m_inputs.isEmpty() ? nullptr : buffer);
}

// Queries open a cursor and fetch later; anything else executes at once, with its single output
// row, if it has one, going straight into m_row. Callers close an earlier cursor first.
void TIBSQL::run(Firebird::IMessageMetadata *inputMetadata, void *inputBuffer)
{
    TIBTransaction *transaction = EffectiveTransaction();
    Status status;
    m_rowsAffected = 0;
    if (opensCursor(m_type)) {
        Firebird::IResultSet *cursor = m_statement->openCursor(
            &status, transaction->Handle(), inputMetadata, inputBuffer, m_outputMetadata, 0);
        status.check();
        m_cursor = cursor;
        m_cursorAtEnd = false;
        // From here the end of the transaction must close the cursor.
        watchTransaction(transaction);
        m_hasRow = false;
        // The first row is then already loaded when the run returns, and a caller's Next moves on
        // to the second.
        if (m_goToFirst)
            Next();
        return;
    }

    Firebird::IMessageMetadata *output = m_columns.isEmpty() ? nullptr : m_outputMetadata;
    m_statement->execute(&status, transaction->Handle(), inputMetadata, inputBuffer, output,
                         output ? m_row.data() : nullptr);
    status.check();
    m_hasRow = output != nullptr;
    // The row may hold blob ids, and ReadBlob looks them up in the watched transaction.
    if (m_hasRow)
        watchTransaction(transaction);
    const ISC_UINT64 affected = m_statement->getAffectedRecords(&status);
    // The statement has already run, so a failure to get the count gives 0 instead of an error.
    m_rowsAffected = status.failed() ? 0 : qint64(affected);
}

// Loads the next row into m_row, over the previous one, and tells whether there was one. After the
// last row the cursor stays open, but further calls return false without asking the server.
bool TIBSQL::Next()
{
    if (!m_cursor || m_cursorAtEnd) {
        // The server refuses a fetch past the end.
        m_hasRow = false;
        return false;
    }
    if (!m_fetchStatus)
        m_fetchStatus = std::make_unique<Status>();
    // The same Status serves all fetches, so an error must not stay in it for the next one.
    Status &status = *m_fetchStatus;
    const int result = m_cursor->fetchNext(&status, m_row.data());
    if (status.failed()) {
        m_hasRow = false;
        status.check(); // clears the status as it throws
    }
    m_hasRow = result == Firebird::IStatus::RESULT_OK;
    m_cursorAtEnd = !m_hasRow;
    return m_hasRow;
}

// The statement stays prepared, so the same text can run again without a new Prepare.
void TIBSQL::Close()
{
    closeCursorQuietly();
}

// Swallows server errors, since the destructor and the ending of a transaction come through here.
// The current row is dropped even without a cursor, as after EXECUTE PROCEDURE.
void TIBSQL::closeCursorQuietly()
{
    m_hasRow = false;
    if (!m_cursor)
        return;
    Status status;
    m_cursor->close(&status);
    // As with free, a successful close gives up the reference and a failed one leaves it to be
    // released.
    if (status.failed())
        m_cursor->release();
    m_cursor = nullptr;
}

int TIBSQL::FieldCount()
{
    // The fields of the statement run; only ExecQuery and Prepare look at
    // whether the text changed.
    if (!m_statement)
        Prepare();
    return int(m_columns.size());
}

TIBSQLField &TIBSQL::Fields(int index)
{
    // The fields of the statement run; only ExecQuery and Prepare look at
    // whether the text changed.
    if (!m_statement)
        Prepare();
    if (index < 0 || index >= int(m_fields.size()))
        throw EIBError(QStringLiteral("Indice di campo %1 fuori intervallo").arg(index));
    return *m_fields[size_t(index)];
}

// Ignores case and gives the first match, so with two columns named ID the second is reached only
// by its index. Returns -1 when there is none.
int TIBSQL::FieldIndex(const QString &name)
{
    // The fields of the statement run; only ExecQuery and Prepare look at
    // whether the text changed.
    if (!m_statement)
        Prepare();
    for (int i = 0; i < m_columns.size(); ++i) {
        if (m_columns.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

TIBSQLField &TIBSQL::FieldByName(const QString &name)
{
    const int index = FieldIndex(name);
    if (index < 0)
        throw EIBError(QStringLiteral("Campo %1 non trovato").arg(name));
    return *m_fields[size_t(index)];
}

// The raw row, to be read at the offsets of the column descriptions. Next overwrites it and
// Unprepare frees it.
const unsigned char *TIBSQL::RowBuffer() const
{
    return reinterpret_cast<const unsigned char *>(m_row.data());
}

QByteArray TIBSQL::ReadBlob(const unsigned char *blobId) const
{
    // The watched transaction comes first because the row was read in it; the effective one may
    // have been changed since.
    TIBTransaction *transaction = m_watched ? m_watched.data() : EffectiveTransaction();
    if (!m_database || !m_database->Connected() || !transaction || !transaction->InTransaction())
        throw EIBError(QStringLiteral("Lettura del BLOB non possibile: transazione non attiva"));
    return readBlob(m_database->Attachment(), transaction->Handle(), blobId);
}

// The handles must go while the connection still exists. Text and parameter values stay for a
// later run.
void TIBSQL::DatabaseClosing()
{
    Unprepare();
}

// The cursor cannot outlive its transaction, but the prepared statement can, and it runs again
// under the next one.
void TIBSQL::TransactionEnding()
{
    closeCursorQuietly();
}

} // namespace korvaf
