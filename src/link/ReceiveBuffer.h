#pragma once
// The receive buffer `rawdatain`: one text of CR-terminated lines. Device text is appended at
// its end; local instruction text is put in front of it; the interpreter takes lines off its
// front.

#include <QString>

namespace tw {

class ReceiveBuffer {
public:
    // The pending content.
    QString text() const { return m_text; }
    qsizetype length() const { return m_text.size(); }
    bool isEmpty() const { return m_text.isEmpty(); }

    void setText(const QString& t) { m_text = t; }
    void clear() { m_text.clear(); }
    void append(const QString& t) { m_text += t; }   // device text
    void prepend(const QString& t) { m_text.prepend(t); }  // local instruction text

private:
    QString m_text;
};

}  // namespace tw
