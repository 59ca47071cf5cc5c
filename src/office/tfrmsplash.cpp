#include "office/tfrmsplash.h"

#include "shell/zform.h"

#include <QLabel>
#include <QRegion>
#include <QVBoxLayout>

namespace shell {

TFRMSPLASH::TFRMSPLASH(const QString& version, QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName("TFRMSPLASH");
    setFixedSize(506, 294);
    setStyleSheet("background-color: #1f4e79; color: white;");
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel("Zerpa Tahakkuk Modülü", this);
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet("font-size: 22pt; font-weight: bold;");
    Label2 = new QLabel("Ver:" + version, this);
    Label2->setAlignment(Qt::AlignCenter);
    layout->addStretch();
    layout->addWidget(title);
    layout->addWidget(Label2);
    layout->addStretch();
}

void TFRMSPLASH::showEvent(QShowEvent* event)
{
    // An ellipse over the client area: the corners outside it are cut away.
    setMask(QRegion(rect(), QRegion::Ellipse));
    // In the middle of the screen, like every window of the program.
    placeWindow(this, nullptr);
    QWidget::showEvent(event);
}

} // namespace shell
