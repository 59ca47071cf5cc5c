/*
 * Turns SIGTERM and SIGINT into a callback on the event loop through a non-blocking socket pair:
 * the handler writes to one end and a notifier watches the other. The write end sits in a
 * file-level variable because a signal handler receives no object.
 */
#include "office/termination.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace shell {

namespace {

int writeEnd = -1;

void handleSignal(int signal)
{
    // Only async-signal-safe work here: one byte into the pipe.
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(signal);
    if (writeEnd >= 0) {
        [[maybe_unused]] const ssize_t n = ::write(writeEnd, &byte, 1);
    }
    errno = saved;
}

} // namespace

TerminationSignals& TerminationSignals::instance()
{
    // Never deleted, so the descriptors stay open for the handler until the process ends.
    static TerminationSignals* single = new TerminationSignals;
    return *single;
}

TerminationSignals::TerminationSignals()
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds_) != 0) return;
    ::fcntl(fds_[0], F_SETFL, ::fcntl(fds_[0], F_GETFL) | O_NONBLOCK);
    ::fcntl(fds_[1], F_SETFL, ::fcntl(fds_[1], F_GETFL) | O_NONBLOCK);
    writeEnd = fds_[0];
    notifier_ = new QSocketNotifier(fds_[1], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] { readSignal(); });
}

void TerminationSignals::install()
{
    if (writeEnd < 0) return;
    struct sigaction action {};
    action.sa_handler = handleSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
}

void TerminationSignals::readSignal()
{
    // Drains the socket, so signals waiting together give one call with the last number: 15 then 2
    // calls onSignal(2).
    unsigned char byte = 0;
    int signal = 0;
    while (::read(fds_[1], &byte, 1) == 1) signal = byte;
    if (signal != 0 && onSignal) onSignal(signal);
}

} // namespace shell
