#pragma once

#include "platform/net/smtp_client.h"
#include "shell/zform.h"

#include <QStringList>
#include <functional>

namespace shell {

class GlobalSettings;

// "İSTEK ve ŞİKAYET KUTUSU": a request or a complaint mailed to the maker's support, with up to
// three files attached. The mail goes out while the window stays usable; the window closes
// once the server has taken it. It has no close guard.
class TFRMMAIL : public ZForm {
public:
    explicit TFRMMAIL(GlobalSettings& globals, QWidget* parent = nullptr);

    // Asks for a file to attach; empty when none was chosen. By default a file-open dialog.
    std::function<QString()> chooseFile;
    // Time-outs of the exchange with the mail server.
    int connectTimeoutMs = 10000;
    int timeoutMs = 60000;

    // "Dosya Eki": attaches one more file, or refuses a fourth.
    void attachFile();
    // "Gönder".
    void send();
    bool sending() const { return sender_->busy(); }
    const QStringList& attachments() const { return attachments_; }

    QRadioButton* requestKind = nullptr;     // "İstek"
    QRadioButton* complaintKind = nullptr;   // "Şikayet"
    QLineEdit* address = nullptr;            // "Mail Adresiniz"
    QLineEdit* subject = nullptr;            // "Konu"
    QTextEdit* body = nullptr;               // "Açıklamalar"
    QLineEdit* attachmentField = nullptr;    // "Dosya Eki"
    QToolButton* attachButton = nullptr;
    QPushButton* sendButton = nullptr;       // "Gönder"
    QPushButton* cancelButton = nullptr;     // "İptal"

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void sent();

    GlobalSettings& globals_;
    net::MailSender* sender_ = nullptr;
    QStringList attachments_;
};

} // namespace shell
