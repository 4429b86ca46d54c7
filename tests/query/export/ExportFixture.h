#pragma once

// An archive for the export tests: customers with texts holding the
// separators, "€", memos and amounts, made once per test program on the
// embedded engine; an answer on it, from the server or held in memory.

#include "memdata/MemoryData.h"
#include "platform/dataset/Field.h"
#include "platform/firebird/TIBDatabase.h"
#include "platform/firebird/TIBTransaction.h"
#include "platform/ui/ScriptedUiService.h"
#include "query/ColumnCodes.h"
#include "query/RispostaQuery.h"

#include "support/TempDir.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

namespace korvaf::test {

class ExportTest : public ::testing::Test
{
public:
    static void CloseArchive();

    // A stand-in for soffice in the folder "falso" of dir, which keeps its
    // arguments and LC_ALL in "argomenti" beside it, then runs the shell
    // lines of its kind (kCopia...). Returns its folder.
    static QString falsoSoffice(const TempDir &dir, const char *comportamento);
    static const char *const kCopia;       // warns, then copies the CSV as the converted file
    static const char *const kSoloAvvisi;  // warns and ends well, writing nothing
    static const char *const kBlocca;      // never ends
    static const char *const kErrore;      // fails with a message


protected:
    void SetUp() override;
    void TearDown() override;

    TIBDatabase &database();
    // The answer is the server's rows of the statement.
    void apriRisposta(const QString &sql);
    // The answer is held in memory: the rows of the statement copied.
    void apriRispostaInMemoria(const QString &sql);
    // Runs statements, each committed.
    void esegui(const QStringList &statements);
    // The rows of a statement as "a|b" texts.
    QStringList righe(const QString &sql);

    // Lines of a text file (CR LF), read as Windows-1252 or UTF-8.
    static QStringList lineeWin1252(const QString &file);
    static QStringList lineeUtf8(const QString &file);

    std::unique_ptr<TempDir> m_dir;
    RispostaQuery m_tabRispTmp;
    CodiciColonne m_codici;
    ui::ScriptedUiService m_ui;
};

} // namespace korvaf::test
