// A control that offers only a default height and init: every other operation is missing.

#include "platform/AddinControl.h"

#include <QWidget>

namespace {

class BareControl : public QWidget, public tw::AddinControl {
    Q_OBJECT
    Q_INTERFACES(tw::AddinControl)
public:
    using QWidget::QWidget;
    QVariant defaultheight() override { return 6; }
    void init(qint16, const QString&) override {}
};

class BareFactory : public QObject, public tw::AddinFactory {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID TW_ADDIN_FACTORY_IID FILE "bare.json")
    Q_INTERFACES(tw::AddinFactory)
public:
    QWidget* create(const QString& className, QWidget* parent, tw::AddinHost*) override
    {
        return className == QLatin1String("BARE.BARE_obj") ? new BareControl(parent) : nullptr;
    }
};

}  // namespace

#include "bare.moc"
