#pragma once
// The keyword chain of the "!" instruction language: each built keyword maps to exactly one
// handler. A keyword whose family is not built yet is absent and reports as unknown.

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>

namespace tw {

// What follows a handler (the after-handler step of the dispatch).
enum class AfterHandler {
    Finish,          // the line is finished; the after-line work follows
    DrawingRewrite,  // the line continues as a "^" drawing line
    EndPass,         // the whole interpreter pass ends at once
    Stopped,         // a step of the handler failed and the error policy ended the pass
};

struct Instruction {
    QString line;     // the whole line as handed over, CR included
    QString keyword;  // upper-cased characters 2 to 5
    QString param;    // characters 6 on, less the last (the separator stays)
    AfterHandler after = AfterHandler::Finish;
};

using KeywordHandler = std::function<void(Instruction&)>;

class KeywordTable {
public:
    void add(const QString& keyword, KeywordHandler handler) { m_handlers.insert(keyword, std::move(handler)); }
    const KeywordHandler* find(const QString& keyword) const
    {
        auto it = m_handlers.constFind(keyword);
        return it == m_handlers.constEnd() ? nullptr : &it.value();
    }
    bool contains(const QString& keyword) const { return m_handlers.contains(keyword); }
    QStringList keywords() const { return m_handlers.keys(); }

private:
    QHash<QString, KeywordHandler> m_handlers;
};

}  // namespace tw
