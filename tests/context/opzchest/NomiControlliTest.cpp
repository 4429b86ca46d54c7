// The options window's controls carry the names of its design, one
// control a name whatever the letter case, so that scripts and tests find
// each of them.
#include "support/HostCallFixture.h"

#include "KorvaF.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QSet>
#include <QTabBar>

using namespace korvaf::test;

namespace {

class NomiControlliTest : public HostCallTest
{
};

// The search goes through all descendants and matches both class and name, so a control with the
// right name but the wrong type counts as missing.
template <typename T>
bool c_e(QWidget *f, const QString &nome)
{
    return f->findChild<T *>(nome) != nullptr;
}

} // namespace

TEST_F(NomiControlliTest, EveryControlOfTheDesignHasItsNameAndNoNameIsTwice)
{
    ASSERT_EQ(ShowOpzChEstFormX(1, 42), 0);
    const QList<QWidget *> aperte = finestre(QStringLiteral("OpzChEstForm"));
    ASSERT_EQ(aperte.size(), 1);
    QWidget *f = aperte.first();

    // Missing names are gathered instead of failing at the first one, so one run reports them all.
    QStringList mancanti;
    const auto richiedi = [&](bool presente, const QString &nome) {
        if (!presente)
            mancanti << nome;
    };
    for (int n = 1; n <= 15; ++n) {
        const QString g = QString::number(n);
        richiedi(c_e<QGroupBox>(f, "GroupChiamata" + g), "GroupChiamata" + g);
        richiedi(c_e<QCheckBox>(f, "CheckAbilita" + g), "CheckAbilita" + g);
        // Groups 11 and 15 have only the box and its check box, with no library or function to
        // choose.
        if (n == 11 || n == 15)
            continue;
        for (const char *nome : {"EditDLL", "EditFunzione"})
            richiedi(c_e<QLineEdit>(f, nome + g), nome + g);
        for (const char *nome : {"ButtonDLL", "ButtonFunzione", "ButtonDefault"})
            richiedi(c_e<QAbstractButton>(f, nome + g), nome + g);
    }
    richiedi(c_e<QCheckBox>(f, "CheckRibaltaScadPX"), "CheckRibaltaScadPX");
    richiedi(c_e<QTabBar>(f, "TabSetOpzChEst"), "TabSetOpzChEst");
    richiedi(c_e<QAbstractButton>(f, "ButtonOk"), "ButtonOk");
    richiedi(c_e<QAbstractButton>(f, "ButtonCancel"), "ButtonCancel");
    EXPECT_TRUE(mancanti.isEmpty()) << mancanti.join(", ").toStdString();

    QSet<QString> visti;
    QStringList doppi;
    for (QWidget *w : f->findChildren<QWidget *>()) {
        // Names are compared in lower case, so ButtonOk and BUTTONOK would count as the same name.
        const QString nome = w->objectName().toLower();
        // Unnamed widgets can't clash, and the qt_ prefix marks children that Qt names itself and
        // may repeat in several controls.
        if (nome.isEmpty() || nome.startsWith("qt_"))
            continue;
        if (visti.contains(nome))
            doppi << w->objectName();
        // The name is recorded after the test above, so the first control with it passes and each
        // later one is listed.
        visti.insert(nome);
    }
    EXPECT_TRUE(doppi.isEmpty()) << doppi.join(", ").toStdString();
}
