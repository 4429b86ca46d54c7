/*
 * Builds the controls shared by the two pages of a rows editor and reads dataset fields for them.
 * The frames derived from the pages call CreaComandi to make the buttons, which the editor then
 * switches on and off through AbilitaControlli as it changes page. The control helpers parent each
 * widget to the page given, so the page deletes it.
 */
#include "settings/PagineEditor.h"

#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

#include <QLineEdit>
#include <QPushButton>

namespace korvaf {

QLineEdit *casellaPagina(QWidget *Pagina, const char *Nome, int X, int Y, int Larghezza)
{
    auto *e = new QLineEdit(Pagina);
    e->setObjectName(QString::fromLatin1(Nome));
    e->setGeometry(X, Y, Larghezza, 24);
    return e;
}

QPushButton *pulsantePagina(QWidget *Pagina, const char *Nome, const QString &Testo, int X, int Y,
                            int Larghezza)
{
    auto *b = new QPushButton(Testo, Pagina);
    b->setObjectName(QString::fromLatin1(Nome));
    b->setGeometry(X, Y, Larghezza, 25);
    return b;
}

QString testoCampo(TDataSet *Righe, const char *Nome)
{
    // The dataset is tested before the field is looked up, because a closed or empty one has no
    // current row to read.
    if (!Righe || !Righe->Active() || Righe->IsEmpty())
        return QString();
    TField *campo = Righe->FindField(QString::fromLatin1(Nome));
    return campo && !campo->IsNull() ? campo->AsString() : QString();
}

TPaginaConsultazione::TPaginaConsultazione(QWidget *parent, const QString &Nome) : QWidget(parent)
{
    setObjectName(Nome);
}

// Until this has run the four button pointers are null, and AbilitaControlli uses them unchecked,
// so a frame must call it while being constructed.
void TPaginaConsultazione::CreaComandi(const QString &TestoChiudi)
{
    ButtonNuovo = pulsantePagina(this, "ButtonNuovo", QStringLiteral("&Nuovo"), 600, 8, 100);
    ButtonElimina = pulsantePagina(this, "ButtonElimina", QStringLiteral("&Elimina"), 600, 38, 100);
    ButtonEdit = pulsantePagina(this, "ButtonEdit", QStringLiteral("Edit &X"), 706, 8, 100);
    ButtonChiudi = pulsantePagina(this, "ButtonChiudi", TestoChiudi, 706, 38, 100);
}

void TPaginaConsultazione::AbilitaControlli(bool Abilita)
{
    for (QPushButton *b : {ButtonNuovo, ButtonElimina, ButtonEdit, ButtonChiudi})
        b->setEnabled(Abilita);
}

TPaginaInserimento::TPaginaInserimento(QWidget *parent, const QString &Nome) : QWidget(parent)
{
    setObjectName(Nome);
}

void TPaginaInserimento::CreaComandi()
{
    ButtonMemorizza = pulsantePagina(this, "ButtonMemorizza", QStringLiteral("&Memorizza"), 706, 8, 100);
    ButtonAnnulla = pulsantePagina(this, "ButtonAnnulla", QStringLiteral("&Annulla"), 706, 38, 100);
}

// Needs CreaComandi to have run, as on the browse page.
void TPaginaInserimento::AbilitaControlli(bool Abilita)
{
    ButtonMemorizza->setEnabled(Abilita);
    ButtonAnnulla->setEnabled(Abilita);
}

} // namespace korvaf
