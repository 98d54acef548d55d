#include "ui/options/ButtonEditor.h"

#include "app/App.h"
#include "core/ErrorLog.h"
#include "core/Shell.h"
#include "core/TextNum.h"
#include "ui/options/OptionsDialog.h"
#include "core/Dialogs.h"

#include <QAction>
#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <tuple>

namespace tw {

ButtonEditor::ButtonEditor(App& app, QWidget* parent) : QDialog(parent), m_app(app)
{
    setObjectName(QStringLiteral("frmMacButton"));
    setWindowTitle(QStringLiteral("Macro Button Configuration"));
    setModal(true);
    auto* g = new QGridLayout(this);
    txtCaption = new QLineEdit(this);
    txtCaption->setObjectName(QStringLiteral("txtCaption"));
    txtCode = new QLineEdit(this);
    txtCode->setObjectName(QStringLiteral("txtCode"));
    txtCode->setMinimumWidth(320);
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    g->addWidget(new QLabel(QStringLiteral("Caption:"), this), 0, 0);
    g->addWidget(txtCaption, 0, 1, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Macro:"), this), 1, 0);
    g->addWidget(txtCode, 1, 1, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Use (CR) to separate instructions"), this), 2, 0, 1, 3);
    g->addWidget(cmdOK, 3, 1);
    g->addWidget(cmdCancel, 3, 2);

    // The load: the button as it is now.
    const OptionsDialog& o = m_app.options();
    const int i = o.MacButtonEditIndex;
    txtCaption->setText(o.cmdMacButton[size_t(i)]->text());
    txtCode->setText(o.MacButtonCode[size_t(i)]);

    connect(cmdOK, &QPushButton::clicked, this,
            [this] { guardEntry(m_app, QStringLiteral("frmMacButton.cmdOK_Click"), [this] { cmdOK_Click(); }); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
}

void ButtonEditor::cmdOK_Click()
{
    // A button file (and a plot's or macro's button lines) must carry both texts back whole.
    for (const auto& [what, text, commaFree] :
         {std::tuple{QStringLiteral("A button caption"), txtCaption->text(), true},
          std::tuple{QStringLiteral("A button's macro"), txtCode->text(), false}}) {
        if (const QString reason = unstorableReason(what, text, commaFree); !reason.isEmpty()) {
            m_app.dialogs().msgBox(reason);
            return;
        }
    }
    OptionsDialog& o = m_app.options();
    const int i = o.MacButtonEditIndex;
    o.cmdMacButton[size_t(i)]->setText(txtCaption->text());
    o.MacButtonCode[size_t(i)] = txtCode->text();
    // The menu's caption with the button's, before events run: a line they let run may set the
    // button anew, and its caption is the one both then keep.
    m_app.shell().setMacButtonCaption(i, txtCaption->text());
    QCoreApplication::processEvents();
    accept();
}

void ButtonEditor::cmdCancel_Click() { reject(); }

}  // namespace tw
