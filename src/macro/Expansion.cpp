#include "macro/Expansion.h"

namespace tw {

QString replacedata(App& app, const QString& line, int mode)
{
    return line;
}

}  // namespace tw
