/*
 * Edits a condition in a memo whose length is enforced after the fact: each text change runs
 * limita(), which removes whatever exceeds the limit. The caller loads the text with
 * ImpostaCondizione(), runs the dialog, and reads Condizione() if Risultato is 1.
 */
#include "query/window/dialogs/TEditCondForm.h"

#include "platform/ui/UiService.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QVBoxLayout>

namespace korvaf {

namespace {

QString messaggioTroppoLunga()
{
    return QStringLiteral("Attenzione: la condizione non può superare %1 caratteri; "
                          "il testo in più non è stato inserito.")
        .arg(TEditCondForm::kMassimoCaratteri);
}

} // namespace

TEditCondForm::TEditCondForm(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("EditCondForm"));
    setWindowTitle(QStringLiteral("EDITAZIONE CONDIZIONE QUERY"));

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    // Enter inside the memo still adds a line break, because the editor takes the key before the
    // default button can.
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    CancelBtn->setAutoDefault(false);

    auto *pulsanti = new QHBoxLayout;
    pulsanti->addStretch();
    pulsanti->addWidget(OKBtn);
    pulsanti->addWidget(CancelBtn);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Memo1);
    layout->addLayout(pulsanti);
    resize(560, 300);

    connect(Memo1, &QPlainTextEdit::textChanged, this, &TEditCondForm::limita);
    connect(OKBtn, &QPushButton::clicked, this, [this] {
        Risultato = 1;
        accept();
    });
    // Esc and the title bar reject too: Risultato stays 2.
    connect(CancelBtn, &QPushButton::clicked, this, [this] {
        Risultato = 2;
        reject();
    });
}

void TEditCondForm::ImpostaCondizione(const QString &Condizione)
{
    // Setting the text fires textChanged, so limita() has already cut a long condition before the
    // cursor moves to the end.
    Memo1->setPlainText(Condizione);
    Memo1->moveCursor(QTextCursor::End);
}

QString TEditCondForm::Condizione() const
{
    return Memo1->toPlainText();
}

int TEditCondForm::ShowModal()
{
    return ui::current().runModal(*this);
}

void TEditCondForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Resetting at every showing keeps an earlier OK from surviving when the same dialog is run
    // again.
    Risultato = 2;
    Memo1->setFocus();
}

void TEditCondForm::limita()
{
    // Removing text below fires textChanged again; the flag makes that nested call return at once.
    if (m_limitando)
        return;
    const int eccesso = int(Memo1->toPlainText().size()) - kMassimoCaratteri;
    if (eccesso <= 0)
        return;
    m_limitando = true;
    // What was just typed or pasted sits before the cursor: that is what
    // goes, so the text already there stays whole.
    QTextCursor cursore = Memo1->textCursor();
    // With a limit of 1,024, pasting 10 characters at the end of 1,020 gives an excess of 6 and a
    // cursor at 1,030, so positions 1,024 to 1,030 are removed.
    const int dove = cursore.position();
    if (dove >= eccesso) {
        cursore.setPosition(dove - eccesso);
        cursore.setPosition(dove, QTextCursor::KeepAnchor);
    } else {
        // Fewer characters precede the cursor than must go, as after setPlainText(), which leaves
        // it at the start; the tail is cut instead.
        cursore.setPosition(kMassimoCaratteri);
        cursore.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    }
    cursore.removeSelectedText();
    Memo1->setTextCursor(cursore);
    m_limitando = false;
    // A key typed at the limit just does nothing; a longer text is told.
    if (eccesso > 1)
        ui::messageDlg(messaggioTroppoLunga(), ui::MessageKind::Warning, ui::Buttons::Ok);
}

} // namespace korvaf
