/*
 * Packs a drag's source and text into one private MIME format and reads them back on the drop.
 * Both directions use the same word table, so a new source needs one row there and a factory. The
 * stored bytes are the word, a colon and the text.
 */
#include "objects/ObjectDrag.h"

#include <QMimeData>

namespace tw {

namespace {

// The source's word, ":" and its text, in UTF-8.
constexpr std::pair<ObjectDrag::Source, const char*> kWords[] = {
    {ObjectDrag::Source::Sample, "sample"},
    {ObjectDrag::Source::AddinFile, "addin"},
    {ObjectDrag::Source::Object, "object"},
    {ObjectDrag::Source::Swatch, "swatch"},
    {ObjectDrag::Source::Reference, "reference"},
    {ObjectDrag::Source::File, "file"},
};

// A source with no row in the table, such as None, gives data without the format, which read()
// reports as None.
std::unique_ptr<QMimeData> make(ObjectDrag::Source source, const QString& text)
{
    auto data = std::make_unique<QMimeData>();
    for (const auto& [s, word] : kWords)
        if (s == source)
            data->setData(ObjectDrag::mimeType(), QByteArray(word) + ':' + text.toUtf8());
    return data;
}

}  // namespace

QString ObjectDrag::mimeType() { return QStringLiteral("application/x-tracewell-object-drag"); }

std::unique_ptr<QMimeData> ObjectDrag::sample(const QString& head) { return make(Source::Sample, head); }

std::unique_ptr<QMimeData> ObjectDrag::addinFile(const QString& fileName) { return make(Source::AddinFile, fileName); }

std::unique_ptr<QMimeData> ObjectDrag::object(const QString& key) { return make(Source::Object, key); }

std::unique_ptr<QMimeData> ObjectDrag::swatch(const QString& tag) { return make(Source::Swatch, tag); }

std::unique_ptr<QMimeData> ObjectDrag::reference(const QString& name) { return make(Source::Reference, name); }

std::unique_ptr<QMimeData> ObjectDrag::file(const QString& path) { return make(Source::File, path); }

ObjectDrag ObjectDrag::read(const QMimeData* data)
{
    if (!data || !data->hasFormat(mimeType()))
        return {};
    const QByteArray bytes = data->data(mimeType());
    // Splits at the first colon only, so later ones stay in the text: "file:a:b" gives File and
    // "a:b".
    const qsizetype colon = bytes.indexOf(':');
    if (colon < 0)
        return {};
    const QByteArray word = bytes.left(colon);
    for (const auto& [s, w] : kWords)
        if (word == w)
            return {s, QString::fromUtf8(bytes.mid(colon + 1))};
    // An unknown word counts as no drag of ours.
    return {};
}

}  // namespace tw
