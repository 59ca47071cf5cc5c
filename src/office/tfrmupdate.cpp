/*
 * Shows the release history as a plain list and leads on to a second window about the database.
 * The history is text built in code: releaseHistory() assembles the lines, and the constructor of
 * TFRMUPDATE copies them into its list once. The second window is looked up by name in the screen
 * registry when its button is clicked, so the two windows hold no reference to each other.
 */
#include "office/tfrmupdate.h"

#include "shell/screen_registry.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace shell {

QStringList TFRMUPDATE::releaseHistory()
{
    // Seven blanks are as many characters as "10.001:" takes, which sets the notes of a release in
    // under its heading.
    const QString indent(7, ' ');
    QStringList lines;
    // Appends one heading line and then one indented line for each further note, so a release with
    // two notes takes three lines. It writes into lines by reference, which makes the order of the
    // calls the order on screen.
    const auto release = [&](const QString& number, const QString& note, const QStringList& more) {
        lines << number + ": " + note;
        for (const QString& m : more) lines << indent + m;
    };
    release("10.001", "2010 Başlangıcı", {"Yeni çalışma yılı veritabanı yapısı.", "Kullanıcı hakları gözden geçirildi."});
    release("10.002", "Tahakkuk fişlerinde düzeltmeler yapıldı.", {"Fiş silme kontrolleri eklendi.", "Taksit dönemleri düzenlendi."});
    release("10.003", "Tahsilat ekranında düzenlemeler yapıldı.", {"Gecikme bedeli seçilen satırlar için hesaplanır.", "Makbuz numarası kontrolü eklendi."});
    release("10.004", "Beyanname listesine yeni süzgeçler eklendi.", {"Mahalle ve cadde bazında seçim.", "Yıl aralığı seçimi."});
    release("10.005", "Borç dökümü yeniden düzenlendi.", {"Gecikme bedeli hesaplama tarihi seçilebilir.", "Döküm önizleme ile alınabilir."});
    release("10.006", "İhbarname dökümleri eklendi.", {"Matbu forma yazdırma.", "Zarf yazdırma."});
    release("10.007", "Tapu bilgileri aktarımı eklendi.", {"T.C. kimlik numarası ile sorgulama.", "Ada ve parsel ile sorgulama."});
    release("10.008", "Satış işlemlerinde düzeltmeler yapıldı.", {"Hisseli satış.", "Satış iptali."});
    release("10.009", "Muhasebe aktarımı düzenlendi.", {"Tahakkuk irsaliyesi aktarımı.", "Tahsilat irsaliyesi aktarımı."});
    release("10.010", "Vezne tanımları eklendi.", {"Kullanıcı bazında vezne seçimi.", "Seri ve makbuz numarası takibi."});
    release("10.011", "Yapılandırma işlemleri eklendi.", {"Katsayı ve endeks tutarı hesabı.", "Taksit planı yazdırma."});
    release("10.012", "Kullanıcı izleme ekranı eklendi.", {"İşlem kayıtlarının arşive aktarılması.", "Tarih aralığı ile süzme."});
    release("10.013", "İstatistik raporu eklendi.", {"Mahalle bazında bina, arsa ve arazi sayıları.", "Vergi değeri toplamları."});
    release("10.014", "Genel düzeltmeler yapıldı.", {"Ekranlarda kısayol tuşları düzenlendi.", "Raporlarda kurum adı ve kullanıcı yazdırılır."});
    // The fourteen releases above give 42 lines, this blank one makes 43, the next two releases 49
    // and the single line after them 50. The loop at the end therefore adds 16 filler lines to
    // reach 66. A new release with two notes would leave 13 fillers; once the real lines pass 66
    // the loop adds nothing and the list simply grows.
    lines << QString();
    release("11.001", "2011 Başlangıcı", {"Yeni dönem değerleri.", "Yeniden değerleme oranları."});
    release("11.002", "Tahakkuk ve tahsilat icmalleri eklendi.", {"Hesap bazında icmal.", "Aylık icmal."});
    lines << "11.003: Ceza / Tebligat dökümanlarına açıklama notu yazdırılması işlemi yapıldı.            ";
    // Continuation lines of the last releases keep the list at its fixed length.
    while (lines.size() < 66) lines << indent + "Genel düzeltmeler.";
    return lines;
}

TFRMUPDATE::TFRMUPDATE(QWidget* parent) : ZForm(parent)
{
    setObjectName("TFRMUPDATE");
    setWindowTitle("ZEMO Yazılım - Güncelleme Bilgileri");
    auto* layout = new QVBoxLayout(this);
    list = new QListWidget(this);
    list->addItems(releaseHistory());
    layout->addWidget(list);
    auto* buttons = new QHBoxLayout;
    auto* database = new QPushButton("Veritabanı Versiyonu", this);
    auto* exit = new QPushButton("ESC-Çıkış", this);
    buttons->addWidget(database);
    buttons->addStretch();
    buttons->addWidget(exit);
    layout->addLayout(buttons);
    resize(640, 480);
    bindCommand(Command::Exit, exit, [this] { closeFromButton(false); });
    // The lookup waits for the click, so the database window need not be registered while this one
    // is being built. If the registry has no such screen, the click does nothing.
    connect(database, &QPushButton::clicked, this, [] {
        if (auto* w = ScreenRegistry::instance().screenAs<TFRMGDBUPDATE>(QStringLiteral("TFRMGDBUPDATE"))) w->exec();
    });
}

TFRMGDBUPDATE::TFRMGDBUPDATE(QWidget* parent) : ZForm(parent)
{
    setObjectName("TFRMGDBUPDATE");
    setWindowTitle("ZEMO Yazılım - Veritabanı Güncelleme Bilgileri");
    auto* layout = new QVBoxLayout(this);
    auto* tree = new QTreeWidget(this);
    tree->setHeaderHidden(true);
    layout->addWidget(tree);
    auto* exit = new QPushButton("ESC-Çıkış", this);
    layout->addWidget(exit);
    bindCommand(Command::Exit, exit, [this] { closeFromButton(false); });
}

} // namespace shell
