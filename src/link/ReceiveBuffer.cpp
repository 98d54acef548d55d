#include "link/ReceiveBuffer.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace tw {

namespace {
constexpr QChar kCR = u'\r';
constexpr QChar kLF = u'\n';
// Consumed text is dropped from storage once it is this large and over half of the storage,
// so dropping it costs at most as much as consuming it did.
constexpr qsizetype kCompactMin = 64 * 1024;
// Room kept in front after a rebuild, so that the next instructions put in front fit in place.
constexpr qsizetype kMinHeadroom = 256;
// Who put a character into the buffer (its byte in m_from).
constexpr char kLocal = 0;
constexpr char kDevice = 1;
constexpr char kOwn = 2;
constexpr char kPlotFileBit = 4;  // with kLocal or kOwn: the text of a plot file's line
constexpr char kLogRecordBit = 8;  // with kLocal: the text of a replayed data log's record
constexpr char kBoardRestBit = 16;  // with kLocal: the rest of a board's split line
char markOf(ReceiveBuffer::Local kind)
{
    switch (kind) {
    case ReceiveBuffer::Local::Own:
        return kOwn;
    case ReceiveBuffer::Local::PlotFile:
        return kOwn | kPlotFileBit;
    case ReceiveBuffer::Local::PlotFileChecked:
        return kLocal | kPlotFileBit;
    case ReceiveBuffer::Local::LogRecord:
        return kLocal | kLogRecordBit;
    case ReceiveBuffer::Local::BoardRest:
        return kLocal | kBoardRestBit;
    case ReceiveBuffer::Local::Checked:
        break;
    }
    return kLocal;
}
// How many of the n marks from f say the link delivered the character.
qsizetype deviceCount(const char* f, qsizetype n) { return std::count(f, f + n, kDevice); }
}  // namespace

void ReceiveBuffer::resetAll()
{
    m_pos = 0;
    m_joinA = m_joinB = m_lfA = m_lfB = 0;
    m_devA = m_devB = 0;
    m_devChars = 0;
    m_lastCR = -1;
}

// Nothing pending: start over, keeping the storage's capacity.
void ReceiveBuffer::emptyAll()
{
    m_buf.truncate(0);
    m_from.truncate(0);
    resetAll();
}

void ReceiveBuffer::setText(const QString& t, Local kind)
{
    m_buf = t;
    m_from = QByteArray(t.size(), markOf(kind));
    resetAll();
    m_lastCR = t.lastIndexOf(kCR);
}

void ReceiveBuffer::setTextKeepingDelivered(const QString& t, Local kind)
{
    // The board's text in its order, in runs of delivered text and of split rests.
    std::vector<std::pair<bool, QString>> kept;  // delivered?, text
    const QChar* d = m_buf.constData();
    const char* f = m_from.constData();
    for (qsizetype i = m_pos, e = m_buf.size(); i < e; ++i) {
        const bool byLink = f[i] == kDevice;
        if (!byLink && f[i] != (kLocal | kBoardRestBit))
            continue;
        if (kept.empty() || kept.back().first != byLink)
            kept.emplace_back(byLink, QString());
        kept.back().second.append(d[i]);
    }
    setText(t, kind);
    // Put back as they came: the delivered text as the link delivers it (the delivered stretch,
    // its count and the line still arriving are worked out afresh), a rest as the lines it is.
    for (const auto& [byLink, text] : kept) {
        if (byLink)
            appendFromDevice(text);
        else
            append(text, Local::BoardRest);
    }
}

void ReceiveBuffer::clear()
{
    m_buf.clear();
    m_from.clear();
    resetAll();
}

bool ReceiveBuffer::boardLineArriving() const
{
    // The stretch ends at the link's last character other than an LF.
    return deviceTextWaits() && m_lastCR < m_devB - 1;
}

bool ReceiveBuffer::localLineBeforeArrivingLine(qsizetype p) const
{
    // Asked after every line: each test costs the same however long the board's line is.
    return p >= 0 && m_from.at(m_pos + p) != kDevice && m_pos + p == m_lastCR && boardLineArriving();
}

void ReceiveBuffer::endAppended(QStringView t)
{
    const qsizetype cr = t.lastIndexOf(kCR);
    if (cr >= 0)
        m_lastCR = m_buf.size() - t.size() + cr;
}

void ReceiveBuffer::append(const QString& t, Local kind)
{
    if (boardLineArriving()) {
        appendLines(t, kind);
        return;
    }
    m_buf.append(t);
    m_from.append(t.size(), markOf(kind));
    endAppended(t);
}

void ReceiveBuffer::appendFromDevice(const QString& t)
{
    const qsizetype base = m_buf.size();
    m_buf.append(t);
    m_from.append(t.size(), kDevice);
    m_devChars += t.size();
    endAppended(t);
    qsizetype first = 0, last = t.size();
    while (first < last && t.at(first) == kLF)
        ++first;
    while (last > first && t.at(last - 1) == kLF)
        --last;
    if (first == last)
        return;
    if (!deviceTextWaits())
        m_devA = base + first;
    m_devB = base + last;
}

void ReceiveBuffer::dropDeviceText()
{
    if (!deviceTextWaits())
        return;
    const qsizetype a = m_devA, b = m_devB;
    m_devChars -= deviceCount(m_from.constData() + a, b - a);
    m_buf.remove(a, b - a);
    m_from.remove(a, b - a);
    m_devA = m_devB = 0;
    if (m_lastCR >= b)
        m_lastCR -= b - a;
    else if (m_lastCR >= a)
        m_lastCR = lastCRBefore(a);
    if (m_pos == m_buf.size()) {
        emptyAll();
        return;
    }
    // What followed the stretch moved: the clean stretches end where it began.
    m_joinB = std::min(m_joinB, a);
    m_lfB = std::min(m_lfB, a);
    normalize();
}

QString ReceiveBuffer::takeUnfinishedLine()
{
    if (!deviceTextWaits())
        return {};
    const QStringView all(m_buf);
    // Local text after the board's last character ends its own line: nothing is unfinished.
    const QStringView after = all.mid(m_devB);
    if (std::any_of(after.begin(), after.end(), [](QChar c) { return c != kLF; }))
        return {};
    // The stretch ends at a character that is not an LF; a CR there ended the last line, and
    // the LFs right after it belong to that line end.
    qsizetype from = std::max(m_devA, m_lastCR + 1);
    while (from < m_devB && all.at(from) == kLF)
        ++from;
    if (from >= m_devB)
        return {};
    QString out = m_buf.mid(from, m_devB - from);
    m_devChars -= deviceCount(m_from.constData() + from, m_from.size() - from);
    m_buf.truncate(from);  // the LFs after it go with it
    m_from.truncate(from);
    if (m_pos == m_buf.size()) {
        emptyAll();
        return out;
    }
    // The stretch ends at the last character before the line that is not an LF.
    m_devB = from;
    while (m_devB > m_devA && m_buf.at(m_devB - 1) == kLF)
        --m_devB;
    if (m_devB <= m_devA)
        m_devA = m_devB = 0;
    normalize();
    return out;
}

void ReceiveBuffer::appendLines(const QString& t, Local kind)
{
    if (t.isEmpty())
        return;
    // The line end of the last complete line: its CR and the LFs right after it.
    qsizetype at = m_pos;
    if (m_lastCR >= 0) {
        at = m_lastCR + 1;
        while (at < m_buf.size() && m_buf.at(at) == kLF)
            ++at;
    }
    m_buf.insert(at, t);
    m_from.insert(at, QByteArray(t.size(), markOf(kind)));
    // Nothing after `at` holds a CR: the text's last CR, if any, is the buffer's.
    if (const qsizetype cr = t.lastIndexOf(kCR); cr >= 0)
        m_lastCR = at + cr;
    // What follows the inserted text moved: the clean stretches end where it starts, and the
    // moved tail is looked at again.
    m_joinB = std::min(m_joinB, at);
    m_lfB = std::min(m_lfB, at);
    // Put where the delivered stretch begins, the lines stay in front of it.
    if (m_devA >= at)
        m_devA += t.size();
    if (m_devB > at)
        m_devB += t.size();
    normalize();
}

void ReceiveBuffer::putBeforeDevice(const QString& t, Local kind)
{
    if (!deviceTextWaits()) {
        appendLines(t, kind);
        return;
    }
    if (t.isEmpty())
        return;
    const qsizetype at = m_devA;
    m_buf.insert(at, t);
    m_from.insert(at, QByteArray(t.size(), markOf(kind)));
    if (m_lastCR >= at)
        m_lastCR += t.size();
    else if (const qsizetype cr = t.lastIndexOf(kCR); cr >= 0)
        m_lastCR = at + cr;
    m_joinB = std::min(m_joinB, at);
    m_lfB = std::min(m_lfB, at);
    m_devA += t.size();
    m_devB += t.size();
    normalize();
}

void ReceiveBuffer::prepend(const QString& t, Local kind)
{
    const qsizetype n = t.size();
    if (n == 0)
        return;
    // The room in front is used again: delivered text taken from it must not seem pending.
    const bool device = deviceTextWaits();
    if (!device)
        m_devA = m_devB = 0;
    if (n <= m_pos) {
        // Fits into the consumed room in front: written in place.
        QChar* d = m_buf.data();
        std::copy(t.constBegin(), t.constEnd(), d + (m_pos - n));
        std::fill_n(m_from.data() + (m_pos - n), n, markOf(kind));
        m_pos -= n;
        if (const qsizetype cr = t.lastIndexOf(kCR); m_lastCR < 0 && cr >= 0)
            m_lastCR = m_pos + cr;
        return;
    }
    const qsizetype len = length();
    const qsizetype head = std::max(kMinHeadroom, (len + n) / 4);
    QString nb;
    nb.reserve(head + n + len + 16);
    nb.fill(u' ', head);
    nb.append(t);
    nb.append(QStringView(m_buf).mid(m_pos));
    QByteArray from(head, kLocal);
    from.append(n, markOf(kind));
    from.append(m_from.constData() + m_pos, m_from.size() - m_pos);
    const qsizetype delta = head + n - m_pos;
    m_buf = std::move(nb);
    m_from = std::move(from);
    m_pos = head;
    shift(delta);
    if (const qsizetype cr = t.lastIndexOf(kCR); m_lastCR < 0 && cr >= 0)
        m_lastCR = head + cr;
    if (!device)
        m_devA = m_devB = 0;
    normalize();
}

qsizetype ReceiveBuffer::indexOf(QChar c, qsizetype from) const
{
    const qsizetype i = m_buf.indexOf(c, m_pos + from);
    return i < 0 ? -1 : i - m_pos;
}

qsizetype ReceiveBuffer::lastCRBefore(qsizetype end) const
{
    const qsizetype i = QStringView(m_buf).mid(m_pos, end - m_pos).lastIndexOf(kCR);
    return i < 0 ? -1 : m_pos + i;
}

ReceiveBuffer::Delivered ReceiveBuffer::delivered() const
{
    Delivered out;
    bool inLine = false;  // the line so far holds a delivered character other than an LF
    const QChar* d = m_buf.constData();
    const char* f = m_from.constData();
    for (qsizetype i = m_pos, e = m_buf.size(); i < e; ++i) {
        const bool byLink = f[i] == kDevice;
        if (byLink)
            ++out.characters;
        if (d[i] == kCR) {
            if (byLink || inLine)
                ++out.lines;
            inLine = false;
        } else if (byLink && d[i] != kLF) {
            inLine = true;
        }
    }
    if (inLine)
        ++out.lines;
    return out;
}

bool ReceiveBuffer::localTextWaits() const
{
    const qsizetype end = deviceTextWaits() ? m_devA : m_buf.size();
    const QChar* d = m_buf.constData();
    for (qsizetype i = m_pos; i < end; ++i)
        if (d[i] != u' ' && d[i] != kLF)
            return true;
    return false;
}

bool ReceiveBuffer::ownText(qsizetype n) const
{
    if (n <= 0 || n > length())
        return false;
    // An LF says nothing (every line drops them): the one a checked line left behind its CR,
    // where that line was skipped without the whole buffer's LFs going, does not make the
    // own line after it the board's.
    const QChar* d = m_buf.constData() + m_pos;
    const char* f = m_from.constData() + m_pos;
    bool any = false;
    for (qsizetype i = 0; i < n; ++i) {
        if (d[i] == kLF)
            continue;
        if ((f[i] & ~kPlotFileBit) != kOwn)
            return false;
        any = true;
    }
    return any;
}

bool ReceiveBuffer::plotFileText(qsizetype n) const
{
    if (n <= 0 || n > length())
        return false;
    const char* f = m_from.constData() + m_pos;
    return std::any_of(f, f + n, [](char c) { return (c & kPlotFileBit) != 0; });
}

bool ReceiveBuffer::logRecordText(qsizetype n) const
{
    if (n <= 0 || n > length())
        return false;
    const char* f = m_from.constData() + m_pos;
    return std::any_of(f, f + n, [](char c) { return (c & kLogRecordBit) != 0; });
}

bool ReceiveBuffer::boardText(qsizetype n) const
{
    if (n <= 0 || n > length())
        return false;
    const char* f = m_from.constData() + m_pos;
    return std::any_of(f, f + n, [](char c) { return c == kDevice || c == (kLocal | kBoardRestBit); });
}

bool ReceiveBuffer::isBlank() const
{
    const QChar* d = m_buf.constData();
    for (qsizetype i = m_pos, e = m_buf.size(); i < e; ++i)
        if (d[i] != u' ')
            return false;
    return true;
}

QString ReceiveBuffer::takeFront(qsizetype n)
{
    n = std::clamp<qsizetype>(n, 0, length());
    QString out(m_buf.constData() + m_pos, n);
    dropFront(n);
    return out;
}

void ReceiveBuffer::dropFront(qsizetype n)
{
    n = std::clamp<qsizetype>(n, 0, length());
    m_devChars -= deviceCount(m_from.constData() + m_pos, n);
    m_pos += n;
    if (m_lastCR < m_pos)
        m_lastCR = -1;
    if (m_pos == m_buf.size()) {
        emptyAll();
        return;
    }
    normalize();
    compactIfWorthIt();
}

void ReceiveBuffer::normalize()
{
    const qsizetype end = m_buf.size();
    auto fix = [&](qsizetype& a, qsizetype& b) {
        a = std::clamp(a, m_pos, end);
        b = std::clamp(b, a, end);
    };
    fix(m_joinA, m_joinB);
    fix(m_lfA, m_lfB);
    // The delivered stretch begins at the read position at the earliest.
    m_devA = std::clamp(m_devA, m_pos, end);
    m_devB = std::min(m_devB, end);
}

void ReceiveBuffer::shift(qsizetype delta)
{
    m_joinA += delta;
    m_joinB += delta;
    m_lfA += delta;
    m_lfB += delta;
    m_devA += delta;
    m_devB += delta;
    if (m_lastCR >= 0)
        m_lastCR += delta;
}

void ReceiveBuffer::compactIfWorthIt()
{
    if (m_pos < kCompactMin || m_pos < m_buf.size() / 2)
        return;
    const qsizetype keep = kMinHeadroom;
    const qsizetype cut = m_pos - keep;
    m_buf.remove(0, cut);
    m_from.remove(0, cut);
    m_pos = keep;
    shift(-cut);
    normalize();
}

void ReceiveBuffer::joinContinuations()
{
    normalize();
    const qsizetype end = m_buf.size();
    // A match starting inside [m_joinA, m_joinB - 3) would lie wholly in the clean stretch, so
    // only starts before it and from its last three characters on need looking at.
    bool lastCRJoined = false;
    auto scan = [&](qsizetype from, qsizetype to) {
        to = std::min(to, end - 3);
        qsizetype s = from;
        // Found by its "(" (a character search), the rest compared in place.
        QStringView all(m_buf);
        while (s < to) {
            const qsizetype hit = all.mid(s, to - s).indexOf(u'(');
            if (hit < 0)
                return;
            const qsizetype at = s + hit;
            if (all[at + 1] == u';' && all[at + 2] == u')' && all[at + 3] == u'\r') {
                QChar* d = m_buf.data();
                d[at + 1] = u'E';
                d[at + 2] = u'R';
                d[at + 3] = u')';
                lastCRJoined = lastCRJoined || at + 3 == m_lastCR;
                all = QStringView(m_buf);  // the text may have been copied to be written
                s = at + 4;
            } else {
                s = at + 1;
            }
        }
    };
    if (m_joinA >= m_joinB) {
        scan(m_pos, end);
    } else {
        scan(m_pos, m_joinA);
        scan(std::max(m_joinA, m_joinB - 3), end);
    }
    // The last line end joined the line after it: the one before is the last now (a look back
    // over the joined line only).
    if (lastCRJoined)
        m_lastCR = lastCRBefore(m_lastCR);
    m_joinA = m_pos;
    m_joinB = end;
}

void ReceiveBuffer::deleteLineFeeds()
{
    normalize();
    qsizetype a = m_lfA, b = m_lfB;
    if (a >= b)
        a = b = m_pos;
    const QStringView all(m_buf);
    bool frontCut = false, backCut = false;
    // Front stretch [m_pos, a): kept characters move right, up against the clean stretch. It
    // holds only text put in front since the last deletion, never delivered text.
    if (a > m_pos && all.mid(m_pos, a - m_pos).indexOf(kLF) >= 0) {
        QChar* d = m_buf.data();
        char* f = m_from.data();
        qsizetype w = a;
        const qsizetype lastCR = m_lastCR;
        for (qsizetype i = a - 1; i >= m_pos; --i)
            if (d[i] != kLF) {
                --w;
                d[w] = d[i];
                f[w] = f[i];
                if (i == lastCR)
                    m_lastCR = w;
            }
        m_pos = w;
        frontCut = true;
    }
    // Back stretch [b, end): kept characters move left, up against the clean stretch. The
    // delivered stretch's ends move with them: an end at i goes where the first kept character
    // from i on goes (an end at the text's end stays there, as normalize holds it).
    const qsizetype end = m_buf.size();
    if (end > b && QStringView(m_buf).mid(b).indexOf(kLF) >= 0) {
        QChar* d = m_buf.data();
        char* f = m_from.data();
        const qsizetype devA = m_devA, devB = m_devB, lastCR = m_lastCR;
        qsizetype w = b;
        for (qsizetype i = b; i < end; ++i) {
            if (i == devA)
                m_devA = w;
            if (i == devB)
                m_devB = w;
            if (i == lastCR)
                m_lastCR = w;
            if (d[i] != kLF) {
                d[w] = d[i];
                f[w] = f[i];
                ++w;
            } else if (f[i] == kDevice) {
                --m_devChars;
            }
        }
        m_buf.truncate(w);
        m_from.truncate(w);
        backCut = true;
    }
    // Deleting an LF can bring "(;)" and a CR together: the moved stretches are no longer known
    // to be free of that pair.
    if (frontCut)
        m_joinA = std::max(m_joinA, a);
    if (backCut)
        m_joinB = std::min(m_joinB, b);
    if (m_joinB < m_joinA)
        m_joinB = m_joinA;
    if (m_pos == m_buf.size()) {
        emptyAll();
        return;
    }
    normalize();
    m_lfA = m_pos;
    m_lfB = m_buf.size();
}

}  // namespace tw
