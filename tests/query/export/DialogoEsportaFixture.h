/*
 * Gives the export tests a scope for Esporta and undoes in TearDown the two settings SetUp makes,
 * the program folder and the start hook. A start asked for by the export lands in m_avvii and the
 * in-progress notices in m_flag, where a test compares them after the call. The hook captures the
 * fixture, so it has to be taken out before the fixture is destroyed.
 */
#pragma once

// The export's dialog and dispatcher driven through the UI service: a
// program folder of its own (its ini holds the parameters) and the
// spreadsheet program's start recorded instead of run.

#include "ExportFixture.h"

#include "context/utilities/ProgramFolders.h"
#include "platform/ini/TIniFile.h"
#include "query/export/Esportazione.h"

#include <QAbstractButton>
#include <QDir>

namespace korvaf::test {

inline const QString kDitta = QStringLiteral("DITTA1");

class DialogoEsportaTest : public ExportTest
{
protected:
    void SetUp() override
    {
        ExportTest::SetUp();
        m_programma = std::make_unique<TempDir>();
        QDir().mkpath(m_programma->file(QStringLiteral("ini_log_err")));
        setProgramDir(m_programma->path());
        ImpostaAvvioProgramma([this](const QString &programma, const QStringList &argomenti) {
            // One blank joins program and arguments; a start without arguments would be recorded
            // with a blank at its end.
            m_avvii << programma + QLatin1Char(' ') + argomenti.join(QLatin1Char(' '));
            return true;
        });
    }
    void TearDown() override
    {
        ImpostaAvvioProgramma({});
        setProgramDir(QString());
        ExportTest::TearDown();
    }

    TIniFile ini() const
    {
        return TIniFile(m_programma->file(QStringLiteral("ini_log_err/kavrium.ini")));
    }

    template<typename T>
    static T *controllo(QWidget &finestra, const QString &nome)
    {
        // findChild matches type and object name together, so a right name asked with the wrong
        // type also fails here.
        T *c = finestra.findChild<T *>(nome);
        EXPECT_NE(c, nullptr) << nome.toStdString();
        return c;
    }

    static void scegliTipo(QWidget &finestra, const QString &parola)
    {
        controllo<QAbstractButton>(finestra, QStringLiteral("EditTipoExport_") + parola)->click();
    }

    AmbitoEsportazione ambito()
    {
        // The scope points into the fixture and must not outlive the test.
        AmbitoEsportazione a;
        a.Risposta = &m_tabRispTmp;
        a.Codici = &m_codici;
        a.NomeTabella = QStringLiteral("clienti");
        a.Ditta = kDitta;
        a.EsportazioneInCorso = [this](bool inCorso) { m_flag << inCorso; };
        return a;
    }

    std::unique_ptr<TempDir> m_programma;
    QStringList m_avvii;
    QList<bool> m_flag;
};

} // namespace korvaf::test
