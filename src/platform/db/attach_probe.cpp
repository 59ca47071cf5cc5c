/*
 * Tries one attach through the Firebird C API and turns a refusal into a reason the caller can
 * branch on. The login goes into a parameter buffer; after a failed attach the same status vector
 * is read twice, once for the reason and once for the engine's text. Nothing is kept between
 * calls.
 */
#include "platform/db/attach_probe.h"

#include <QString>
#include <QStringList>

#include <cerrno>
#include <ibase.h>

namespace db {

namespace {

QString statusText(const ISC_STATUS* status)
{
    QStringList lines;
    // fb_interpret moves this copy past each message it writes and returns 0 at the end.
    const ISC_STATUS* vector = status;
    char buffer[1024];
    while (fb_interpret(buffer, sizeof buffer, &vector) > 0) lines << QString::fromLocal8Bit(buffer);
    return lines.join("\n");
}

// Walks the status vector: each entry is a kind and its value; strings take one slot (two for
// a counted string).
AttachFailure classify(const ISC_STATUS* status)
{
    bool ioError = false;
    bool noSuchFile = false;
    // The bound stops one slot short of the array's end, so that status[i + 1] stays inside it.
    for (int i = 0; i < ISC_STATUS_LENGTH - 1 && status[i] != isc_arg_end;) {
        const ISC_STATUS kind = status[i];
        const ISC_STATUS value = status[i + 1];
        if (kind == isc_arg_gds) {
            if (value == isc_login) return AttachFailure::LoginRefused;
            if (value == isc_network_error || value == isc_net_connect_err || value == isc_unavailable)
                return AttachFailure::ServerUnreachable;
            if (value == isc_io_error) ioError = true;
        }
        // ENOENT on a Unix server; ERROR_FILE_NOT_FOUND or ERROR_PATH_NOT_FOUND on a Windows one.
        if (kind == isc_arg_unix && value == ENOENT) noSuchFile = true;
        if (kind == isc_arg_win32 && (value == 2 || value == 3)) noSuchFile = true;
        // Over the network the server sends the system's error as its text only.
        if (kind == isc_arg_interpreted && value) {
            const QString text = QString::fromLocal8Bit(reinterpret_cast<const char*>(value));
            for (const char* missing : {"No such file or directory", "cannot find the file", "cannot find the path"})
                if (text.contains(QLatin1String(missing), Qt::CaseInsensitive)) noSuchFile = true;
        }
        i += kind == isc_arg_cstring ? 3 : 2;
    }
    // Both signs are needed: isc_io_error with ENOENT gives Missing, but with EACCES it gives
    // Other, so an unreadable file is not taken for an absent one.
    return ioError && noSuchFile ? AttachFailure::Missing : AttachFailure::Other;
}

} // namespace

AttachProbe probeFirebirdAttach(const ConnectionParams& params)
{
    QByteArray dpb;
    dpb.append(char(isc_dpb_version1));
    const auto add = [&dpb](char tag, const QByteArray& value) {
        dpb.append(tag);
        // An item's length is a single byte, so a value of 300 UTF-8 bytes goes out as length 255
        // and its first 255 bytes.
        dpb.append(char(qMin<qsizetype>(value.size(), 255)));
        dpb.append(value.left(255));
    };
    add(char(isc_dpb_user_name), params.user.toUtf8());
    if (!params.password.isEmpty()) add(char(isc_dpb_password), params.password.toUtf8());
    const QByteArray target = params.firebirdTarget().toUtf8();
    ISC_STATUS_ARRAY status{};
    isc_db_handle handle = 0;
    if (isc_attach_database(status, 0, target.constData(), &handle, short(dpb.size()), dpb.constData()) == 0) {
        // Detaching writes to a vector of its own; its failure does not change the answer, since
        // the attach succeeded.
        ISC_STATUS_ARRAY ignored{};
        isc_detach_database(ignored, &handle);
        return {};
    }
    return {classify(status), statusText(status)};
}

} // namespace db
