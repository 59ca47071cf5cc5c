/*
 * Builds the main window: a centred title and a status bar whose two labels start empty. Both are
 * filled by showDatabase, and each call to it replaces the earlier texts.
 */
#include "shell/tfrmmenu.h"

#include <QLabel>
#include <QStatusBar>

namespace shell {

TFRMMENU::TFRMMENU(QWidget* parent) : QMainWindow(parent)
{
    setWindowTitle(caption());
    setObjectName("TFRMMENU");
    auto* center = new QLabel(this);
    center->setAlignment(Qt::AlignCenter);
    center->setText("<h2>Zerpa Tahakkuk ve Tahsilat Programı</h2>");
    setCentralWidget(center);
    LBLYIL = new QLabel(this);
    databaseLabel_ = new QLabel(this);
    statusBar()->addWidget(LBLYIL);
    // Stretch 1 hands this label the width the year label leaves over.
    statusBar()->addWidget(databaseLabel_, 1);
    resize(1024, 700);
}

QString TFRMMENU::caption()
{
    return QStringLiteral("Zemo Yazılım - Zerpa Tahakkuk ve Tahsilat Programı");
}

void TFRMMENU::showDatabase(const QString& year, const QString& database, bool connected)
{
    LBLYIL->setText(year);
    databaseLabel_->setText(connected ? database : "Veritabanı bağlantısı yok: " + database);
}

} // namespace shell
