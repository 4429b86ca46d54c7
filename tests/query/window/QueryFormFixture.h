#pragma once

// An archive of orders for the query window's tests, made once per test
// program on the embedded engine, and a window opened on its ORDINI.

#include "platform/firebird/TIBDatabase.h"
#include "platform/firebird/TIBTransaction.h"
#include "platform/firebird/datasets/TIBTable.h"
#include "platform/ui/ScriptedUiService.h"
#include "query/window/TIBLQueryForm.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace korvaf::test {

// A control of a window found by its object name, as a user finds it by
// its place; a missing one fails the test.
template <typename T>
T &controllo(QObject &Finestra, const char *Nome)
{
    T *trovato = dynamic_cast<T *>(Finestra.findChild<QObject *>(QString::fromLatin1(Nome)));
    if (!trovato)
        throw std::runtime_error(std::string("nessun controllo ") + Nome);
    return *trovato;
}

class QueryFormTest : public ::testing::Test
{
public:
    static QString NomeArchivio();
    static TIBDatabase &Archivio();

protected:
    void SetUp() override;
    void TearDown() override;

    // The window on ORDINI (user 0).
    TIBLQueryForm &finestra();
    // A control of that window.
    template <typename T>
    T &controllo(const char *Nome)
    {
        return test::controllo<T>(finestra(), Nome);
    }
    // Moves the query rows onto the row of the field.
    void vaiA(const QString &Nome);
    QString condizione(const QString &Nome);
    int mostra(const QString &Nome);
    // Appends a row as the program does.
    void aggiungiRiga(int Mostra, const QString &Nome, const QString &Condizione = QString());
    // The next modal run is the advanced menu: the button is clicked.
    void sceltaMenu(const char *Pulsante);
    // A lock through the advanced menu ("&Blocca Query"); with a key when
    // one is given.
    void blocca(const QString &Chiave = QString());
    // The shown dataset's rows as "a|b" texts (trimmed), fields in their order.
    QStringList righeMostrate();
    QStringList campiMostrati();

    std::unique_ptr<TempDir> m_lavoro;
    TIBTable m_tabella;
    std::unique_ptr<TIBLQueryForm> m_finestra;
    ui::ScriptedUiService m_ui;
};

} // namespace korvaf::test
