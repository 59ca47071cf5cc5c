/*
 * Shows the program's version with notes fetched from a server and offers to start an update. Each
 * showing sets the version label, clears the memo and starts a fetch; VersionService then delivers
 * the notes line by line through signals, and hiding the window aborts it. The update is run by
 * the updater passed in, which the window only refers to, so the updater must outlive it.
 */
#include "office/tfrmverbilgi.h"

#include "shell/global_settings.h"
#include "shell/handler_boundary.h"
#include "shell/messages.h"
#include "office/program_update.h"
#include "office/program_update_commands.h"
#include "office/version_service.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace shell {

// The service is created as a child of the window, so Qt deletes it together with the window.
TFRMVERBILGI::TFRMVERBILGI(GlobalSettings& globals, ProgramUpdater& updater, QWidget* parent)
    : ZForm(parent), globals_(globals), updater_(updater), service_(new VersionService(this))
{
    setObjectName("TFRMVERBILGI");
    setWindowTitle("VERSİYON BİLGİSİ");
    auto* layout = new QVBoxLayout(this);

    auto* group = new QGroupBox("Versiyon Bilgisi", this);
    auto* groupLayout = new QVBoxLayout(group);
    auto* versionLine = new QHBoxLayout;
    versionLine->addWidget(new QLabel("Versiyon:", group));
    LBLVER = new QLabel(group);
    LBLVER->setObjectName("LBLVER");
    versionLine->addWidget(LBLVER);
    versionLine->addStretch();
    groupLayout->addLayout(versionLine);
    Memo1 = new QPlainTextEdit(group);
    Memo1->setObjectName("Memo1");
    Memo1->setReadOnly(true);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    groupLayout->addWidget(Memo1);
    layout->addWidget(group);

    auto* buttons = new QHBoxLayout;
    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName("SpeedButton1");
    SpeedButton1->setText("Güncelle");
    SpeedButton1->setAutoRaise(true);
    BitBtn1 = new QPushButton("ESC-Çıkış", this);
    BitBtn1->setObjectName("BitBtn1");
    buttons->addWidget(SpeedButton1);
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    layout->addLayout(buttons);
    resize(520, 420);

    connect(service_, &VersionService::lineReceived, this, [this](const QString& line) { Memo1->appendPlainText(line); });
    // Lines received before a failure stay in the memo; the warning is only added to them.
    connect(service_, &VersionService::finished, this, [](bool complete) {
        if (!complete) showWarning(kVersionInfoFailed);
    });
    connect(SpeedButton1, &QToolButton::clicked, this, [this] {
        // Both steps stand inside the guarded body, so an exception while starting the update
        // skips the closing and the window stays open.
        runGuarded([this] {
            // The update goes on after the window has closed; it says itself how it ended.
            PRGGUNCELLE(updater_, QStringLiteral("1"));
            closeFromButton(false);
        });
    });
    bindCommand(Command::Exit, BitBtn1, [this] { closeFromButton(false); });
}

void TFRMVERBILGI::showEvent(QShowEvent* event)
{
    ZForm::showEvent(event);
    LBLVER->setText(versionText_);
    // The memo has to be cleared before the fetch starts, because arriving lines are only appended
    // and would otherwise follow the notes of the previous showing.
    Memo1->clear();
    service_->fetch(globals_.registry.VersionHost, globals_.registry.VersionPort, LBLVER->text());
}

void TFRMVERBILGI::hideEvent(QHideEvent* event)
{
    // A closed window wants no more notes and no late message.
    service_->abort();
    ZForm::hideEvent(event);
}

} // namespace shell
