#pragma once
#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

// Database and file errors are exceptions; one that reached Qt's event loop
// would end the program. Every slot, connect lambda, hook and event handler
// that can reach the database or the file system runs through these: an
// exception is shown in the program's message box and the program goes on.

// Shows what went wrong (a DbError by its text, anything else by what()).
void ShowUnhandledError(const std::exception &error);
void ShowUnhandledError();

// Runs work now; on an exception shows it and returns the result type's
// default (nothing for void).
template <class Work> auto Guard(Work &&work) -> std::invoke_result_t<Work &>
{
    using Result = std::invoke_result_t<Work &>;
    try {
        return work();
    } catch (const std::exception &e) {
        ShowUnhandledError(e);
    } catch (...) {
        ShowUnhandledError();
    }
    if constexpr (!std::is_void_v<Result>)
        return Result{};
}

// Wraps a callable for connect() or a hook: Guarded([this] { ... }). Invocable
// exactly as the callable is, so that connect() sees its arguments.
template <class Callable> struct GuardedCallable {
    mutable Callable callable;
    template <class... Args>
    auto operator()(Args &&...args) const -> std::invoke_result_t<Callable &, Args &&...>
    {
        return Guard([&]() -> decltype(auto) { return std::invoke(callable, std::forward<Args>(args)...); });
    }
};
template <class Callable> GuardedCallable<std::decay_t<Callable>> Guarded(Callable &&callable)
{
    return {std::forward<Callable>(callable)};
}

// The same for a member function of object: Guarded(this, &Window::Save).
template <class Object, class Method> auto Guarded(Object *object, Method method)
{
    return Guarded([object, method](auto &&...args)
                       -> decltype(std::invoke(method, object, std::forward<decltype(args)>(args)...)) {
        return std::invoke(method, object, std::forward<decltype(args)>(args)...);
    });
}

// Inside a guarded close handler: an exception keeps the window open.
template <class Event> class IgnoreEventOnThrow
{
public:
    explicit IgnoreEventOnThrow(Event *event) : m_event(event) {}
    ~IgnoreEventOnThrow()
    {
        if (std::uncaught_exceptions() > m_pending)
            m_event->ignore();
    }

private:
    Event *m_event;
    int m_pending = std::uncaught_exceptions();
};
