#pragma once

#include "platform/net/smtp_client.h"

#include <QString>
#include <QStringList>

namespace shell {

struct RegistryValues;

// The request or complaint a user sends to the maker's support.
enum class MailKind { Request, Complaint };

struct SupportMailForm {
    MailKind kind = MailKind::Request;
    QString address;        // the sender's address as typed
    QString subject;
    QString body;
    QStringList attachments;   // paths of the chosen files
};

enum class SupportMailCheck { Ready, NoAddress, NoBody };

// At most this many files go with one mail.
inline constexpr int kMaxSupportMailAttachments = 3;

// What must hold before anything is sent: an address (a single plain one, whatever line breaks
// were typed into it) and a body.
SupportMailCheck checkSupportMail(const SupportMailForm& form);
// "KVB(İ):" (request) or "KVB(Ş):" (complaint) followed directly by the institution name.
QString supportSenderName(MailKind kind, const QString& institution);
// The message: from the sender's name and address, to and replying to the support address.
net::MailMessage supportMailMessage(const SupportMailForm& form, const QString& institution,
                                    const QString& supportAddress);
// The mail server of the settings.
net::SmtpServer supportMailServer(const RegistryValues& values);

inline const QString kMailNoAddress = QStringLiteral("DİKKAT! Mail Adresinizi Giriniz...");
inline const QString kMailNoBody = QStringLiteral("DİKKAT! Açıklama Bilgilerinizi Giriniz...");
inline const QString kMailNoMoreFiles = QStringLiteral("DİKKAT! Daha fazla dosya ekleyemezsiniz..");
inline const QString kMailSendFailed = QStringLiteral("Gönderme İşleminde Hata Oluştu..");

} // namespace shell
