#pragma once
// The cursor read-outs of the plot pages (the values window shows them) and the text form of a
// plot time that they share with the values window, the interpreter and the object plots.

#include <QDateTime>
#include <QString>

#include <functional>
#include <vector>

namespace tw {

// A plot time t in seconds as text: t in the form "0.00" when t < 0 or realTime is off;
// otherwise the time of day of base + t ("hh:mm:ss", base empty = midnight) followed by the
// hundredths of t (".25"). Seconds and hundredths come from t cut to whole hundredths, so
// 59.999 reads ":59.99" and never a second that the hundredths have not reached.
QString plotTimeText(double t, bool realTime, const QDateTime& base);

// The ten read-out texts of the cursor over a plot page.
struct CursorReadOut {
    QString txtPlotTime;  // the time under the cursor (CRealT)
    QString txtPlotVal;   // the analog value, with the value mask
    QString txtXR;        // plot units
    QString txtYR;
    QString txtXA;        // area units (0-100 or 0-255)
    QString txtYA;
    QString txtXO;        // area units from the drawing window's corner
    QString txtYO;
    QString txtXP;        // percent of the drawing window
    QString txtYP;

    bool operator==(const CursorReadOut&) const = default;
};

// The read-outs as last written, with listeners told of every change (a write that changes
// no text tells no one).
class CursorReadOutRecord {
public:
    using Listener = std::function<void(const CursorReadOut&)>;

    const CursorReadOut& values() const { return m_values; }
    void set(const CursorReadOut& v);
    // Listeners stay for the life of the record (the windows that show it live as long).
    void onChanged(Listener l) { m_listeners.push_back(std::move(l)); }

private:
    CursorReadOut m_values;
    std::vector<Listener> m_listeners;
};

}  // namespace tw
