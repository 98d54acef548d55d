// The fuzz driver for any compiler: replays files (a corpus, reproducers) through a target, or
// runs a seeded random generator that mutates the corpus and joins dictionary entries.
//
//   tracewell_fuzz <target> [--two-orders | --check-reset | --check-memory <rounds> <limit in KB>]
//                  <file or folder>...
//   tracewell_fuzz <target> --random <count> [--seed <n>] [--max-len <n>] [--dict <file>]
//                  [--last <file>] [<corpus folder>...]
//   tracewell_fuzz <target> --dictionary | --check-dictionary <file>
//
// With --two-orders the files are replayed in name order and then in the reverse order, and
// every input must leave the same result (resultDigest) both times: what an input does may
// not depend on the inputs run before it on the shared program instance.
// With --check-reset every file runs twice, each run followed by a reset (the restore's redraws
// held and run once, then all of them run), and each reset must leave the state the first reset
// of the process left (resetDigest): the shared instance is back to the same known state whatever
// an input did to it.
// With --check-memory <rounds> <limit in KB> the files are replayed that many times over, each
// input followed by the reset, and the heap in use after the last round must be less than the
// limit above where it was six rounds before (the first rounds fill what the program and the
// toolkit keep once: fonts, glyphs, the tables of their caches; the pictures the windows keep of
// themselves are made when the instance starts, as on a loaded machine a window first painted in
// the fifth round took 300 KB there): the reset gives back what an input took. Each target's
// limit, and the leak it catches, stand beside its test in CMakeLists.txt.
// --dictionary writes the target's dictionary (FuzzTargets.h) in the fuzzer's form; with
// --check-dictionary the file must hold every entry of it (a word the program learned since the
// file was made is missing there, and named).
// In random mode every input is written to the --last file (default "fuzz-last-input") before
// it runs, so that a crash leaves its reproducer behind. Exit code 0 when every input ran.

#include "FuzzTargets.h"
#include "HeapInUse.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <random>

using namespace tw::fuzz;

namespace {

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The files named, folders expanded to their files in name order.
QStringList inputFiles(const QStringList& args)
{
    QStringList files;
    for (const QString& a : args) {
        const QFileInfo info(a);
        if (info.isDir()) {
            const QDir d(a);
            for (const QString& name : d.entryList(QDir::Files, QDir::Name))
                files << d.filePath(name);
        } else if (info.isFile()) {
            files << a;
        } else {
            std::fprintf(stderr, "no such file or folder: %s\n", qPrintable(a));
            std::exit(2);
        }
    }
    return files;
}

// A dictionary in the coverage fuzzer's form: one entry per line, name="value" or "value",
// with \\, \" and \xNN escapes; "#" starts a comment line.
QList<QByteArray> readDictionary(const QString& path)
{
    QList<QByteArray> entries;
    for (QByteArray line : readAll(path).split('\n')) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const qsizetype open = line.indexOf('"');
        const qsizetype close = line.lastIndexOf('"');
        if (open < 0 || close <= open)
            continue;
        QByteArray value;
        for (qsizetype i = open + 1; i < close; ++i) {
            if (line[i] == '\\' && i + 1 < close) {
                const char c = line[++i];
                if (c == 'x' && i + 2 < close) {
                    value += char(line.mid(i + 1, 2).toInt(nullptr, 16));
                    i += 2;
                } else {
                    value += c;
                }
            } else {
                value += line[i];
            }
        }
        entries << value;
    }
    return entries;
}

class Generator {
public:
    Generator(quint64 seed, int maxLen, QList<QByteArray> corpus, QList<QByteArray> dict)
        : m_rng(seed), m_maxLen(maxLen), m_corpus(std::move(corpus)), m_dict(std::move(dict))
    {
    }

    QByteArray next()
    {
        QByteArray in;
        if (!m_corpus.isEmpty() && pick(4) != 0)
            in = m_corpus.at(int(pick(m_corpus.size())));
        else
            in = QByteArray(4, '\0');
        // Configuration bytes are random half the time.
        if (pick(2) == 0)
            for (int i = 0; i < 4 && i < in.size(); ++i)
                in[i] = char(pick(256));
        const int steps = 1 + int(pick(8));
        for (int s = 0; s < steps; ++s)
            mutate(in);
        if (in.size() > m_maxLen)
            in.truncate(m_maxLen);
        return in;
    }

private:
    quint64 pick(quint64 n) { return n ? std::uniform_int_distribution<quint64>(0, n - 1)(m_rng) : 0; }
    qsizetype at(const QByteArray& in) { return qsizetype(pick(quint64(in.size()) + 1)); }

    QByteArray token()
    {
        switch (pick(6)) {
        case 0:
            return QByteArray(1, '\r');
        case 1:
            return QByteArray::number(qint64(pick(2000)) - 1000);
        case 2: {
            QByteArray b;
            for (quint64 i = 0, n = 1 + pick(8); i < n; ++i)
                b += char(pick(256));
            return b;
        }
        default:
            return m_dict.isEmpty() ? QByteArray(",") : m_dict.at(int(pick(m_dict.size())));
        }
    }

    void mutate(QByteArray& in)
    {
        switch (pick(7)) {
        case 0:  // a byte changed
            if (!in.isEmpty())
                in[at(in) % in.size()] = char(pick(256));
            break;
        case 1:  // a token inserted
            in.insert(at(in), token());
            break;
        case 2:  // a range deleted
            if (in.size() > 4) {
                const qsizetype from = 4 + qsizetype(pick(quint64(in.size() - 4)));
                in.remove(from, qsizetype(pick(quint64(in.size() - from) + 1)));
            }
            break;
        case 3: {  // a range repeated (floods)
            if (in.size() > 4) {
                const qsizetype from = 4 + qsizetype(pick(quint64(in.size() - 4)));
                const QByteArray part = in.mid(from, 1 + qsizetype(pick(64)));
                in.insert(from, part.repeated(1 + int(pick(200))));
            }
            break;
        }
        case 4:  // a piece of another corpus file spliced in
            if (!m_corpus.isEmpty()) {
                const QByteArray& other = m_corpus.at(int(pick(m_corpus.size())));
                const qsizetype from = at(other);
                in.insert(at(in), other.mid(from, qsizetype(pick(256))));
            }
            break;
        case 5:  // a line of tokens
            for (quint64 i = 0, n = 1 + pick(6); i < n; ++i)
                in.insert(at(in), token());
            break;
        default:  // a configuration byte changed
            if (in.size() >= 4)
                in[qsizetype(pick(4))] = char(pick(256));
            break;
        }
    }

    std::mt19937_64 m_rng;
    int m_maxLen;
    QList<QByteArray> m_corpus;
    QList<QByteArray> m_dict;
};

int usage()
{
    std::fprintf(stderr, "usage: tracewell_fuzz <target> [--two-orders | --check-reset |\n"
                         "                      --check-memory <rounds> <limit in KB>] <file or folder>...\n"
                         "       tracewell_fuzz <target> --random <count> [--seed <n>] [--max-len <n>]\n"
                         "                      [--dict <file>] [--last <file>] [<corpus folder>...]\n"
                         "       tracewell_fuzz <target> --dictionary | --check-dictionary <file>\n"
                         "targets:\n");
    for (const TargetInfo& t : targets())
        std::fprintf(stderr, "  %-10s %s\n", t.name, t.about);
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    initialise(&argc, &argv);
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    if (args.isEmpty())
        return usage();
    const TargetInfo* target = findTarget(args.takeFirst());
    if (!target)
        return usage();

    long long count = -1;
    quint64 seed = 1;
    bool twoOrders = false;
    bool checkReset = false;
    int memoryRounds = 0;
    qint64 memoryLimitKb = 0;
    int maxLen = 16384;
    QString dictPath;
    bool writeDictionary = false;
    QString checkedDictionary;
    QString lastPath = QStringLiteral("fuzz-last-input");
    QStringList paths;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args.at(i);
        auto value = [&] {
            if (i + 1 >= args.size()) {
                usage();
                std::exit(2);
            }
            return args.at(++i);
        };
        if (a == u"--two-orders")
            twoOrders = true;
        else if (a == u"--check-reset")
            checkReset = true;
        else if (a == u"--check-memory") {
            memoryRounds = value().toInt();
            memoryLimitKb = value().toLongLong();
        } else if (a == u"--random")
            count = value().toLongLong();
        else if (a == u"--seed")
            seed = value().toULongLong();
        else if (a == u"--max-len")
            maxLen = value().toInt();
        else if (a == u"--dict")
            dictPath = value();
        else if (a == u"--dictionary")
            writeDictionary = true;
        else if (a == u"--check-dictionary")
            checkedDictionary = value();
        else if (a == u"--last")
            lastPath = value();
        else
            paths << a;
    }

    if (writeDictionary) {
        const QByteArray text = dictionaryText(dictionary(*target));
        std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
        return 0;
    }
    if (!checkedDictionary.isEmpty()) {
        if (!QFileInfo(checkedDictionary).isFile()) {
            std::fprintf(stderr, "no such dictionary: %s\n", qPrintable(checkedDictionary));
            return 1;
        }
        const QList<QByteArray> held = readDictionary(checkedDictionary);
        int missing = 0;
        for (const QByteArray& entry : dictionary(*target))
            if (!held.contains(entry)) {
                const QByteArray line = dictionaryText({entry});
                std::fprintf(stderr, "%s lacks %s", qPrintable(checkedDictionary), line.constData());
                ++missing;
            }
        std::printf("%s: %d entries missing from %s\n", target->name, missing, qPrintable(checkedDictionary));
        return missing ? 1 : 0;
    }
    const QStringList files = inputFiles(paths);
    QElapsedTimer clock;
    clock.start();
    auto perSecond = [](long long n, qint64 ms) { return ms > 0 ? double(n) * 1000.0 / double(ms) : 0.0; };
    if (memoryRounds > 0) {
        if (tw::test::heapInUse() < 0) {
            std::printf("%s: the heap in use is known only with the C library's own allocator\n", target->name);
            return 0;
        }
        qint64 second = 0;
        const int rounds = std::max(memoryRounds, 3);
        const int base = std::max(2, rounds - 6);
        for (int round = 1; round <= rounds; ++round) {
            for (const QString& file : files) {
                const QByteArray in = readAll(file);
                target->run(reinterpret_cast<const std::uint8_t*>(in.constData()), std::size_t(in.size()));
                settle();
            }
            if (round == base)
                second = tw::test::heapInUse();
        }
        const qint64 last = tw::test::heapInUse();
        std::printf("%s: heap in use %lld bytes after round %d, %lld after round %d: %lld more, the limit %lld\n",
                    target->name, (long long)second, base, (long long)last, rounds, (long long)(last - second),
                    (long long)memoryLimitKb * 1024);
        return last - second < memoryLimitKb * 1024 ? 0 : 1;
    }
    if (checkReset) {
        const QByteArray known = resetDigest(false);
        int differ = 0;
        for (const QString& file : files) {
            const QByteArray in = readAll(file);
            for (const bool coalesce : {true, false}) {
                target->run(reinterpret_cast<const std::uint8_t*>(in.constData()), std::size_t(in.size()));
                if (resetDigest(coalesce) == known)
                    continue;
                std::fprintf(stderr, "the reset after %s (%s) leaves another state\n", qPrintable(file),
                             coalesce ? "redraws held" : "every redraw");
                ++differ;
            }
        }
        std::printf("%s: %d of %lld resets differ from the first one\n", target->name, differ,
                    (long long)files.size() * 2);
        return differ ? 1 : 0;
    }
    if (count < 0) {
        // Each input's result digest, by file.
        auto replay = [&](const QStringList& order) {
            QHash<QString, QByteArray> digests;
            for (const QString& file : order) {
                const QByteArray in = readAll(file);
                QElapsedTimer one;
                one.start();
                target->run(reinterpret_cast<const std::uint8_t*>(in.constData()), std::size_t(in.size()));
                if (one.elapsed() > 1000)
                    std::fprintf(stderr, "slow: %s %lld ms\n", qPrintable(file), one.elapsed());
                digests.insert(file, resultDigest());
            }
            return digests;
        };
        const QHash<QString, QByteArray> forward = replay(files);
        const qint64 ms = clock.elapsed();
        std::printf("%s: %lld inputs replayed in %lld ms (%.0f inputs/s)\n", target->name, (long long)files.size(), ms,
                    perSecond(files.size(), ms));
        if (!twoOrders)
            return 0;
        QStringList reversed = files;
        std::reverse(reversed.begin(), reversed.end());
        const QHash<QString, QByteArray> backward = replay(reversed);
        int differ = 0;
        for (const QString& file : files)
            if (forward.value(file) != backward.value(file)) {
                std::fprintf(stderr, "result depends on the inputs before it: %s\n", qPrintable(file));
                ++differ;
            }
        std::printf("%s: %d of %lld inputs differ between the two orders\n", target->name, differ,
                    (long long)files.size());
        return differ ? 1 : 0;
    }

    QList<QByteArray> corpus;
    for (const QString& file : files)
        corpus << readAll(file);
    Generator gen(seed, maxLen, corpus, dictPath.isEmpty() ? QList<QByteArray>() : readDictionary(dictPath));
    for (long long i = 0; i < count; ++i) {
        const QByteArray in = gen.next();
        QFile last(lastPath);
        if (last.open(QIODevice::WriteOnly | QIODevice::Truncate))
            last.write(in);
        last.close();
        target->run(reinterpret_cast<const std::uint8_t*>(in.constData()), std::size_t(in.size()));
    }
    QFile::remove(lastPath);
    std::printf("%s: %lld random inputs (seed %llu) in %lld ms (%.0f inputs/s)\n", target->name, count,
                (unsigned long long)seed, clock.elapsed(), perSecond(count, clock.elapsed()));
    return 0;
}
