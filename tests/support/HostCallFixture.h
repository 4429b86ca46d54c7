#pragma once

// An installation of the host in a temporary folder (CallContextTest) where
// user 1 has its archive parameter and the host has logged the windows it
// asks for: the fixture of the tests that call the host's functions in the
// process. Header-only: include it from tests that link korvaf_context.

#include "support/CallContextFixture.h"

#include <QApplication>
#include <QWidget>

namespace korvaf::test {

class HostCallTest : public CallContextTest
{
protected:
    void SetUp() override
    {
        CallContextTest::SetUp();
        runOn(userDatabase(),
              {QStringLiteral("INSERT INTO TABKAVRIUM (UTENTE,INTESTAZIONE,PARAMETRO,VALORE,"
                              "PROGRESSIVO) VALUES (1,'DITTA1','Archivio','%1',1)")
                   .arg(archive()),
               QStringLiteral("INSERT INTO DRAVOLOGFUNZ (IDFINESTRA) VALUES ('42')"),
               QStringLiteral("INSERT INTO DRAVOLOGFUNZ (IDFINESTRA) VALUES ('43')")});
    }

    void TearDown() override
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        CallContextTest::TearDown();
    }

    // The visible top-level windows whose object name is nome.
    static QList<QWidget *> finestre(const QString &nome)
    {
        QList<QWidget *> trovate;
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w->isVisible() && w->objectName() == nome)
                trovate << w;
        }
        return trovate;
    }

public:
    // The handle the host's log holds for a window identifier.
    QString handleRegistrato(int idFinestra)
    {
        const QStringList righe = userRows(
            QStringLiteral("SELECT HANDLEFINESTRA FROM DRAVOLOGFUNZ WHERE IDFINESTRA='%1'")
                .arg(idFinestra));
        return righe.value(0);
    }

protected:
    // Lets windows closed meanwhile go.
    static void liberaChiuse()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

} // namespace korvaf::test
