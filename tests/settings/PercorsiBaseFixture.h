#pragma once

// An installation of the host (HostCallTest) whose archive holds two base
// paths on folders of the temporary folder, with situations; the base
// paths window is opened as the host opens it.

#include "settings/TFramePercorsiBaseEdit1.h"
#include "settings/TFramePercorsiBaseEdit2.h"
#include "settings/TPercorsiBaseForm.h"

#include "grid/TCSDGrid.h"
#include "platform/firebird/datasets/TIBQuery.h"
#include "support/HostCallFixture.h"
#include "support/OtherUser.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

namespace korvaf::test {

class PercorsiBaseTest : public HostCallTest
{
protected:
    void SetUp() override
    {
        HostCallTest::SetUp();
        ASSERT_TRUE(QDir(dir.path()).mkpath("dati/uno"));
        ASSERT_TRUE(QDir(dir.path()).mkpath("dati/due"));
        ASSERT_TRUE(QDir(dir.path()).mkpath("dati/tre"));
        runOn(archive(),
              {QStringLiteral("INSERT INTO PERCORSIBASE VALUES (1,'Uno','%1',0,1)").arg(cartella("uno")),
               QStringLiteral("INSERT INTO PERCORSIBASE VALUES (2,'Due','%1',1,0)").arg(cartella("due")),
               "SET GENERATOR IDPERCORSIBASECOUNTER TO 2",
               "INSERT INTO PERCORSIBASESITUAZIONI VALUES (1,'DDT')",
               "INSERT INTO PERCORSIBASESITUAZIONI VALUES (1,'Fatture')",
               "INSERT INTO PERCORSIBASESITUAZIONI VALUES (2,'OrdC')"});
    }

    void TearDown() override
    {
        // A window left inserting or editing would refuse to close.
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *f = dynamic_cast<TPercorsiBaseForm *>(w); f && f->StatoInterfaccia() != 0)
                f->ButtonAnnullaClick();
        }
        HostCallTest::TearDown();
    }

    QString cartella(const char *nome) const { return dir.file(QStringLiteral("dati/") + nome); }

    TPercorsiBaseForm *apri()
    {
        ApriPercorsiBaseForm(1, 42);
        const QList<QWidget *> aperte = finestre("PercorsiBaseForm");
        EXPECT_EQ(aperte.size(), 1);
        return aperte.isEmpty() ? nullptr : static_cast<TPercorsiBaseForm *>(aperte.first());
    }

    QStringList righe()
    {
        return archiveRows("SELECT ID,DESCRIZIONE,PERCORSO,SCANNER,STORICOIMMDOC FROM PERCORSIBASE "
                           "ORDER BY ID");
    }

    // Moves the grid onto the row of the ID.
    static void vaiA(TPercorsiBaseForm &f, int id)
    {
        ASSERT_TRUE(f.QueryPercorsiBase().Locate("ID", id, TLocateOptions()));
    }

    static int righeGriglia(TPercorsiBaseForm &f)
    {
        return f.GridPercorsiBase().model()->rowCount();
    }

    // Whether another user can change the row now.
    bool modificabileDaAltri(int id)
    {
        OtherUser altro(archive());
        try {
            altro.execute(QStringLiteral("UPDATE PERCORSIBASE SET DESCRIZIONE='altro' WHERE ID=%1")
                              .arg(id));
        } catch (const std::exception &) {
            return false;
        }
        altro.rollback();
        return true;
    }
};

} // namespace korvaf::test
