#include "platform/AddinControl.h"

#include "core/RunError.h"

#include <QWidget>

namespace tw {

AddinControl& addinOf(QWidget* control)
{
    if (control) {
        if (auto* a = qobject_cast<AddinControl*>(control))
            return *a;
        for (QObject* child : control->findChildren<QObject*>())
            if (auto* a = qobject_cast<AddinControl*>(child))
                return *a;
    }
    throw RunError(RunError::ObjectNotSet);
}

}  // namespace tw
