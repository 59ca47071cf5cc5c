/*
 * Collects a message with optional files and hands it to a mail sender that works in the
 * background. send() gathers and checks the input, then starts the sender; the outcome arrives
 * later through the finished signal in sent(), which closes the window or reports the failure. The
 * send button is disabled between the two. Showing the window resets part of the input, and hiding
 * it cancels a mail under way, so sent() must cope with a window that is no longer visible.
 */
#include "office/tfrmmail.h"

#include "shell/global_settings.h"
#include "shell/handler_boundary.h"
#include "shell/messages.h"
#include "office/support_mail.h"

#include <QFileDialog>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace shell {

// The sender is a child of the window, so Qt deletes it together with the window.
TFRMMAIL::TFRMMAIL(GlobalSettings& globals, QWidget* parent)
    : ZForm(parent), globals_(globals), sender_(new net::MailSender(this))
{
    setObjectName("TFRMMAIL");
    setWindowTitle("İSTEK ve ŞİKAYET KUTUSU");
    auto* layout = new QVBoxLayout(this);

    auto* heading = new QLabel("İSTEK ve ŞİKAYET KUTUSU", this);
    heading->setAlignment(Qt::AlignCenter);
    heading->setStyleSheet("font-size: 14pt; font-weight: bold;");
    layout->addWidget(heading);

    auto* greeting = new QFrame(this);
    greeting->setObjectName("Panel1");
    greeting->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // Without this a child widget does not paint its own background, and the white set in the
    // palette would not show.
    greeting->setAutoFillBackground(true);
    QPalette white = greeting->palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::WindowText, Qt::black);
    greeting->setPalette(white);
    auto* greetingLayout = new QVBoxLayout(greeting);
    greetingLayout->addWidget(new QLabel("Değerli Müşterimiz;", greeting));
    auto* thanks = new QLabel("ZEMO Yazılım eleştiri ve önerilerinizle sizlere daha kaliteli hizmet sunabilecektir.", greeting);
    thanks->setWordWrap(true);
    greetingLayout->addWidget(thanks);
    greetingLayout->addWidget(new QLabel("İlginize Teşekkür ederiz.", greeting));
    layout->addWidget(greeting);

    auto* kind = new QGroupBox("Mail Türü", this);
    auto* kindLayout = new QHBoxLayout(kind);
    requestKind = new QRadioButton("İstek", kind);
    complaintKind = new QRadioButton("Şikayet", kind);
    requestKind->setChecked(true);
    kindLayout->addWidget(requestKind);
    kindLayout->addWidget(complaintKind);
    layout->addWidget(kind);

    auto* fields = new QGridLayout;
    address = new QLineEdit(this);
    address->setObjectName("EMAIL");
    subject = new QLineEdit(this);
    subject->setObjectName("KONU");
    body = new QTextEdit(this);
    body->setObjectName("ACIKLAMA");
    attachmentField = new QLineEdit(this);
    attachmentField->setObjectName("DOSYAEKI");
    // Only attachFile() changes this text. It is for display; the mail takes its files from
    // attachments_.
    attachmentField->setReadOnly(true);
    attachButton = new QToolButton(this);
    attachButton->setText("...");
    auto* attachLine = new QHBoxLayout;
    attachLine->addWidget(attachmentField);
    attachLine->addWidget(attachButton);
    fields->addWidget(new QLabel("Mail Adresiniz", this), 0, 0);
    fields->addWidget(address, 0, 1);
    fields->addWidget(new QLabel("Konu", this), 1, 0);
    fields->addWidget(subject, 1, 1);
    fields->addWidget(new QLabel("Açıklamalar", this), 2, 0, Qt::AlignTop);
    fields->addWidget(body, 2, 1);
    fields->addWidget(new QLabel("Dosya Eki", this), 3, 0);
    fields->addLayout(attachLine, 3, 1);
    layout->addLayout(fields);

    auto* buttons = new QHBoxLayout;
    sendButton = new QPushButton("Gönder", this);
    cancelButton = new QPushButton("İptal", this);
    buttons->addStretch();
    buttons->addWidget(sendButton);
    buttons->addWidget(cancelButton);
    layout->addLayout(buttons);
    resize(560, 560);

    // A replaceable function, so a caller can supply a path without the dialog.
    chooseFile = [this] { return QFileDialog::getOpenFileName(this); };
    connect(attachButton, &QToolButton::clicked, this, [this] { runGuarded([this] { attachFile(); }); });
    connect(sendButton, &QPushButton::clicked, this, [this] { runGuarded([this] { send(); }); });
    bindCommand(Command::Exit, cancelButton, [this] { closeFromButton(false); });
    connect(sender_, &net::MailSender::finished, this, [this] { runGuarded([this] { sent(); }); });
}

void TFRMMAIL::showEvent(QShowEvent* event)
{
    ZForm::showEvent(event);
    // The kind, the subject and the body stay as they were left; the address and the files
    // start anew.
    attachments_.clear();
    // Emptied together with attachments_, since the field must show the files the mail would
    // carry.
    attachmentField->clear();
    address->setText(globals_.ETANIM.EMAIL);
    subject->setFocus();
}

void TFRMMAIL::hideEvent(QHideEvent* event)
{
    // A mail still going out when the window closes is dropped.
    sender_->cancel();
    ZForm::hideEvent(event);
}

void TFRMMAIL::attachFile()
{
    // Tested before the dialog opens, so nobody picks a file that would then be refused.
    if (attachments_.size() >= kMaxSupportMailAttachments) {
        showWarning(kMailNoMoreFiles);
        return;
    }
    // An unset function counts as nothing chosen, as does the empty path a cancelled dialog
    // returns.
    const QString file = chooseFile ? chooseFile() : QString();
    if (file.isEmpty()) return;
    attachments_ << file;
    // Each path is put after a semicolon, the first one too: two files show as ";a.txt;b.txt".
    attachmentField->setText(attachmentField->text() + QLatin1Char(';') + file);
}

void TFRMMAIL::send()
{
    // One mail at a time: a call made in code does not pass through the disabled button, so the
    // sender itself is asked.
    if (sender_->busy()) return;
    // The input is gathered once, and the same form is both checked and turned into the message.
    SupportMailForm form;
    form.kind = complaintKind->isChecked() ? MailKind::Complaint : MailKind::Request;
    form.address = address->text();
    form.subject = subject->text();
    form.body = body->toPlainText();
    form.attachments = attachments_;
    // The two failed checks put the focus on the field to fill in and return before the sender is
    // touched.
    switch (checkSupportMail(form)) {
    case SupportMailCheck::NoAddress:
        showWarning(kMailNoAddress);
        address->setFocus();
        return;
    case SupportMailCheck::NoBody:
        showWarning(kMailNoBody);
        body->setFocus();
        return;
    case SupportMailCheck::Ready: break;
    }
    // Built anew for each attempt, so changed settings count from the next mail on. The two
    // time-outs come from this window's members, in milliseconds.
    net::SmtpServer server = supportMailServer(globals_.registry);
    server.connectTimeoutMs = connectTimeoutMs;
    server.timeoutMs = timeoutMs;
    const net::MailMessage message = supportMailMessage(form, globals_.ETANIM.KURUM, globals_.registry.SupportAddress);
    // Disabled only when the sender took the mail, because sent() is what enables the button
    // again.
    if (sender_->send(server, message)) sendButton->setEnabled(false);
}

// The button is enabled before the outcome is looked at, so after every result another attempt is
// possible.
void TFRMMAIL::sent()
{
    sendButton->setEnabled(true);
    const net::SmtpOutcome& outcome = sender_->outcome();
    using Status = net::SmtpOutcome::Status;
    switch (outcome.status) {
    case Status::Sent:
        // The outcome may arrive after the window was hidden; then there is nothing to close and
        // no message is shown.
        if (isVisible()) closeFromButton(true);
        return;
    case Status::Cancelled: return;
    case Status::ConnectFailed:
        // The server was not reached: said as an unexpected error, the input stays.
        if (isVisible()) showUnexpectedError(outcome.error);
        return;
    case Status::SendFailed:
        // The window stays open with its input, so the user can send again without retyping.
        if (isVisible()) showWarning(kMailSendFailed);
        return;
    }
}

} // namespace shell
