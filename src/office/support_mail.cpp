#include "office/support_mail.h"

#include "shell/global_settings.h"

namespace shell {

SupportMailCheck checkSupportMail(const SupportMailForm& form)
{
    const QString address = net::singleLine(form.address).trimmed();
    // An address that is no single plain one (blanks, a second header pasted in) is asked for
    // again like a missing one: it must never reach a header or the server.
    if (address.isEmpty() || !net::isPlainAddress(address)) return SupportMailCheck::NoAddress;
    if (form.body.trimmed().isEmpty()) return SupportMailCheck::NoBody;
    return SupportMailCheck::Ready;
}

QString supportSenderName(MailKind kind, const QString& institution)
{
    return (kind == MailKind::Request ? QStringLiteral("KVB(İ):") : QStringLiteral("KVB(Ş):")) + institution;
}

net::MailMessage supportMailMessage(const SupportMailForm& form, const QString& institution,
                                    const QString& supportAddress)
{
    net::MailMessage m;
    m.fromName = supportSenderName(form.kind, institution);
    m.fromAddress = net::singleLine(form.address).trimmed();
    m.to = supportAddress.trimmed();
    m.replyTo = m.to;
    m.subject = form.subject;
    m.body = form.body;
    m.attachments = form.attachments;
    return m;
}

net::SmtpServer supportMailServer(const RegistryValues& values)
{
    net::SmtpServer s;
    s.host = values.MailServer;
    s.port = values.MailPort;
    s.user = values.MailUser;
    s.password = values.MailPassword;
    return s;
}

} // namespace shell
