#pragma once

#include <QLockFile>
#include <QString>
#include <memory>

namespace shell {

// Tells whether another copy of the program runs for this user: a lock file in the user's
// runtime folder stands for the named system object. A second copy is only warned.
class SingleInstance {
public:
    explicit SingleInstance(const QString& lockPath);
    bool anotherCopyRuns() const { return !held_; }
    static QString defaultLockPath();
    static QString warningText();

private:
    std::unique_ptr<QLockFile> lock_;
    bool held_ = false;
};

} // namespace shell
