#pragma once
#include "editor/codeassisthost.h"

class TzoContextWindow;
class TzoDBContext;

// Code assist's catalog over the query services of a connection context.
class TzoDBContextCatalog : public TzoCodeAssistCatalog
{
public:
    explicit TzoDBContextCatalog(TzoDBContext &context) : m_context(context) {}
    QVector<QStringList> Rows(const QString &sql, const Params &params) override;

private:
    TzoDBContext &m_context;
};

// The same over an object list window (the context a child window is bound to).
class TzoContextWindowCatalog : public TzoCodeAssistCatalog
{
public:
    explicit TzoContextWindowCatalog(TzoContextWindow *window) : m_window(window) {}
    QVector<QStringList> Rows(const QString &sql, const Params &params) override;

private:
    TzoContextWindow *m_window;
};
