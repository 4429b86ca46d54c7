// The folder picker: where it opens, what Ok gives back, and the close hook.
#include "settings/TSelDirForm.h"

#include "context/utilities/ProgramFolders.h"
#include "platform/ui/ScriptedUiService.h"
#include "support/GuastiFinestra.h"
#include "support/TempDir.h"

#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace korvaf::test {
namespace {

// Tests the folder picker on a small temporary tree, without a database. The picker keeps two
// paths apart: CartellaCorrente() moves as the user browses, while PercorsoScelto() changes when
// Ok is accepted. A hook, AllaChiusura, runs between the button and the closing and may refuse it.
// Messages go to a scripted service, so a failing hook can be checked by what it tells the user.
class TSelDirFormTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir(dir.path()).mkpath("programma"));
        ASSERT_TRUE(QDir(dir.path()).mkpath("dati/pdf/2024"));
        setProgramDir(dir.file("programma"));
    }
    // The program folder is kept outside the fixture, so it is cleared here and does not go on
    // pointing into a tree that belonged to this test.
    void TearDown() override { setProgramDir(QString()); }

    static QTreeWidget &cartelle(TSelDirForm &f)
    {
        return *f.findChild<QTreeWidget *>("DirectoryListBoxSelDir");
    }
    static void clic(TSelDirForm &f, const char *nome)
    {
        f.findChild<QPushButton *>(nome)->click();
    }

    TempDir dir;
    ui::ScriptedUiService scripted;
    // Declared after scripted because it refers to it: members are destroyed in reverse order, so
    // the guard goes before the service it installed.
    ui::ScopedService guardia{scripted};
};

TEST_F(TSelDirFormTest, AnEmptyOrMissingPathOpensOnTheProgramFolder)
{
    // A null path and a path that does not exist take the same way out, the program folder.
    for (const QString &iniziale : {QString(), dir.file("manca")}) {
        TSelDirForm f(nullptr, iniziale);
        EXPECT_EQ(f.windowTitle(), "Selezione percorso");
        EXPECT_EQ(f.PercorsoScelto(), dir.file("programma"));
        EXPECT_EQ(f.CartellaCorrente(), dir.file("programma"));
        // findChild() matches the object name letter by letter and gives null otherwise, so this
        // spelling must stay equal to the one the form sets.
        auto *unita = f.findChild<QComboBox *>("DirveComboBoxSelDir");
        ASSERT_NE(unita, nullptr);
        EXPECT_EQ(unita->currentText(), "/");
        EXPECT_EQ(cartelle(f).currentItem()->text(0), "programma");
    }
}

TEST_F(TSelDirFormTest, OkGivesTheFolderChosenWithoutATrailingSlash)
{
    TSelDirForm f(nullptr, dir.file("dati") + "/");
    EXPECT_EQ(f.PercorsoScelto(), dir.file("dati"));
    ASSERT_TRUE(f.ImpostaCartella(dir.file("dati/pdf/2024")));
    // A folder that does not exist is refused and the current one stays, as the Ok below still
    // gives dati/pdf/2024.
    EXPECT_FALSE(f.ImpostaCartella(dir.file("dati/manca")));
    EXPECT_EQ(f.PercorsoScelto(), dir.file("dati")) << "only Ok chooses";
    clic(f, "ButtonOk");
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_EQ(f.PercorsoScelto(), dir.file("dati/pdf/2024"));

    // The root is the exception to dropping the last slash: without it the path would be empty.
    TSelDirForm radice(nullptr, "/");
    clic(radice, "ButtonOk");
    EXPECT_EQ(radice.PercorsoScelto(), "/");
}

TEST_F(TSelDirFormTest, TheTreeListsTheSubfoldersOfAFolderOpened)
{
    TSelDirForm f(nullptr, dir.file("dati"));
    QTreeWidgetItem *dati = cartelle(f).currentItem();
    ASSERT_NE(dati, nullptr);
    // Expanding the item is what a user does to see its subfolders. Just pdf is listed, since 2024
    // lies one level further down.
    dati->setExpanded(true);
    ASSERT_EQ(dati->childCount(), 1);
    EXPECT_EQ(dati->child(0)->text(0), "pdf");
    // Choosing the drive shows its root.
    auto *unita = f.findChild<QComboBox *>("DirveComboBoxSelDir");
    // Qt sends activated() for a user's choice and not for a change made by code, so the test
    // emits it by hand.
    emit unita->activated(0);
    EXPECT_EQ(f.CartellaCorrente(), "/");
}

TEST_F(TSelDirFormTest, TheCloseHookMayRefuseAndPutThePickerBack)
{
    TSelDirForm f(nullptr, dir.file("dati/pdf"));
    int chiamate = 0;
    // The hook lets Cancel pass at once. For Ok it accepts folders whose path begins with
    // dati/pdf, and otherwise puts the picker back on its starting path and returns false to keep
    // it open.
    f.AllaChiusura = [&](TSelDirForm &s) {
        ++chiamate;
        if (s.result() != QDialog::Accepted)
            return true;
        if (!s.CartellaCorrente().startsWith(dir.file("dati/pdf"))) {
            s.SettaSuPercorsoIni();
            return false;
        }
        return true;
    };
    f.show();
    f.ImpostaCartella(dir.file("programma"));
    clic(f, "ButtonOk");
    EXPECT_TRUE(f.isVisible()) << "refused";
    EXPECT_EQ(f.CartellaCorrente(), dir.file("dati/pdf"));
    EXPECT_EQ(f.PercorsoScelto(), dir.file("dati/pdf"));
    f.ImpostaCartella(dir.file("dati/pdf/2024"));
    clic(f, "ButtonOk");
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(f.PercorsoScelto(), dir.file("dati/pdf/2024"));
    // One call for the refused Ok and one for the accepted. The count is checked before the copied
    // hook below adds to it through the same reference.
    EXPECT_EQ(chiamate, 2);

    // Cancel goes through the hook too, and leaves the chosen path alone.
    TSelDirForm g(nullptr, dir.file("dati"));
    g.AllaChiusura = f.AllaChiusura;
    g.show();
    g.ImpostaCartella(dir.file("programma"));
    clic(g, "ButtonCancel");
    EXPECT_FALSE(g.isVisible());
    EXPECT_EQ(g.result(), QDialog::Rejected);
    EXPECT_EQ(g.PercorsoScelto(), dir.file("dati"));
}

TEST_F(TSelDirFormTest, AHookThatFailsKeepsThePickerOpenAndSaysWhy)
{
    TSelDirForm f(nullptr, dir.file("dati"));
    // The return type must be spelled out: a body that just throws would be deduced as void, which
    // does not fit a hook returning bool.
    f.AllaChiusura = [](TSelDirForm &) -> bool { throw std::runtime_error("guasto"); };
    f.show();
    clic(f, "ButtonOk");
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(scripted.messages().size(), 1);
}

TEST_F(TSelDirFormTest, EachKindOfFailureOfAHookIsToldByTheOnePolicyAndThePickerStays)
{
    for (const Guasto &g : guastiFinestra()) {
        SCOPED_TRACE(g.nome);
        // Clears the previous case's messages, so each failure is compared with its own text
        // alone.
        scripted.records.clear();
        TSelDirForm f(nullptr, dir.file("dati"));
        f.AllaChiusura = [&g](TSelDirForm &) -> bool {
            g.solleva();
            // Reached only if nothing was thrown. The picker would then close and the visibility
            // check would fail.
            return true;
        };
        f.show();
        clic(f, "ButtonOk");
        EXPECT_TRUE(f.isVisible());
        const QString atteso = g.attesoIn();
        // An empty expected text stands for a failure that shows no message, and the picker must
        // stay open in that case too.
        EXPECT_EQ(scripted.messages(), atteso.isEmpty() ? QStringList() : QStringList{atteso});
    }
}

} // namespace
} // namespace korvaf::test
