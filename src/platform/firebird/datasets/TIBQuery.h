#pragma once

#include "platform/firebird/datasets/TIBCustomDataSet.h"

#include <memory>

namespace korvaf {

// A dataset over the rows of an SQL statement given by the caller (SQL,
// kept as written; ":name" parameters through Params and ParamByName).
// Change SQL while the query is closed: Open runs the text SQL then holds.
// ExecSQL runs a statement that gives no rows.
//
// Without an UpdateObject the query is read-only: Edit, Insert and Delete
// raise the framework's read-only error. With one, Post runs its
// ModifySQL (edit) or InsertSQL (insert) and Delete its DeleteSQL at once,
// in the query's transaction; see TIBUpdateSQL for the parameters. The
// posted row then shows the values written (and what the statement or
// the refresh statement returns).
class TIBQuery : public TIBCustomDataSet
{
    Q_OBJECT

public:
    explicit TIBQuery(QObject *owner = nullptr);
    ~TIBQuery() override;

    QStringList &SQL() { return SelectStatement().SQL(); }
    const QStringList &SQL() const;
    // Closes the query first.
    void SetSQL(const QStringList &lines);

    // Off, ":name" is no parameter (a block's variables): the text goes to
    // the server as it is.
    bool ParamCheck() const;
    void SetParamCheck(bool check) { SelectStatement().SetParamCheck(check); }
    int ParamCount() { return SelectStatement().ParamCount(); }
    TIBSQLParam &Params(int index) { return SelectStatement().Params(index); }
    TIBSQLParam &ParamByName(const QString &name) { return SelectStatement().ParamByName(name); }

    void Prepare();
    bool Prepared() const;
    void UnPrepare();
    SQLStatementType StatementType();

    // Runs the statement (connecting and starting the transaction when
    // needed); the query must be closed.
    void ExecSQL();
    qint64 RowsAffected() const;

    TIBUpdateSQL *UpdateObject() const { return m_updateObject; }
    void SetUpdateObject(TIBUpdateSQL *updateObject);

    bool CanModify() const override;

protected:
    void ApplyUpdate(TUpdateKind kind, const char *oldRow, char *newRow) override;

private:
    TIBSQL &updateStatement(int index);

    QPointer<TIBUpdateSQL> m_updateObject;
    // The modify, insert, delete and refresh statements, prepared once.
    std::unique_ptr<TIBSQL> m_updateStatements[4];
};

} // namespace korvaf
