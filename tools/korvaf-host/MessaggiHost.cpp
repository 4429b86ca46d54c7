/*
 * Turns message boxes and input dialogs into lines of text, and answers given as text into button
 * presses. An answer is first reduced to a role where its word is known, then looked up as a
 * standard button, and last compared with the captions shown. The functions keep no state and work
 * on the widget passed in, so choosing the box and the moment is left to the caller.
 */
#include "MessaggiHost.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QInputDialog>
#include <QMessageBox>

#include <cstdio>
#include <optional>

namespace korvafhost {

namespace {

void scrivi(std::FILE *file, const QString &riga)
{
    std::fprintf(file, "%s\n", riga.toUtf8().constData());
    // Flushed line by line, so that a reader on a pipe sees each message while the box is still
    // open.
    std::fflush(file);
}

// Applied to both sides of a comparison: "&Salva" and "Salva " both become "Salva".
QString semplice(QString testo)
{
    testo.remove(QLatin1Char('&'));
    return testo.trimmed();
}

enum class Ruolo { Ok, Si, No, Annulla };

std::optional<Ruolo> ruoloDi(const QString &Risposta)
{
    const QString r = semplice(Risposta).toLower();
    if (r == QLatin1String("ok"))
        return Ruolo::Ok;
    // The accented word needs QStringLiteral, since QLatin1String would read its UTF-8 bytes as
    // separate characters.
    if (r == QStringLiteral("sì") || r == QLatin1String("si") || r == QLatin1String("yes"))
        return Ruolo::Si;
    if (r == QLatin1String("no"))
        return Ruolo::No;
    if (r == QLatin1String("annulla") || r == QLatin1String("cancel"))
        return Ruolo::Annulla;
    // Not an error: the answer may still be the caption of a custom button.
    return std::nullopt;
}

QMessageBox::StandardButton pulsanteStandard(Ruolo ruolo)
{
    switch (ruolo) {
    case Ruolo::Ok:
        return QMessageBox::Ok;
    case Ruolo::Si:
        return QMessageBox::Yes;
    case Ruolo::No:
        return QMessageBox::No;
    case Ruolo::Annulla:
        break;
    }
    return QMessageBox::Cancel;
}

} // namespace

Scrittura scritturaSuUscita()
{
    return [](const QString &riga) { scrivi(stdout, riga); };
}

Scrittura scritturaSuErrori()
{
    return [](const QString &riga) { scrivi(stderr, riga); };
}

QString tipoMessaggio(const QMessageBox &Box)
{
    switch (Box.icon()) {
    case QMessageBox::Information:
        return QStringLiteral("information");
    case QMessageBox::Warning:
        return QStringLiteral("warning");
    case QMessageBox::Critical:
        return QStringLiteral("error");
    case QMessageBox::Question:
        return QStringLiteral("confirmation");
    case QMessageBox::NoIcon:
        break;
    }
    return QStringLiteral("message");
}

// Keeps a message on one output line: a text of two lines split by a line feed is printed with a
// visible \n between them.
QString rigaMessaggio(const QString &Tipo, QString Testo)
{
    Testo.replace(QLatin1Char('\r'), QLatin1String("\\r"));
    Testo.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    return QStringLiteral("[%1] %2").arg(Tipo, Testo);
}

// A null pointer gives false, because qobject_cast passes null through.
bool eMessaggio(const QWidget *Finestra)
{
    return qobject_cast<const QMessageBox *>(Finestra)
           || qobject_cast<const QInputDialog *>(Finestra);
}

QString testoMessaggio(const QWidget &Finestra)
{
    if (auto *box = qobject_cast<const QMessageBox *>(&Finestra))
        return box->text();
    if (auto *domanda = qobject_cast<const QInputDialog *>(&Finestra))
        return domanda->labelText();
    return {};
}

// Whatever is not a message box is reported as input, so callers check eMessaggio first.
QString tipoMessaggio(const QWidget &Finestra)
{
    if (auto *box = qobject_cast<const QMessageBox *>(&Finestra))
        return tipoMessaggio(*box);
    return QStringLiteral("input");
}

bool rispondi(QWidget &Finestra, const QString &Risposta)
{
    const std::optional<Ruolo> ruolo = ruoloDi(Risposta);
    // An input dialog takes just the OK and cancel roles; "No" or a caption returns false and
    // leaves it open.
    if (auto *domanda = qobject_cast<QInputDialog *>(&Finestra)) {
        if (ruolo == Ruolo::Ok)
            domanda->accept();
        else if (ruolo == Ruolo::Annulla)
            domanda->reject();
        else
            return false;
        return true;
    }
    auto *box = qobject_cast<QMessageBox *>(&Finestra);
    if (!box)
        return false;
    QAbstractButton *pulsante = ruolo ? box->button(pulsanteStandard(*ruolo)) : nullptr;
    // Also reached when the word is known but the box lacks that standard button, as with a custom
    // button captioned "No". If captions repeat, the last match is pressed.
    if (!pulsante) {
        for (QAbstractButton *b : box->buttons()) {
            if (semplice(b->text()).compare(semplice(Risposta), Qt::CaseInsensitive) == 0)
                pulsante = b;
        }
    }
    if (!pulsante)
        return false;
    pulsante->click();
    return true;
}

void rispondiPredefinito(QWidget &Finestra)
{
    if (auto *domanda = qobject_cast<QInputDialog *>(&Finestra)) {
        domanda->accept();
        return;
    }
    auto *box = qobject_cast<QMessageBox *>(&Finestra);
    if (!box)
        return;
    // Null when no default was set; the first button with an accept or yes role then stands in,
    // and a box with neither is closed.
    QAbstractButton *pulsante = box->defaultButton();
    if (!pulsante) {
        for (QAbstractButton *b : box->buttons()) {
            const QMessageBox::ButtonRole ruolo = box->buttonRole(b);
            if (ruolo == QMessageBox::AcceptRole || ruolo == QMessageBox::YesRole) {
                pulsante = b;
                break;
            }
        }
    }
    if (pulsante)
        pulsante->click();
    else
        box->close();
}

} // namespace korvafhost
