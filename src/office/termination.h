#pragma once

#include <QObject>
#include <functional>

class QSocketNotifier;

namespace shell {

// SIGTERM and SIGINT end the program cleanly. The signal handler only writes the signal's number
// into a pipe; the event loop reads it and calls `onSignal`, where the program rolls back its
// open unit, closes the database and quits. The database client installs handlers of its own
// when it first attaches, so install() is called again after every attach.
class TerminationSignals : public QObject {
public:
    static TerminationSignals& instance();

    // (Re)installs the handlers of SIGTERM and SIGINT. Cheap; safe to call any number of times.
    void install();

    // What the program does when told to end; runs in the event loop, never in the handler.
    std::function<void(int signal)> onSignal;

private:
    TerminationSignals();
    void readSignal();

    int fds_[2] = {-1, -1};
    QSocketNotifier* notifier_ = nullptr;
};

} // namespace shell
