#include "office/single_instance.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace shell {

SingleInstance::SingleInstance(const QString& lockPath) : lock_(std::make_unique<QLockFile>(lockPath))
{
    QDir().mkpath(QFileInfo(lockPath).absolutePath());
    lock_->setStaleLockTime(0);   // a lock left by a crashed copy is found stale by its process id
    held_ = lock_->tryLock(0);
}

QString SingleInstance::defaultLockPath()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty()) folder = QDir::tempPath();
    return folder + "/ZERPA.EXE.lock";
}

QString SingleInstance::warningText()
{
    return "Dikkat! ZERPA Proragramı zaten çalışıyor....\nBirden Fazla Çalıştıramazsınız.";
}

} // namespace shell
