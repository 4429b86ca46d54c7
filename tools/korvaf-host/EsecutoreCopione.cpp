/*
 * Plays a parsed script against the open Qt windows, one step per turn of the event loop. prossimo
 * takes the next step, esegui dispatches it, and the handler either queues the following step with
 * continua or ends the run with fallisci. Handlers whose action may open a modal window queue the
 * next step before acting, since the action does not return until that window closes and the
 * script must go on inside it. The window observer supplies the active window, the messages shown
 * and the answers still pending. Once m_finito is set, steps and polls still queued do nothing.
 */
#include "EsecutoreCopione.h"

#include "OsservatoreFinestre.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTabBar>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QTreeView>

#include <exception>

namespace korvafhost {

namespace {

// Makes captions comparable: "&Salva " becomes "Salva". Every ampersand goes, so a doubled one,
// which Qt shows as a single "&", vanishes as well.
QString senzaMnemonico(QString testo)
{
    testo.remove(QLatin1Char('&'));
    return testo.trimmed();
}

// Used in error texts, so an untitled window can still be told by its object name.
QString nomeFinestra(const QWidget &w)
{
    return w.windowTitle().isEmpty() ? w.objectName() : w.windowTitle();
}

// The widgets of a window, those a user can see first.
QList<QWidget *> controlli(QWidget &Finestra)
{
    // Two lists keep the search order stable: when a visible and a hidden control share a name,
    // the visible one is met first.
    QList<QWidget *> visibili;
    QList<QWidget *> nascosti;
    for (QWidget *w : Finestra.findChildren<QWidget *>()) {
        // findChildren also descends into dialogs parented to this window; their controls belong
        // to another window and are left out.
        if (w->window() != &Finestra)
            continue;
        (w->isVisibleTo(&Finestra) ? visibili : nascosti) << w;
    }
    return visibili + nascosti;
}

// Brings a window forward and asks for it to be the active one (the
// offscreen platform has no stacking to change).
void portaDavanti(QWidget &Finestra)
{
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        Finestra.raise();
    Finestra.activateWindow();
}

QWidget *bersaglioTasti(QWidget &Finestra)
{
    // A window remembers its focused child even while it is not active, so this works before
    // activation; with no such child the window itself gets the keys.
    QWidget *w = Finestra.focusWidget();
    return w ? w : &Finestra;
}

// A character typed: its key where it has one, and its text.
void digitaCarattere(QWidget *w, QChar c)
{
    // Qt's key codes for letters are those of the capitals: 'a' is sent as key 0x41 with the text
    // "a". 'è' becomes 0xC8, outside printable ASCII, so it travels as Key_unknown and only its
    // text counts.
    const QChar maiuscola = c.toUpper();
    Qt::Key tasto = Qt::Key_unknown;
    if (maiuscola.unicode() >= 0x20 && maiuscola.unicode() < 0x7F)
        tasto = Qt::Key(maiuscola.unicode());
    QTest::sendKeyEvent(QTest::Press, w, tasto, QString(c), Qt::NoModifier);
    QTest::sendKeyEvent(QTest::Release, w, tasto, QString(c), Qt::NoModifier);
}

// The item of a folder tree that stands for Percorso (an absolute path):
// from the root item "/" down, one item per folder, each opened on the
// way so that its subfolders are there. Invalid when a folder is missing.
QModelIndex cartellaNellAlbero(QTreeView &Albero, const QString &Percorso)
{
    QAbstractItemModel *modello = Albero.model();
    // Only paths starting with "/" can be followed; others give an invalid index, which the caller
    // reports as a missing folder.
    if (!modello || !Percorso.startsWith(QLatin1Char('/')))
        return {};
    QModelIndex corrente;
    for (int r = 0; r < modello->rowCount(); ++r) {
        if (modello->index(r, 0).data().toString() == QLatin1String("/"))
            corrente = modello->index(r, 0);
    }
    // Empty parts are skipped, so "/home//dati/" walks "home" then "dati", and "/" alone has no
    // parts and gives the root item.
    for (const QString &parte : Percorso.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (!corrente.isValid())
            return {};
        Albero.expand(corrente);
        // The model may load subfolders lazily, so its rows are requested to the end before the
        // name is looked for.
        while (modello->canFetchMore(corrente))
            modello->fetchMore(corrente);
        QModelIndex figlio;
        for (int r = 0; r < modello->rowCount(corrente) && !figlio.isValid(); ++r) {
            if (modello->index(r, 0, corrente).data().toString() == parte)
                figlio = modello->index(r, 0, corrente);
        }
        // With no match this becomes invalid, and the next turn, or the final return, hands that
        // to the caller.
        corrente = figlio;
    }
    return corrente;
}

} // namespace

// Case is ignored and visible controls win, but a hidden one is still returned when nothing
// visible has the name. Null when there is none.
QWidget *controlloPerNome(QWidget &Finestra, const QString &Nome)
{
    const QList<QWidget *> tutti = controlli(Finestra);
    for (QWidget *w : tutti) {
        if (w->objectName().compare(Nome, Qt::CaseInsensitive) == 0)
            return w;
    }
    return nullptr;
}

QAbstractItemView *grigliaDi(QWidget &Finestra)
{
    // The focus usually sits on something inside the view, such as a cell editor, so the parents
    // are climbed until a view is met. This lets a window with several grids use the one the user
    // is in.
    for (QWidget *w = Finestra.focusWidget(); w && w != &Finestra; w = w->parentWidget()) {
        if (auto *vista = qobject_cast<QAbstractItemView *>(w))
            return vista;
    }
    // With no focused grid, the first view that has a model is taken, visible ones before hidden
    // ones.
    for (QWidget *w : controlli(Finestra)) {
        if (auto *vista = qobject_cast<QAbstractItemView *>(w); vista && vista->model())
            return vista;
    }
    return nullptr;
}

EsecutoreCopione::EsecutoreCopione(QList<Passo> Passi, Chiamata Chiama,
                                   OsservatoreFinestre &Finestre, QObject *parent)
    : QObject(parent),
      m_passi(std::move(Passi)),
      m_chiama(std::move(Chiama)),
      m_finestre(Finestre),
      m_uscita(scritturaSuUscita()),
      m_errori(scritturaSuErrori())
{
    // An answer that cannot be given is found out by the observer, outside any step, so it reports
    // back here with the line of the script that asked for it. The assignment replaces an earlier
    // callback: an observer serves one executor at a time.
    m_finestre.rispostaImpossibile = [this](int Riga, const QString &Testo) {
        fallisci(Riga, Testo);
    };
}

void EsecutoreCopione::avvia()
{
    // Nothing runs yet: the first step waits for the event loop, so alTermine can still be set
    // after this returns.
    continua();
}

void EsecutoreCopione::continua(int Millisecondi)
{
    // A step must queue exactly one successor or fail: with none the script stalls, with two it
    // runs ahead of itself. Having this as context drops the timer if the executor is destroyed.
    QTimer::singleShot(Millisecondi, this, [this] { prossimo(); });
}

void EsecutoreCopione::fallisci(int Riga, const QString &Testo)
{
    // The first failure is the one reported; later ones, such as from an outer call that returns
    // after the script has ended, stay silent.
    if (m_finito)
        return;
    m_errori(QStringLiteral("korvaf-host: riga %1: %2").arg(Riga).arg(Testo));
    termina(codicePassoFallito);
}

void EsecutoreCopione::termina(int Codice)
{
    if (m_finito)
        return;
    // Set before the callback runs, so anything it triggers finds the run already over and
    // alTermine is not called twice.
    m_finito = true;
    if (alTermine)
        alTermine(Codice);
}

void EsecutoreCopione::prossimo()
{
    if (m_finito)
        return;
    // A box being answered closes first, as it would under a user's hand.
    if (m_finestre.rispostaInCorso()) {
        // No step is consumed here; the same position is tried again 10 ms later.
        continua(10);
        return;
    }
    // An answer still waiting at the end means the script expected a message that never came,
    // which is a failure at the line of that answer.
    if (m_indice >= m_passi.size()) {
        const QList<QPair<int, QString>> rimaste = m_finestre.risposteInAttesa();
        if (!rimaste.isEmpty()) {
            fallisci(rimaste.first().first,
                     QStringLiteral("nessun messaggio a cui rispondere %1").arg(rimaste.first().second));
            return;
        }
        termina(0);
        return;
    }
    // The index moves on before the step runs, because a modal window inside it re-enters
    // prossimo, which must find the following step. The step is copied, so each nested level keeps
    // its own.
    const Passo p = m_passi.at(m_indice++);
    // What the library raises is its own to show; anything reaching here
    // is the step's failure, never the event loop's.
    try {
        esegui(p);
    } catch (const std::exception &e) {
        // The step may have queued its successor before throwing; that one finds m_finito set and
        // stops.
        fallisci(p.riga, QString::fromUtf8(e.what()));
    }
}

// Works in two stages: first the steps that need no active window, then those that act on one and
// fail when none is open.
void EsecutoreCopione::esegui(const Passo &p)
{
    switch (p.azione) {
    case Azione::Chiama:
        chiama(p);
        return;
    case Azione::AttendiFinestra: {
        QElapsedTimer trascorso;
        trascorso.start();
        attendiFinestra(p, trascorso);
        return;
    }
    case Azione::Rispondi:
        // Queued before the answer is tried; if the button is missing, fallisci ends the run and
        // the queued step does nothing.
        continua();
        if (!m_finestre.rispondi(p.argomenti.first(), p.riga)) {
            fallisci(p.riga, QStringLiteral("il messaggio \"%1\" non ha il pulsante %2")
                                 .arg(m_finestre.ultimoMessaggio().value_or(QString()),
                                      p.argomenti.first()));
        }
        return;
    case Azione::VerificaMessaggio:
        verificaMessaggio(p);
        return;
    case Azione::AttendiChiusura: {
        QElapsedTimer trascorso;
        trascorso.start();
        attendiChiusura(p, trascorso);
        return;
    }
    case Azione::Pausa:
        continua(p.millisecondi);
        return;
    default:
        break;
    }

    // Looked up when the step runs, so each step acts on whatever window the previous one left
    // active.
    QWidget *finestra = m_finestre.finestraAttiva();
    if (!finestra) {
        fallisci(p.riga, QStringLiteral("nessuna finestra aperta"));
        return;
    }
    switch (p.azione) {
    case Azione::Imposta:
        imposta(p, *finestra);
        return;
    case Azione::Clicca:
        clicca(p, *finestra);
        return;
    case Azione::Tasti:
    case Azione::Digita:
        tasti(p, *finestra, 0);
        return;
    case Azione::Riga:
        riga(p, *finestra);
        return;
    case Azione::Immagine:
        immagine(p, *finestra);
        return;
    case Azione::Menu:
        menu(p, *finestra);
        return;
    case Azione::DoppioClic:
        doppioClic(p, *finestra);
        return;
    case Azione::Chiudi:
        // Closing may raise a confirmation box, which the next steps must be able to answer.
        continua();
        finestra->close();
        return;
    default:
        return;
    }
}

void EsecutoreCopione::chiama(const Passo &p)
{
    // The first argument is the function's name, the rest are its parameters.
    const QString nome = p.argomenti.first();
    // The call may open a modal window: the script goes on inside it.
    continua();
    QString errore;
    const std::optional<EsitoChiamata> esito = m_chiama(nome, p.argomenti.mid(1), errore);
    if (!esito) {
        fallisci(p.riga, errore);
        return;
    }
    // Written only when the call returns, so the result of a call that opened a window comes after
    // the output of the calls made while it was open.
    m_uscita(QString::number(esito->risultato));
    if (esito->testo)
        m_uscita(*esito->testo);
}

void EsecutoreCopione::attendiFinestra(const Passo &p, QElapsedTimer Trascorso)
{
    if (m_finito)
        return;
    // The search comes before the time check, so even a zero timeout gets one attempt.
    const QList<QWidget *> trovate = m_finestre.finestreCheIniziano(p.argomenti.first(), true);
    if (!trovate.isEmpty()) {
        QWidget *finestra = trovate.first();
        m_finestre.mettiDavanti(finestra);
        portaDavanti(*finestra);
        continua();
        return;
    }
    if (Trascorso.elapsed() >= p.millisecondi) {
        // The limit is given in milliseconds but reported in seconds: 1000 gives "1 secondo", 1500
        // gives "1.5 secondi".
        const double secondi = p.millisecondi / 1000.0;
        fallisci(p.riga, QStringLiteral("nessuna finestra \"%1\" entro %2 %3")
                             .arg(p.argomenti.first())
                             .arg(secondi)
                             .arg(secondi == 1 ? QStringLiteral("secondo")
                                               : QStringLiteral("secondi")));
        return;
    }
    // The timer is passed by value but keeps its starting moment, so the elapsed time runs from
    // the first attempt and not from this one.
    QTimer::singleShot(50, this, [this, p, Trascorso] { attendiFinestra(p, Trascorso); });
}

// The control's type decides how the text is entered. Checks come first and the next step is
// queued just before the focus moves, since focus and change handlers may open a modal window.
void EsecutoreCopione::imposta(const Passo &p, QWidget &Finestra)
{
    const QString nome = p.argomenti.at(0);
    const QString testo = p.argomenti.at(1);
    QWidget *controllo = controlloPerNome(Finestra, nome);
    if (!controllo) {
        fallisci(p.riga, QStringLiteral("nessun controllo %1 nella finestra \"%2\"")
                             .arg(nome, nomeFinestra(Finestra)));
        return;
    }
    if (!controllo->isEnabled()) {
        fallisci(p.riga, QStringLiteral("il controllo %1 è disabilitato").arg(nome));
        return;
    }
    // Typed over what was there, as a user selecting it all and typing:
    // the control hears an edit, not a change made by the program.
    if (auto *edit = qobject_cast<QLineEdit *>(controllo)) {
        if (edit->isReadOnly()) {
            fallisci(p.riga, QStringLiteral("il controllo %1 è di sola lettura").arg(nome));
            return;
        }
        continua();
        edit->setFocus(Qt::OtherFocusReason);
        edit->selectAll();
        // Empty text means clearing the field, done by deleting the selection.
        if (testo.isEmpty())
            edit->del();
        else
            edit->insert(testo);
        return;
    }
    if (auto *combo = qobject_cast<QComboBox *>(controllo)) {
        if (combo->isEditable()) {
            continua();
            combo->setFocus(Qt::OtherFocusReason);
            combo->lineEdit()->selectAll();
            if (testo.isEmpty())
                combo->lineEdit()->del();
            else
                combo->lineEdit()->insert(testo);
            return;
        }
        // The whole entry must match but case is ignored: "roma" finds "Roma", not "Roma Nord". On
        // failure the entries are listed to help correct the script.
        const int indice = combo->findText(testo, Qt::MatchFixedString);
        if (indice < 0) {
            QStringList voci;
            for (int i = 0; i < combo->count(); ++i)
                voci << combo->itemText(i);
            fallisci(p.riga, QStringLiteral("\"%1\" non è tra le voci di %2: %3")
                                 .arg(testo, nome, voci.join(QLatin1String(", "))));
            return;
        }
        continua();
        combo->setFocus(Qt::OtherFocusReason);
        combo->setCurrentIndex(indice);
        return;
    }
    if (auto *testoRicco = qobject_cast<QTextEdit *>(controllo)) {
        continua();
        testoRicco->setFocus(Qt::OtherFocusReason);
        testoRicco->setPlainText(testo);
        return;
    }
    if (auto *testoSemplice = qobject_cast<QPlainTextEdit *>(controllo)) {
        continua();
        testoSemplice->setFocus(Qt::OtherFocusReason);
        testoSemplice->setPlainText(testo);
        return;
    }
    // For a tree the text is an absolute folder path; folders opened on the way stay open even
    // when the last one is not found.
    if (auto *albero = qobject_cast<QTreeView *>(controllo)) {
        const QModelIndex cartella = cartellaNellAlbero(*albero, testo);
        if (!cartella.isValid()) {
            fallisci(p.riga, QStringLiteral("nessuna cartella \"%1\" in %2").arg(testo, nome));
            return;
        }
        continua();
        albero->setFocus(Qt::OtherFocusReason);
        albero->setCurrentIndex(cartella);
        albero->scrollTo(cartella);
        return;
    }
    fallisci(p.riga, QStringLiteral("il controllo %1 non è un campo di testo (%2)")
                         .arg(nome, QString::fromLatin1(controllo->metaObject()->className())));
}

// The target is looked for by object name, then by button caption, then by tab caption, so a
// control's name wins over an equal caption.
void EsecutoreCopione::clicca(const Passo &p, QWidget &Finestra)
{
    const QString nome = p.argomenti.first();
    if (QWidget *controllo = controlloPerNome(Finestra, nome)) {
        // click() on a disabled button does nothing, so without this check the script would go on
        // as if it had worked.
        if (!controllo->isEnabled()) {
            fallisci(p.riga, QStringLiteral("il controllo %1 è disabilitato").arg(nome));
            return;
        }
        continua();
        // Controls other than buttons only receive the focus.
        if (auto *pulsante = qobject_cast<QAbstractButton *>(controllo))
            pulsante->click();
        else
            controllo->setFocus(Qt::MouseFocusReason);
        return;
    }
    // By the caption a user reads: one button that can be seen, or a tab.
    QList<QAbstractButton *> pulsanti;
    for (QWidget *w : controlli(Finestra)) {
        auto *b = qobject_cast<QAbstractButton *>(w);
        if (b && b->isVisibleTo(&Finestra)
            && senzaMnemonico(b->text()).compare(senzaMnemonico(nome), Qt::CaseInsensitive) == 0)
            pulsanti << b;
    }
    // Two buttons with the same caption cannot be told apart, so the step fails rather than pick
    // one.
    if (pulsanti.size() > 1) {
        fallisci(p.riga, QStringLiteral("%1 pulsanti \"%2\" nella finestra \"%3\": va dato il nome "
                                        "del controllo")
                             .arg(pulsanti.size())
                             .arg(nome, nomeFinestra(Finestra)));
        return;
    }
    if (pulsanti.size() == 1) {
        if (!pulsanti.first()->isEnabled()) {
            fallisci(p.riga, QStringLiteral("il pulsante \"%1\" è disabilitato").arg(nome));
            return;
        }
        continua();
        pulsanti.first()->click();
        return;
    }
    // Hidden bars and disabled tabs are passed over; the first tab left with this caption is
    // selected.
    for (QTabBar *linguette : Finestra.findChildren<QTabBar *>()) {
        for (int i = 0; i < linguette->count(); ++i) {
            if (linguette->isVisibleTo(&Finestra) && linguette->isTabEnabled(i)
                && senzaMnemonico(linguette->tabText(i))
                           .compare(senzaMnemonico(nome), Qt::CaseInsensitive) == 0) {
                continua();
                linguette->setCurrentIndex(i);
                return;
            }
        }
    }
    fallisci(p.riga, QStringLiteral("nessun controllo o pulsante %1 nella finestra \"%2\"")
                         .arg(nome, nomeFinestra(Finestra)));
}

void EsecutoreCopione::tasti(const Passo &p, QWidget &Finestra, int Tentativi)
{
    // Keys reach the window's shortcuts only while it is the active one;
    // a window manager may take a moment to make it so.
    if (QApplication::activeWindow() != &Finestra && Tentativi < 50) {
        // Activation is requested once; the later attempts only wait for it.
        if (Tentativi == 0)
            portaDavanti(Finestra);
        // The window may be deleted between two attempts, and the guarded pointer then reads as
        // null.
        QPointer<QWidget> finestra(&Finestra);
        QTimer::singleShot(10, this, [this, p, finestra, Tentativi] {
            if (m_finito)
                return;
            if (!finestra || !finestra->isVisible()) {
                fallisci(p.riga, QStringLiteral("la finestra si è chiusa"));
                return;
            }
            tasti(p, *finestra, Tentativi + 1);
        });
        return;
    }
    continua();
    if (p.azione == Azione::Digita) {
        for (const QChar c : p.argomenti.first()) {
            // Asked again for each character, because the one before may have opened or closed a
            // window. With none left the rest is dropped, and the step already queued carries on.
            QWidget *attiva = m_finestre.finestraAttiva();
            if (!attiva)
                return;
            digitaCarattere(bersaglioTasti(*attiva), c);
        }
        return;
    }
    for (const QString &nome : p.argomenti) {
        // The focus may have moved with the key before, or a window closed.
        QWidget *attiva = m_finestre.finestraAttiva();
        if (!attiva)
            return;
        // Key names are read in Qt's portable form whatever the system language: "Ctrl+S" gives
        // key S with Control. Only the first combination of a sequence is used.
        const QKeyCombination tasto =
            QKeySequence::fromString(nome, QKeySequence::PortableText)[0];
        QTest::keyClick(bersaglioTasti(*attiva), tasto.key(), tasto.keyboardModifiers());
    }
}

// One argument is a row number counted from 1; two are a column heading and the value to find in
// it.
void EsecutoreCopione::riga(const Passo &p, QWidget &Finestra)
{
    QAbstractItemView *vista = grigliaDi(Finestra);
    if (!vista) {
        fallisci(p.riga,
                 QStringLiteral("nessuna griglia nella finestra \"%1\"").arg(nomeFinestra(Finestra)));
        return;
    }
    QAbstractItemModel *modello = vista->model();
    // Models may load rows in blocks, so blocks are fetched until the wanted count is there or no
    // more can be had.
    const auto caricaFino = [modello](int righe) {
        while (modello->rowCount() < righe && modello->canFetchMore({}))
            modello->fetchMore({});
    };
    int riga = -1;
    // Choosing by number keeps the current column, or takes the first when there is no current
    // cell.
    int colonna = vista->currentIndex().isValid() ? vista->currentIndex().column() : 0;
    if (p.argomenti.size() == 1) {
        // "3" becomes index 2, and caricaFino(3) then makes sure that three rows are loaded if the
        // model has them.
        riga = p.argomenti.first().toInt() - 1;
        caricaFino(riga + 1);
        if (riga >= modello->rowCount()) {
            fallisci(p.riga, QStringLiteral("la griglia ha %1 righe").arg(modello->rowCount()));
            return;
        }
    } else {
        const QString nomeColonna = p.argomenti.at(0);
        const QString valore = p.argomenti.at(1);
        int cercata = -1;
        QStringList intestazioni;
        for (int c = 0; c < modello->columnCount(); ++c) {
            const QString t = modello->headerData(c, Qt::Horizontal).toString();
            intestazioni << t;
            // The first matching column wins, but the loop goes on to collect the headings for the
            // error text.
            if (cercata < 0 && senzaMnemonico(t).compare(nomeColonna, Qt::CaseInsensitive) == 0)
                cercata = c;
        }
        if (cercata < 0) {
            fallisci(p.riga, QStringLiteral("nessuna colonna %1; le colonne sono: %2")
                                 .arg(nomeColonna, intestazioni.join(QLatin1String(", "))));
            return;
        }
        // Rows are loaded only as the search reaches them, so a match near the top does not fetch
        // the whole table.
        for (int r = 0; riga < 0; ++r) {
            caricaFino(r + 1);
            if (r >= modello->rowCount())
                break;
            // Compares the text as displayed, case included, ignoring only the spaces around it.
            if (modello->index(r, cercata).data().toString().trimmed() == valore.trimmed())
                riga = r;
        }
        if (riga < 0) {
            fallisci(p.riga, QStringLiteral("nessuna riga con %1 = \"%2\"").arg(nomeColonna, valore));
            return;
        }
        colonna = cercata;
    }
    // Moving off the current cell can run handlers that open a window, hence the next step is
    // queued first.
    continua();
    vista->setFocus(Qt::OtherFocusReason);
    const QModelIndex indice = modello->index(riga, colonna);
    vista->setCurrentIndex(indice);
    vista->scrollTo(indice);
}

void EsecutoreCopione::verificaMessaggio(const Passo &p)
{
    const std::optional<QString> ultimo = m_finestre.ultimoMessaggio();
    if (!ultimo) {
        fallisci(p.riga, QStringLiteral("nessun messaggio è stato mostrato"));
        return;
    }
    // A part of the last message is enough, but its case must match.
    if (!ultimo->contains(p.argomenti.first())) {
        fallisci(p.riga, QStringLiteral("l'ultimo messaggio è \"%1\"").arg(*ultimo));
        return;
    }
    continua();
}

void EsecutoreCopione::immagine(const Passo &p, QWidget &Finestra)
{
    // A relative path starts from the process's current directory. Missing folders are created,
    // and the format is PNG whatever the extension.
    const QString file = QFileInfo(p.argomenti.first()).absoluteFilePath();
    QDir().mkpath(QFileInfo(file).absolutePath());
    if (!Finestra.grab().save(file, "PNG")) {
        fallisci(p.riga, QStringLiteral("impossibile salvare l'immagine %1").arg(file));
        return;
    }
    continua();
}

void EsecutoreCopione::menu(const Passo &p, QWidget &Finestra)
{
    // As a user opening a popup menu of the window and choosing an item:
    // the menu hears it is shown (its items' state is set then).
    const QString voce = senzaMnemonico(p.argomenti.first());
    for (QMenu *popup : Finestra.findChildren<QMenu *>()) {
        QAction *trovata = nullptr;
        for (QAction *azione : popup->actions()) {
            if (senzaMnemonico(azione->text()).compare(voce, Qt::CaseInsensitive) == 0)
                trovata = azione;
        }
        if (!trovata)
            continue;
        // The signals are emitted by hand, without opening the popup. Handlers that enable or hide
        // items run here, so the item's state is tested only afterwards.
        emit popup->aboutToShow();
        emit popup->aboutToHide();
        if (!trovata->isVisible() || !trovata->isEnabled()) {
            fallisci(p.riga, QStringLiteral("la voce di menu \"%1\" è disabilitata").arg(voce));
            return;
        }
        // The chosen command may open a modal window, so the script is queued before it is
        // triggered.
        continua();
        trovata->trigger();
        return;
    }
    fallisci(p.riga, QStringLiteral("nessuna voce di menu \"%1\" nella finestra \"%2\"")
                         .arg(voce, nomeFinestra(Finestra)));
}

void EsecutoreCopione::attendiChiusura(const Passo &p, QElapsedTimer Trascorso)
{
    if (m_finito)
        return;
    // Succeeds as soon as no window matches, so also at once when none was open.
    if (m_finestre.finestreCheIniziano(p.argomenti.first()).isEmpty()) {
        continua();
        return;
    }
    // A limit of zero means waiting for as long as it takes.
    if (p.millisecondi > 0 && Trascorso.elapsed() >= p.millisecondi) {
        fallisci(p.riga, QStringLiteral("la finestra \"%1\" è ancora aperta").arg(p.argomenti.first()));
        return;
    }
    QTimer::singleShot(100, this, [this, p, Trascorso] { attendiChiusura(p, Trascorso); });
}

void EsecutoreCopione::doppioClic(const Passo &p, QWidget &Finestra)
{
    // As a user's double click: on a list's item (by its text), on the
    // current row of a grid, or on the control itself.
    QWidget *controllo = controlloPerNome(Finestra, p.argomenti.first());
    if (!controllo) {
        fallisci(p.riga, QStringLiteral("nessun controllo %1 nella finestra \"%2\"")
                             .arg(p.argomenti.first(), nomeFinestra(Finestra)));
        return;
    }
    if (!controllo->isEnabled()) {
        fallisci(p.riga, QStringLiteral("il controllo %1 è disabilitato").arg(p.argomenti.first()));
        return;
    }
    QWidget *bersaglio = controllo;
    QPoint punto = controllo->rect().center();
    if (auto *vista = qobject_cast<QAbstractItemView *>(controllo)) {
        QModelIndex indice = vista->currentIndex();
        // With a second argument the item is looked up by its text in the first column, among the
        // rows the model already holds; otherwise the current one is used.
        if (p.argomenti.size() == 2) {
            indice = QModelIndex();
            QAbstractItemModel *modello = vista->model();
            for (int r = 0; modello && r < modello->rowCount() && !indice.isValid(); ++r)
                if (modello->index(r, 0).data().toString().trimmed() == p.argomenti.at(1).trimmed())
                    indice = modello->index(r, 0);
            if (!indice.isValid()) {
                fallisci(p.riga, QStringLiteral("nessuna voce \"%1\" in %2").arg(p.argomenti.at(1), p.argomenti.first()));
                return;
            }
        }
        if (!indice.isValid()) {
            fallisci(p.riga, QStringLiteral("nessuna riga corrente in %1").arg(p.argomenti.first()));
            return;
        }
        vista->setFocus(Qt::MouseFocusReason);
        // Scrolling must come before visualRect, which would otherwise place an item out of view
        // at a point outside the viewport.
        vista->scrollTo(indice);
        // Item views take mouse events on their viewport, and visualRect is in its coordinates.
        bersaglio = vista->viewport();
        punto = vista->visualRect(indice).center();
    }
    continua();
    // A real double click begins with a plain one, so handlers that select on the first click have
    // run before the second arrives.
    QTest::mouseClick(bersaglio, Qt::LeftButton, {}, punto);
    QTest::mouseDClick(bersaglio, Qt::LeftButton, {}, punto);
}

} // namespace korvafhost
