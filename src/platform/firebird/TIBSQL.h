#pragma once

#include "platform/firebird/InputMessageLayout.h"
#include "platform/firebird/SqlColumn.h"
#include "platform/firebird/TIBDatabase.h"
#include "platform/firebird/TIBSQLField.h"
#include "platform/firebird/TIBSQLParam.h"
#include "platform/firebird/TIBTransaction.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <memory>
#include <vector>

namespace Firebird {
class IMessageMetadata;
class IResultSet;
class IStatement;
}

namespace korvaf {

namespace firebird {
class Status;
}

// What a prepared statement does, as the server tells it.
enum class SQLStatementType {
    Unknown,
    Select,
    SelectForUpdate,
    Insert,
    Update,
    Delete,
    DDL,
    ExecProcedure,
    SetGenerator,
    Other,
};

// One SQL statement, run row by row.
//
// SQL is a list of lines (joined with line feeds). With ParamCheck on (the
// default) every ":name" outside literals and comments is a parameter
// reached by ParamByName; with it off the text goes to the server as it
// is. The statement runs in Transaction, or in the database's
// DefaultTransaction when none is set; the transaction must be active.
//
// ExecQuery runs the statement. A SELECT opens a cursor and reads the
// first row: Eof() is true when there is none, Next() reads the following
// ones one at a time from the server (nothing is read ahead beyond what the
// client library batches). Other statements run at once; those that return
// values (EXECUTE PROCEDURE, RETURNING) give them as the current row.
//
// The prepared statement is kept until the text changes or the database
// closes; an open cursor is closed by Close, by the next ExecQuery, and when
// its transaction commits or rolls back.
class TIBSQL : public QObject, private TIBDatabaseClient, private TIBTransactionClient
{
public:
    explicit TIBSQL(QObject *owner = nullptr);
    ~TIBSQL() override;

    TIBDatabase *Database() const;
    void SetDatabase(TIBDatabase *database);
    // The transaction set, or nullptr.
    TIBTransaction *Transaction() const;
    void SetTransaction(TIBTransaction *transaction);

    QStringList &SQL() { return m_sql; }
    const QStringList &SQL() const { return m_sql; }
    void SetSQL(const QStringList &lines) { m_sql = lines; }
    bool ParamCheck() const { return m_paramCheck; }
    void SetParamCheck(bool check) { m_paramCheck = check; }
    bool GoToFirstRecordOnExecute() const { return m_goToFirst; }
    void SetGoToFirstRecordOnExecute(bool first) { m_goToFirst = first; }

    void Prepare();
    bool Prepared() const { return m_statement != nullptr; }
    void Unprepare();
    SQLStatementType StatementType();

    // The parameters (one per distinct name, in order of first use).
    int ParamCount();
    TIBSQLParam &Params(int index);
    // Case-insensitive; raises EIBError when the statement has no such
    // parameter.
    TIBSQLParam &ParamByName(const QString &name);

    void ExecQuery();

    // For a statement run many times, its values written straight into its
    // input message, with no QVariant per value (a prepared INSERT of many
    // rows): InputColumns describes each parameter as the server does (its
    // type, length in bytes, character set, the offsets of its value and of
    // its 16-bit null flag in the message); InputBuffer is the message,
    // kept between runs; ExecInputBuffer runs the statement with it as it
    // stands (the values of Params are not used). The statement is
    // prepared when needed.
    const QList<SqlColumn> &InputColumns();
    unsigned char *InputBuffer();
    void ExecInputBuffer();
    // Writes these bytes as a new blob in the statement's transaction and
    // puts its id at input parameter Index's place in InputBuffer.
    void WriteInputBlob(int Index, const QByteArray &Bytes);

    // Reads the next row; false (and Eof) when there is none.
    bool Next();
    bool Eof() const { return !m_hasRow; }
    bool Open() const { return m_cursor != nullptr; }
    // Closes the cursor; the statement stays prepared.
    void Close();
    // Rows changed by the last INSERT, UPDATE or DELETE.
    qint64 RowsAffected() const { return m_rowsAffected; }

    // The columns of the result (the statement is prepared when needed).
    int FieldCount();
    TIBSQLField &Fields(int index);
    // Case-insensitive on the column names; raises EIBError when missing.
    TIBSQLField &FieldByName(const QString &name);
    // -1 when missing.
    int FieldIndex(const QString &name);

    // The current row as the server sent it, for datasets that keep rows:
    // Columns() describes it, sqlvalue:: reads it, ReadBlob loads a blob of
    // it while the transaction lasts.
    const QList<SqlColumn> &Columns() const { return m_columns; }
    const unsigned char *RowBuffer() const;
    int RowSize() const { return m_rowSize; }
    QByteArray ReadBlob(const unsigned char *blobId) const;
    TextEncoding Encoding() const;
    // The transaction the statement runs in (set or default), or nullptr.
    TIBTransaction *EffectiveTransaction() const;

private:
    void DatabaseClosing() override;
    void TransactionEnding() override;

    void syncText();
    void checkReady(); // database connected, transaction active
    void closeCursorQuietly();
    // The input message of the current parameter values and its layout
    // (nullptr when the statement has no parameters).
    Firebird::IMessageMetadata *buildInput(std::vector<quint64> &message);
    // Runs the prepared statement with this input.
    void run(Firebird::IMessageMetadata *inputMetadata, void *inputBuffer);
    void clearRow();
    void watchTransaction(TIBTransaction *transaction);

    QPointer<TIBDatabase> m_database;
    QPointer<TIBTransaction> m_transaction;
    QPointer<TIBTransaction> m_watched; // the transaction whose end closes the cursor
    QStringList m_sql;
    QStringList m_syncedLines; // m_sql when the text was last taken in
    bool m_paramCheck = true;
    bool m_goToFirst = true;

    QString m_text;             // the joined text the parameters belong to
    bool m_parsedWithCheck = true;
    bool m_synced = false;
    QString m_serverText;       // the text sent to the server
    QStringList m_markers;      // parameter name of each "?" marker
    QList<int> m_markerParam;   // index in m_params of each marker
    std::vector<std::unique_ptr<TIBSQLParam>> m_params;

    Firebird::IStatement *m_statement = nullptr;
    Firebird::IMessageMetadata *m_inputMetadata = nullptr;
    InputMessageLayout m_inputLayout;
    Firebird::IMessageMetadata *m_outputMetadata = nullptr;
    Firebird::IResultSet *m_cursor = nullptr;
    // The status of every fetch: one made for each row costs more than the
    // engine's fetch of a small row.
    std::unique_ptr<firebird::Status> m_fetchStatus;
    unsigned m_type = 0;
    QList<SqlColumn> m_columns;
    QList<SqlColumn> m_inputs;
    std::vector<quint64> m_inputBuffer; // InputBuffer, in the described layout
    unsigned m_inputLength = 0;
    std::vector<std::unique_ptr<TIBSQLField>> m_fields;
    std::vector<quint64> m_row; // 8-byte aligned storage of the row message
    int m_rowSize = 0;
    bool m_hasRow = false;
    bool m_cursorAtEnd = false;
    qint64 m_rowsAffected = 0;
};

} // namespace korvaf
