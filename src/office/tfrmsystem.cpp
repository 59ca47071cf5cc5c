/*
 * Edits where the working-year database lies and switches the program over to it. open() records
 * why the window is shown, and activate() then fills the fields from the stored settings over the
 * values in current_. Edits pass through comboChanged() and refreshFile(), which keep the type,
 * the server and the shown file path in step. save() tries the new values on a separate connection
 * and replaces the main connection and the stored settings only when that opened.
 */
#include "office/tfrmsystem.h"

#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "shell/messages.h"
#include "office/schema.h"
#include "office/settings_file.h"
#include "office/working_year.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include "platform/progress/progress_window.h"
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVBoxLayout>

namespace shell {

namespace {

// The order carries meaning: VT is the position in this list plus one, so "InterBase" is "1" and
// "MS Sql Server" is "3". Inserting a name before the end would change what stored VT values stand
// for.
const QStringList kTypes = {"InterBase", "Oracle", "MS Sql Server", "MySQL"};

} // namespace

TFRMSYSTEM::TFRMSYSTEM(QSettings& settings, TDM& dm, std::function<int()> loggedInUserNo, QWidget* parent)
    : ZForm(parent), settings_(settings), dm_(dm), loggedInUserNo_(std::move(loggedInUserNo))
{
    setObjectName("TFRMSYSTEM");
    setWindowTitle("SİSTEM TANIMLARI");
    auto* outer = new QVBoxLayout(this);
    auto* group = new QGroupBox("Veritabanı Tanımları", this);
    auto* form = new QFormLayout(group);
    ComboBox1 = new QComboBox(group);
    ComboBox1->addItems(kTypes);
    form->addRow("Veritabanı", ComboBox1);
    EdCSET = new QLineEdit(group);
    EdCSET->setMaxLength(1);
    form->addRow("K.Set", EdCSET);
    Edit1 = new QLineEdit(group);
    form->addRow("Ana Makina", Edit1);
    EdPort = new QLineEdit(group);
    // The pattern limits typing to digits but still lets 0 or 99999 through; save() checks the
    // real range.
    EdPort->setValidator(new QRegularExpressionValidator(QRegularExpression("\\d{0,5}"), EdPort));
    EdPort->setMaxLength(5);
    EdPort->setPlaceholderText("3050");
    form->addRow("Port", EdPort);
    EdSifre = new QLineEdit(group);
    EdSifre->setEchoMode(QLineEdit::Password);
    EdSifre->setPlaceholderText("Değiştirmek için yazınız");
    form->addRow("Sunucu Şifresi", EdSifre);
    auto* folderRow = new QHBoxLayout;
    Edit2 = new QLineEdit(group);
    SpeedButton2 = new QToolButton(group);
    SpeedButton2->setText("...");
    folderRow->addWidget(Edit2);
    folderRow->addWidget(SpeedButton2);
    form->addRow("Veritabanı Yolu", folderRow);
    MaskEdit1 = new QLineEdit(group);
    MaskEdit1->setValidator(new QRegularExpressionValidator(QRegularExpression("\\d{0,4}"), MaskEdit1));
    MaskEdit1->setMaxLength(4);
    form->addRow("Çalışma Yılı", MaskEdit1);
    STDOSYA = new QLabel(group);
    STFULL = new QLabel(group);
    form->addRow("Veritabanı Dosyası", STDOSYA);
    form->addRow("", STFULL);
    outer->addWidget(group);
    auto* buttons = new QHBoxLayout;
    auto* saveButton = new QPushButton("F5-Kayıt", this);
    auto* cancelButton = new QPushButton("F6-Vazgeç", this);
    buttons->addStretch();
    buttons->addWidget(saveButton);
    buttons->addWidget(cancelButton);
    outer->addLayout(buttons);

    bindCommand(Command::Save, saveButton, [this] { save(); });
    bindCommand(Command::Cancel, cancelButton, [this] { cancel(); });
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this](int i) { comboChanged(i); });
    connect(Edit1, &QLineEdit::textChanged, this, [this] {
        current_.SRV = Edit1->text();
        refreshFile();
    });
    connect(Edit2, &QLineEdit::textChanged, this, [this] { refreshFile(); });
    connect(MaskEdit1, &QLineEdit::textChanged, this, [this] { refreshFile(); });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { browse(); });

    chooseFile = [this](const QString& start) {
        return QFileDialog::getOpenFileName(this, "Veritabanı Dosyası", start, "Veritabanı Dosyası (*.GDB *.gdb)");
    };
}

void TFRMSYSTEM::showEvent(QShowEvent* event)
{
    ZForm::showEvent(event);
    activate();
}

// The opening must be set before exec(), because showing the window runs activate(), which reads
// it to decide whether the type may be changed.
bool TFRMSYSTEM::open(ConnectionOpening opening)
{
    setOpening(opening);
    exec();
    return accepted();
}

void TFRMSYSTEM::activate()
{
    // While filling_ is set, comboChanged() ignores the signal that setting the index may send. It
    // is then called once by hand, because no signal comes when the index stays the same.
    filling_ = true;
    const int index = current_.VT.toInt() - 1;
    // VT "3" selects index 2. Text that is no number converts to 0 and so gives -1, which falls
    // back to the first type.
    ComboBox1->setCurrentIndex(index >= 0 && index < kTypes.size() ? index : 0);
    EdCSET->setText(current_.ChSet);
    // Only the administrator may change the database type once the program runs.
    ComboBox1->setEnabled(loggedInUserNo_() == 1 || opening_ == ConnectionOpening::AfterFailedStart);
    filling_ = false;
    comboChanged(ComboBox1->currentIndex());

    current_.YIL = settings_.value("YIL", current_.YIL).toString();
    filling_ = true;
    MaskEdit1->setText(current_.YIL);
    Edit2->setText(settings_.value("YOL", current_.YOL).toString());
    Edit1->setText(settings_.value("SRV", current_.SRV).toString());
    // A missing, empty or unreadable port becomes 0 and leaves the field blank, so the placeholder
    // shows.
    const int port = settings_.value("PORT", current_.port).toInt();
    EdPort->setText(port > 0 ? QString::number(port) : QString());
    // The stored password is never shown back.
    EdSifre->clear();
    filling_ = false;
    refreshFile();
}

void TFRMSYSTEM::comboChanged(int index)
{
    if (filling_) return;
    // In a window opened by command, a user other than number 1 keeps the stored type, and the
    // fields that depend on it are left as they are.
    if (opening_ == ConnectionOpening::Command && loggedInUserNo_() != 1) return;
    current_.VT = QString::number(index + 1);
    const bool firebird = current_.VT == "1";
    Edit2->setVisible(firebird);
    SpeedButton2->setVisible(firebird);
    EdPort->setEnabled(firebird);
    EdSifre->setEnabled(firebird);
    refreshFile();
}

// Type "1" builds the file name from the year and the full path from folder and year; type "3"
// shows a fixed name, and other types leave both labels empty. save() tests the text of STFULL for
// existence, so each change of folder or year has to come through here.
void TFRMSYSTEM::refreshFile()
{
    STDOSYA->clear();
    STFULL->clear();
    if (current_.VT == "1") {
        STDOSYA->setText(workingYearFileName(MaskEdit1->text()));
        STFULL->setText(workingYearDatabasePath(Edit2->text(), MaskEdit1->text()));
    } else if (current_.VT == "3") {
        STDOSYA->setText("ZEMOZUV");
        STFULL->setText("ZEMOZUV");
    }
    current_.SRV = Edit1->text();
}

// Splits the chosen file into folder and year. "C:/DATA/ZEMO2024.GDB" has its last slash at 7,
// giving "C:/DATA"; in "ZEMO2024.GDB" the dot is at 8, so the four characters from 4 give "2024".
// With fewer than four characters before the dot the year stays as it was, and a cancelled dialog
// changes nothing.
void TFRMSYSTEM::browse()
{
    const QString file = chooseFile(Edit2->text());
    if (file.isEmpty()) return;
    const int slash = std::max(file.lastIndexOf('/'), file.lastIndexOf('\\'));
    Edit2->setText(slash >= 0 ? file.left(slash) : QString());
    // The year is the four characters before the first "." of the file's name.
    const QString name = slash >= 0 ? file.mid(slash + 1) : file;
    const int dot = name.indexOf('.');
    if (dot >= 4) MaskEdit1->setText(name.mid(dot - 4, 4));
    refreshFile();
}

void TFRMSYSTEM::save()
{
    // Folder and file are looked for only when no server is named; with a server the path need not
    // exist on this machine.
    if (current_.VT == "1" && Edit1->text().trimmed().isEmpty()) {
        if (!QDir(Edit2->text()).exists()) {
            showWarning("DİKKAT! Veritabanı Yolu Bulunamadı..!");
            return;
        }
        if (!QFileInfo::exists(STFULL->text())) {
            showWarning("DİKKAT! Veritabanı Dosyası Bulunamadı..!");
            return;
        }
    }
    current_.ChSet = EdCSET->text().left(1);

    const QString portText = EdPort->text().trimmed();
    const int port = portText.toInt();
    // An empty field is allowed and becomes 0, stored later as an empty PORT. Text that does not
    // convert also gives 0, but is refused here because the field is not empty.
    if (!portText.isEmpty() && (port < 1 || port > 65535)) {
        showWarning("DİKKAT! Port Numarası 1 ile 65535 Arasında Olmalıdır..!");
        return;
    }

    // The values are gathered in a copy, which replaces current_ only after the database has
    // opened.
    MainDatabaseSettings candidate = current_;
    candidate.YOL = Edit2->text();
    candidate.SRV = Edit1->text().trimmed();
    candidate.port = portText.isEmpty() ? 0 : port;
    candidate.YIL = MaskEdit1->text();
    const QString typedPassword = EdSifre->text();
    // An empty password field means no change: the candidate keeps the password it took over from
    // current_.
    if (!typedPassword.isEmpty()) candidate.firebirdPassword = typedPassword;
    // The new place is opened and checked on a connection of its own; the year that is open
    // stays open and in use until the new one is known to be a working-year database. A local
    // file was looked for above; a year missing on the server is created once the user agrees.
    const bool onServer = !candidate.SRV.isEmpty();
    // A year made on the server takes some seconds: shown as it goes, "Vazgeç" stops it and
    // leaves nothing under the year's name.
    progress::ProgressWindow making(kYearCreationText, this);
    YearDatabase opened = openYearDatabase(
        candidate,
        [onServer](YearQuestion question, const QString& database) {
            if (question == YearQuestion::CreateMissing && !onServer) return false;
            return askYesNo(yearQuestionText(question, database));
        },
        {}, making.report());
    // Leaving here keeps the main connection and the stored settings untouched, and the window
    // stays open for another try.
    if (!opened.connection) {
        showWarning("Veritabanı Tanımlarında Hata Var\n" + opened.message);
        return;
    }
    // From here on the switch is made: the opened connection is handed over first, then the
    // settings that lead to it are written.
    dm_.adoptMainConnection(std::move(opened.connection));
    settings_.setValue("YIL", candidate.YIL);
    settings_.setValue("SRV", candidate.SRV);
    settings_.setValue("PORT", candidate.port > 0 ? QString::number(candidate.port) : QString());
    settings_.setValue("YOL", candidate.YOL);
    settings_.setValue("VT", candidate.VT);
    settings_.setValue("ChSet", candidate.ChSet);
    // Kept as the settings file keeps it, in the file only its owner may read.
    if (!typedPassword.isEmpty()) settings_.setValue("FirebirdPassword", typedPassword);
    // Written out first, so that the file exists with its new content when its access is
    // restricted.
    settings_.sync();
    keepSettingsFilePrivate(settings_.fileName());
    EdSifre->clear();
    current_ = candidate;
    // Sent after the connection, the settings and current_ have all changed, so receivers do not
    // meet a half-finished switch.
    emit yearChanged(candidate.YIL);
    closeFromButton(true);
}

void TFRMSYSTEM::cancel()
{
    closeFromButton(false);
}

} // namespace shell
