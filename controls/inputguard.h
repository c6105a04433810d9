#pragma once
#include <QObject>
#include <functional>

// While alive, holds the user's input off the windows of the program (keys,
// mouse buttons, wheel, closing a window) so that nothing starts while the
// program is busy, and notes the Escape key, the one way to interrupt.
// Painting, timers and window-system events go on.
class TzoInputGuard : public QObject
{
public:
    explicit TzoInputGuard(std::function<void()> onEscape = {});
    ~TzoInputGuard() override;
    bool EscapeSeen() const { return m_escape; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::function<void()> m_onEscape;
    bool m_escape = false;
};

// For long loops: lets the windows repaint and tells whether the Escape key
// was pressed since the last call. Other input meanwhile is dropped. False
// outside a GUI application or away from its main thread.
bool EscapePressed();
