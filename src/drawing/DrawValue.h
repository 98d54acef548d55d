#pragma once
// One value of the drawing code's shared slots (the argument slots and the drawing-window
// corners): either a number or a token kept as text. Shape keywords store converted numbers;
// the drawing window keeps tokens such as "10a," so that every use converts them again.

#include "core/TextNum.h"

#include <QString>

namespace tw {

class DrawValue {
public:
    DrawValue() = default;
    DrawValue(double v) : m_number(v) {}  // NOLINT: a number converts implicitly, as it is stored
    static DrawValue text(const QString& t)
    {
        DrawValue d;
        d.m_text = t;
        d.m_isText = true;
        return d;
    }

    bool isText() const { return m_isText; }
    // The numeric value: a text reads by its leading number (0 when it has none).
    double number() const { return m_isText ? val(m_text) : m_number; }
    // The value as a token: a text as kept, a number in its general text form.
    QString token() const { return m_isText ? m_text : numText(m_number); }

    bool operator==(const DrawValue& o) const
    {
        return m_isText == o.m_isText && (m_isText ? m_text == o.m_text : m_number == o.m_number);
    }

private:
    double m_number = 0;
    QString m_text;
    bool m_isText = false;
};

}  // namespace tw
