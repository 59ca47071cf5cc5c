/*
 * Builds a small window from a rich-text title label, a web link and an exit button. The exit
 * command and a mouse press that reaches the window both end in closeFromButton(false).
 */
#include "office/tfrmabout.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace shell {

TFRMABOUT::TFRMABOUT(QWidget* parent) : ZForm(parent)
{
    setObjectName("TFRMABOUT");
    setWindowTitle("ZEMO Yazılım");
    auto* layout = new QVBoxLayout(this);
    auto* picture = new QLabel("<h1>ZEMO Yazılım</h1><p>Zerpa Tahakkuk ve Tahsilat Programı</p>", this);
    picture->setAlignment(Qt::AlignCenter);
    picture->setMinimumSize(420, 220);
    // Without this the label would be the first to receive the click; now the press goes to the
    // window's mousePressEvent.
    picture->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(picture);
    auto* address = new QLabel("<a href=\"https://www.zemo.com.tr\">www.zemo.com.tr</a>", this);
    address->setOpenExternalLinks(true);
    address->setAlignment(Qt::AlignCenter);
    layout->addWidget(address);
    auto* exit = new QPushButton(QStringLiteral("ESC-Çıkış"), this);
    exit->setAutoDefault(false);
    layout->addWidget(exit, 0, Qt::AlignRight);
    bindCommand(Command::Exit, exit, [this] { closeFromButton(false); });
}

void TFRMABOUT::mousePressEvent(QMouseEvent*)
{
    closeFromButton(false);
}

} // namespace shell
