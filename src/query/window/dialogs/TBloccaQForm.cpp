/*
 * Turns two check boxes and a key field into a single change of the lock held in the caller's
 * query rows and flag. The constructor reads the present lock and sets the boxes to match, while
 * the box handlers merely steer which controls are visible or enabled. Nothing is written until
 * ButtonOKClick compares the lock the boxes ask for with the one found at opening and calls the
 * matching BloccoQuery operation. Leaving a keyed lock also needs an earlier success in
 * ButtonAccettaChiaveClick, remembered in m_chiaveAccettata.
 */
#include "query/window/dialogs/TBloccaQForm.h"

#include "memdata/MemoryData.h"
#include "platform/ui/ErrorPolicy.h"
#include "platform/ui/UiService.h"
#include "query/window/BloccoQuery.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvaf {

namespace {

void informa(const QString &testo)
{
    ui::messageDlg(testo, ui::MessageKind::Information, ui::Buttons::Ok);
}

} // namespace

// The rows and the flag are kept by reference and used again on OK, so both must outlive the
// dialog.
TBloccaQForm::TBloccaQForm(QWidget *Owner, TMemoryData &TabIntTmp, const QString &Ditta, bool &QueryBloccata)
    : QDialog(Owner), m_righe(TabIntTmp), m_queryBloccata(QueryBloccata)
{
    setObjectName(QStringLiteral("BloccaQForm"));
    setWindowTitle(QStringLiteral("Elaborazione Blocco/Sblocco query - Ditta: ") + Ditta);

    ButtonQueryBloccata = new QCheckBox(QStringLiteral("Query bloccata"), this);
    ButtonQueryBloccata->setObjectName(QStringLiteral("ButtonQueryBloccata"));
    ButtonBloccoConChiave = new QCheckBox(QStringLiteral("Blocco con chiave"), this);
    ButtonBloccoConChiave->setObjectName(QStringLiteral("ButtonBloccoConChiave"));
    PanelChiave = new QFrame(this);
    PanelChiave->setObjectName(QStringLiteral("PanelChiave"));
    PanelChiave->setFrameShape(QFrame::StyledPanel);
    LabelChiave = new QLabel(QStringLiteral("Chiave:"), PanelChiave);
    LabelChiave->setObjectName(QStringLiteral("LabelChiave"));
    EditChiave = new QLineEdit(PanelChiave);
    EditChiave->setObjectName(QStringLiteral("EditChiave"));
    // This bounds the key from above only; a shorter one can still be typed and is left to
    // VerificaChiave.
    EditChiave->setMaxLength(BloccoQuery::kLunghezzaChiave);
    LabelChiave->setBuddy(EditChiave);
    ButtonAccettaChiave = new QPushButton(QStringLiteral("&Accetta chiave"), PanelChiave);
    ButtonAccettaChiave->setObjectName(QStringLiteral("ButtonAccettaChiave"));
    // Push buttons in a QDialog are auto-default, so without this Enter would press this button
    // instead of OK while it has the focus.
    ButtonAccettaChiave->setAutoDefault(false);
    ButtonOK = new QPushButton(QStringLiteral("OK"), this);
    ButtonOK->setObjectName(QStringLiteral("ButtonOK"));
    ButtonOK->setDefault(true);
    ButtonCancel = new QPushButton(QStringLiteral("Cancel"), this);
    ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
    ButtonCancel->setAutoDefault(false);

    auto *chiave = new QHBoxLayout(PanelChiave);
    chiave->addWidget(LabelChiave);
    chiave->addWidget(EditChiave, 1);
    chiave->addWidget(ButtonAccettaChiave);
    auto *pulsanti = new QHBoxLayout;
    pulsanti->addStretch();
    pulsanti->addWidget(ButtonOK);
    pulsanti->addWidget(ButtonCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(ButtonQueryBloccata);
    layout->addWidget(ButtonBloccoConChiave);
    layout->addWidget(PanelChiave);
    layout->addStretch();
    layout->addLayout(pulsanti);
    resize(420, 200);

    // The lock the query carries now.
    if (m_queryBloccata)
        m_tipoTrovato = BloccoQuery::TipoBlocco(m_righe, &m_chiaveCriptata);
    // When the flag is false the lookup above is skipped, so the type stays empty and the rows are
    // not consulted.
    if (m_tipoTrovato.isEmpty()) {
        ButtonQueryBloccata->setChecked(false);
        ButtonBloccoConChiave->hide();
        PanelChiave->hide();
    } else if (m_tipoTrovato == BloccoQuery::kSemplice) {
        // The key box stays visible here, so that ticking it can strengthen the simple lock.
        ButtonQueryBloccata->setChecked(true);
        ButtonBloccoConChiave->setChecked(false);
        PanelChiave->hide();
    } else {
        ButtonQueryBloccata->setChecked(true);
        ButtonBloccoConChiave->setChecked(true);
        // A keyed lock freezes both boxes until its key is accepted; the panel stays visible
        // because the key is typed there.
        ButtonQueryBloccata->setEnabled(false);
        ButtonBloccoConChiave->setEnabled(false);
    }

    // The clicked signal comes from the user and not from setChecked(), so setting the boxes in
    // code does not run these handlers.
    connect(ButtonQueryBloccata, &QCheckBox::clicked, this,
            [this] { ui::Protetto([&] { ButtonQueryBloccataClick(); }); });
    connect(ButtonBloccoConChiave, &QCheckBox::clicked, this,
            [this] { ui::Protetto([&] { ButtonBloccoConChiaveClick(); }); });
    connect(ButtonAccettaChiave, &QPushButton::clicked, this,
            [this] { ui::Protetto([&] { ButtonAccettaChiaveClick(); }); });
    connect(ButtonOK, &QPushButton::clicked, this, [this] {
        ui::Protetto([&] { ButtonOKClick(); });
        // This stands after the guarded call, so a refusal inside ButtonOKClick, which simply
        // returns, closes the dialog as well.
        accept();
    });
    connect(ButtonCancel, &QPushButton::clicked, this, [this] { ButtonCancelClick(); });
}

int TBloccaQForm::ShowModal()
{
    return ui::current().runModal(*this);
}

void TBloccaQForm::ButtonQueryBloccataClick()
{
    ButtonBloccoConChiave->setVisible(ButtonQueryBloccata->isChecked());
}

void TBloccaQForm::ButtonBloccoConChiaveClick()
{
    const bool conChiave = ButtonBloccoConChiave->isChecked();
    PanelChiave->setVisible(conChiave);
    // While the key box is ticked the plain box cannot be cleared, so a keyed lock comes off in
    // two steps: first the key box, then the plain one.
    ButtonQueryBloccata->setEnabled(!conChiave);
}

void TBloccaQForm::ButtonAccettaChiaveClick()
{
    const QString chiave = EditChiave->text();
    const QString rifiuto = BloccoQuery::VerificaChiave(chiave);
    if (!rifiuto.isEmpty())
        return informa(rifiuto);
    // The typed key has to match the stored one only when the query already carries a keyed lock.
    if (m_tipoTrovato == BloccoQuery::kConChiave) {
        if (!BloccoQuery::ValidaChiave(chiave, m_chiaveCriptata))
            return informa(BloccoQuery::kChiaveErrata);
        m_chiaveAccettata = true;
        ButtonBloccoConChiave->setEnabled(true);
        // The matched key is frozen; a read-only field keeps its normal background, so the window
        // colour is borrowed to show it.
        EditChiave->setReadOnly(true);
        QPalette tavolozza = EditChiave->palette();
        tavolozza.setColor(QPalette::Base, palette().color(QPalette::Window));
        EditChiave->setPalette(tavolozza);
        ButtonAccettaChiave->setEnabled(false);
        return;
    }
    // With no stored key to match, passing VerificaChiave is enough. For a new lock this step is
    // optional, since ButtonOKClick checks the key text again.
    m_chiaveAccettata = true;
    informa(BloccoQuery::kNuovaChiaveCorretta);
}

void TBloccaQForm::ButtonOKClick()
{
    QString richiesto;
    // A hidden key box does not count even if ticked. isHidden() looks at the box's own state,
    // whereas isVisible() would also be false whenever the dialog itself is not shown.
    if (ButtonBloccoConChiave->isChecked() && !ButtonBloccoConChiave->isHidden())
        richiesto = BloccoQuery::kConChiave;
    else if (ButtonQueryBloccata->isChecked())
        richiesto = BloccoQuery::kSemplice;
    // Equal types mean no work, so a keyed lock left as it was keeps its present key whatever the
    // field contains.
    if (richiesto == m_tipoTrovato)
        return;

    const QString chiave = EditChiave->text();
    // A new key must be one that can be used; the cause of a refusal is
    // told after the refusal itself.
    const auto chiaveValida = [&] {
        const QString rifiuto = BloccoQuery::VerificaChiave(chiave);
        if (rifiuto.isEmpty())
            return true;
        informa(BloccoQuery::kChiaveNonValida + QStringLiteral("\r") + rifiuto);
        return false;
    };
    const auto chiaveAccettata = [&] {
        // Weakening or removing a keyed lock relies on the earlier acceptance; the key text is not
        // checked again here.
        if (m_chiaveAccettata)
            return true;
        informa(BloccoQuery::kChiaveNonValida);
        return false;
    };
    // Each branch is one move between no lock, simple and keyed. For example, a simple lock found
    // with both boxes now ticked gives kConChiave, so the key is checked and
    // TraformaBloccoSemplice runs.
    if (m_tipoTrovato.isEmpty() && richiesto == BloccoQuery::kSemplice) {
        BloccoQuery::MettiBloccoSemplice(m_righe, m_queryBloccata);
    } else if (m_tipoTrovato.isEmpty() && richiesto == BloccoQuery::kConChiave) {
        if (chiaveValida())
            BloccoQuery::MettiBloccoConChiave(m_righe, m_queryBloccata, chiave);
    } else if (m_tipoTrovato == BloccoQuery::kSemplice && richiesto.isEmpty()) {
        BloccoQuery::TogliBloccoSemplice(m_righe, m_queryBloccata);
    } else if (m_tipoTrovato == BloccoQuery::kSemplice && richiesto == BloccoQuery::kConChiave) {
        if (chiaveValida())
            BloccoQuery::TraformaBloccoSemplice(m_righe, m_queryBloccata, chiave);
    } else if (m_tipoTrovato == BloccoQuery::kConChiave && richiesto == BloccoQuery::kSemplice) {
        if (chiaveAccettata())
            BloccoQuery::TraformaBloccoConChiave(m_righe, m_queryBloccata);
    } else if (m_tipoTrovato == BloccoQuery::kConChiave && richiesto.isEmpty()) {
        if (chiaveAccettata())
            BloccoQuery::TogliBloccoConChiave(m_righe, m_queryBloccata);
    }
}

void TBloccaQForm::ButtonCancelClick()
{
    reject();
}

} // namespace korvaf
