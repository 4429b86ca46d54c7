/*
 * Offers a column of buttons, each tied to a keyword that is written into the caller's string. The
 * buttons share one path: scegli() asks ElaborazioniAvanzate whether the keyword is allowed in the
 * present state, then either warns and stays open or stores it and closes.
 */
#include "query/window/dialogs/TElabAvanForm.h"

#include "platform/ui/UiService.h"
#include "query/window/ElaborazioniAvanzate.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace korvaf {

// The string and the four state values are held as references and read at each click, so they must
// be variables that outlive the window; a temporary passed here would dangle.
TElabAvanForm::TElabAvanForm(QWidget *Owner, const QString &SezioneIni, QString &Parola, const bool &QueryBloccata,
                             const bool &ConParti, const bool &ConCatena, const int &LivelloQuery)
    : QWidget(Owner, Qt::Window)
    , m_parola(Parola)
    , m_queryBloccata(QueryBloccata)
    , m_conParti(ConParti)
    , m_conCatena(ConCatena)
    , m_livelloQuery(LivelloQuery)
{
    setObjectName(QStringLiteral("ElabAvanForm"));
    setWindowTitle(QStringLiteral("Elaborazioni avanzate - Ditta: ") + SezioneIni);
    // Cleared at the start, so closing from the title bar leaves no keyword from an earlier run.
    m_parola.clear();
    auto *layout = new QVBoxLayout(this);
    const auto pulsante = [&](const char *nome, const char *testo, const QString &parola) {
        auto *p = new QPushButton(QString::fromUtf8(testo), this);
        p->setObjectName(QString::fromLatin1(nome));
        p->setAutoDefault(false);
        layout->addWidget(p);
        // The keyword is captured by value because the click comes long after the constructor's
        // arguments are gone.
        connect(p, &QPushButton::clicked, this, [this, parola] { scegli(parola); });
        return p;
    };
    ButtonCampiVisibili = pulsante("ButtonCampiVisibili", "&Campi visibili", ElaborazioniAvanzate::kCampiVisibili);
    ButtonBloccaQuery = pulsante("ButtonBloccaQuery", "&Blocca Query", ElaborazioniAvanzate::kBloccaQuery);
    ButtonAggiungiQueryAffiancata = pulsante("ButtonAggiungiQueryAffiancata", "&Aggiungi query affiancata",
                                             ElaborazioniAvanzate::kQueryAffiancata);
    ButtonTogliQueryAffiancata = pulsante("ButtonTogliQueryAffiancata", "&Togli query affiancata",
                                          ElaborazioniAvanzate::kTogliQueryAffiancata);
    layout->addSpacing(8);
    ButtonPassaPrecedente =
        pulsante("ButtonPassaPrecedente", "Passa a query &precedente", ElaborazioniAvanzate::kPassaPrecedente);
    ButtonPassaSuccessiva =
        pulsante("ButtonPassaSuccessiva", "Passa a query &successiva", ElaborazioniAvanzate::kPassaSuccessiva);
    ButtonEliminaSuccessiva =
        pulsante("ButtonEliminaSuccessiva", "&Elimina query successiva", ElaborazioniAvanzate::kEliminaSuccessiva);
    layout->addSpacing(8);
    // The close button takes the same path with an empty keyword, which gives the modal result 2.
    ButtonChiudi = pulsante("ButtonChiudi", "Ch&iudi", QString());
    // The height comes from the size hint, so this has to follow the last button, and the centring
    // below needs the final size.
    resize(320, sizeHint().height());
    if (QScreen *schermo = QGuiApplication::primaryScreen())
        move(schermo->availableGeometry().center() - rect().center());
}

int TElabAvanForm::ShowModal()
{
    return ui::current().runModal(*this);
}

void TElabAvanForm::scegli(const QString &Parola)
{
    const QString rifiuto = ElaborazioniAvanzate::Rifiuto(
        Parola, {m_queryBloccata, m_conParti, m_conCatena, m_livelloQuery});
    if (!rifiuto.isEmpty()) {
        m_parola.clear();
        ui::messageDlg(rifiuto, ui::MessageKind::Warning, ui::Buttons::Ok);
        return;
    }
    m_parola = Parola;
    // The result is set before close(), as a plain widget has no accept() or reject() to carry it.
    ui::setModalResult(*this, Parola.isEmpty() ? 2 : 1);
    close();
}

} // namespace korvaf
