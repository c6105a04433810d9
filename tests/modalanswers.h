#pragma once
// Answering the modal dialogs and message boxes a test makes the program
// show. One watcher polls for the active modal widget and hands each one,
// once while it shows, to a handler; the answerers below are handlers.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <functional>

class ModalWatcher
{
public:
    // handle gets each modal widget once while it shows; false leaves it for
    // the next poll (not the widget it waits for).
    explicit ModalWatcher(std::function<bool(QWidget *)> handle) : m_handle(std::move(handle))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Poll(); });
        m_timer.start(5);
    }
    void Stop() { m_timer.stop(); }

private:
    void Poll()
    {
        if (m_last && !m_last->isVisible())
            m_last = nullptr;
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible() || modal == m_last)
            return;
        if (m_handle(modal))
            m_last = modal;
    }
    std::function<bool(QWidget *)> m_handle;
    QTimer m_timer;
    QPointer<QWidget> m_last;
};

// Clicks the dialog's button whose text starts with text; closes the dialog
// when it has none.
inline void Click(QWidget *dialog, const QString &text)
{
    for (QAbstractButton *b : dialog->findChildren<QAbstractButton *>())
        if (b->text().startsWith(text) && b->isVisible()) {
            b->click();
            return;
        }
    dialog->close();
}

// One handler per modal dialog, in the order they show; dialogs beyond the
// handlers are closed. The texts of the message boxes are kept.
class ModalAnswers
{
public:
    using Handler = std::function<void(QWidget *)>;
    explicit ModalAnswers(QList<Handler> handlers)
        : m_handlers(std::move(handlers)), m_watcher([this](QWidget *modal) {
              if (auto *box = qobject_cast<QMessageBox *>(modal))
                  texts << box->text();
              if (m_handlers.isEmpty())
                  modal->close();
              else
                  m_handlers.takeFirst()(modal);
              return true;
          })
    {
    }
    QStringList texts;
    int Pending() const { return int(m_handlers.size()); }

private:
    QList<Handler> m_handlers;
    ModalWatcher m_watcher;
};

inline ModalAnswers::Handler Press(const QString &text)
{
    return [text](QWidget *w) { Click(w, text); };
}

// Answers every message box with the next button caption of answers (then
// "OK"; a caption the box lacks rejects it), recording each box's text.
class BoxAnswerer
{
public:
    explicit BoxAnswerer(QStringList answers = {})
        : m_answers(std::move(answers)), m_watcher([this](QWidget *modal) {
              auto *box = qobject_cast<QMessageBox *>(modal);
              if (!box)
                  return false;
              texts << box->text();
              const QString button = m_answers.isEmpty() ? QStringLiteral("OK") : m_answers.takeFirst();
              for (QAbstractButton *b : box->buttons())
                  if (b->text() == button) {
                      b->click();
                      return true;
                  }
              box->reject();
              return true;
          })
    {
    }
    QStringList texts;
    void Answer(const QStringList &answers) { m_answers = answers; }

private:
    QStringList m_answers;
    ModalWatcher m_watcher;
};

// Records each message box's text and check box captions, sets the check
// boxes "Check0", "Check1" ... as tick says, then presses the default button.
class CheckBoxAnswerer
{
public:
    struct Shown {
        QString text;
        QStringList checks; // captions, in order
    };
    QList<Shown> shown;
    QList<bool> tick;

    CheckBoxAnswerer()
        : m_watcher([this](QWidget *modal) {
              auto *box = qobject_cast<QMessageBox *>(modal);
              if (!box)
                  return false;
              Shown s{box->text(), {}};
              for (int i = 0;; ++i) {
                  auto *check = box->findChild<QCheckBox *>(QStringLiteral("Check%1").arg(i));
                  if (!check)
                      break;
                  s.checks << check->text();
                  if (i < tick.size())
                      check->setChecked(tick[i]);
              }
              shown << s;
              if (QPushButton *button = box->defaultButton())
                  button->click();
              else
                  box->accept();
              return true;
          })
    {
    }
    QStringList Texts() const
    {
        QStringList texts;
        for (const Shown &s : shown)
            texts << s.text;
        return texts;
    }

private:
    ModalWatcher m_watcher;
};

// Runs act on the next modal dialog of class T as soon as it shows.
template <class T> void WhenModalOf(std::function<void(T *)> act)
{
    auto *watcher = new std::unique_ptr<ModalWatcher>;
    *watcher = std::make_unique<ModalWatcher>([watcher, act](QWidget *modal) {
        auto *dialog = qobject_cast<T *>(modal);
        if (!dialog)
            return false;
        (*watcher)->Stop();
        // The watcher goes once this poll is over.
        QTimer::singleShot(0, [watcher] { delete watcher; });
        act(dialog);
        return true;
    });
}
