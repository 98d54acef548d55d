#pragma once
// Handing a document or a web address to the desktop, which opens it with the program it
// associates with it (a file URL) or in the user's web browser (an http or https address).
// Nothing goes through a shell. Tests install a handler that records what would be opened.

#include <QUrl>
#include <functional>

namespace tw {

class UrlOpener {
public:
    using Handler = std::function<bool(const QUrl& url)>;

    // False when the desktop could not hand the document or address over.
    bool open(const QUrl& url) const;
    void setHandler(Handler h) { m_handler = std::move(h); }

private:
    Handler m_handler;
};

}  // namespace tw
