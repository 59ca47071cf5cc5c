/*
 * Decides what the logged-in user may do. RIGHTSAKTAR loads the user's rows, HAKBUL looks a code
 * up in them, and isAllowed compares one letter of the answer with "E"; applyRights puts that
 * answer on a screen's controls. The overloads that take the whole settings, or none, narrow them
 * to a RightsInForce and end in the same check. The table in rightCodes stands apart from this
 * path: it supplies names and starting letters, and isAllowed does not read it.
 */
#include "shell/rights.h"
#include "shell/right_codes.h"
#include "shell/rights_in_force.h"

#include "platform/db/connection.h"
#include "shell/background_read_window.h"
#include "shell/global_settings.h"
#include "shell/zform.h"

#include <QAbstractButton>
#include <QWidget>

namespace shell {

// Returns a reference into this set, so the result must not be kept beyond it; isAllowed compares
// it within the expression that creates the set.
const QString& RightLetterSet::letter(Right right) const
{
    switch (right) {
    case Right::View: return G;
    case Right::Add: return K;
    case Right::Change: return D;
    case Right::Delete: return S;
    }
    return G;
}

void HeldRights::RIGHTSAKTAR(db::Connection& connection, int userNo)
{
    // Read everything first: a failing read must not leave the previous user's rights in place
    // nor half of the new ones, so the held rows are cleared before and swapped in at the end.
    rows_.clear();
    QList<HeldRight> rows;
    auto q = connection.prepare(
        "SELECT KOD, G, K, D, S FROM RIGHTS WHERE HNO=:HN AND KOD BETWEEN 100 AND 200 ORDER BY KOD");
    q.bind("HN", userNo).exec();
    while (q.next()) {
        // The code goes through an integer to text, which gives the plain digits HAKBUL needs for
        // its exact comparison: a stored 101 becomes "101" with no padding.
        rows.append({QString::number(q.value(0).toInt()), q.value(1).toString(), q.value(2).toString(),
                     q.value(3).toString(), q.value(4).toString()});
    }
    // Reached only when the reading has ended without an exception; after a failure the list stays
    // empty and, with logins on, isAllowed refuses every code.
    rows_ = std::move(rows);
}

void HeldRights::HAKBUL(const QString& KOD, QString& G, QString& K, QString& D, QString& S) const
{
    // The outputs are emptied first, so a code without a row cannot leave letters from the
    // caller's earlier lookup.
    G.clear();
    K.clear();
    D.clear();
    S.clear();
    for (const HeldRight& row : rows_) {
        if (row.KOD == KOD) {
            G = row.G;
            K = row.K;
            D = row.D;
            S = row.S;
            return;
        }
    }
}

void HeldRights::HAKBUL(const QString& KOD, RightLetterSet& letters) const
{
    HAKBUL(KOD, letters.G, letters.K, letters.D, letters.S);
}

RightLetterSet HeldRights::HAKBUL(const QString& KOD) const
{
    RightLetterSet letters;
    HAKBUL(KOD, letters);
    return letters;
}

bool isAllowed(const GlobalSettings& settings, const QString& code, Right right)
{
    return isAllowed(rightsInForce(settings), code, right);
}

RightsInForce rightsInForce(const GlobalSettings& settings)
{
    // The held rights are passed by pointer, so the settings must outlive the result. Rights
    // loaded later are seen through it, but the login switch is a copy taken now.
    return {settings.loginsOn(), &settings.rights};
}

bool isAllowed(const RightsInForce& rights, const QString& code, Right right)
{
    if (!rights.loginsOn) return true;
    // A missing holder refuses just as a missing row does. For a row 101 with E, H, E, H,
    // Right::Add picks K, which is "H", and the answer is false.
    return rights.held && rights.held->HAKBUL(code).letter(right) == QLatin1String("E");
}

bool isAllowed(const QString& code, Right right)
{
    return isAllowed(globalSettings(), code, right);
}

void applyRights(const GlobalSettings& settings, const QString& code,
                 std::initializer_list<std::pair<QWidget*, Right>> controls)
{
    applyRights(rightsInForce(settings), code, controls);
}

void applyRights(const RightsInForce& rights, const QString& code,
                 std::initializer_list<std::pair<QWidget*, Right>> controls)
{
    if (!rights.loginsOn) return;
    for (const auto& [control, right] : controls) {
        // A null control is skipped, so a screen may name a control it did not create.
        if (!control) continue;
        const bool allowed = isAllowed(rights, code, right);
        // Only a button gets the reason for being closed; another kind of widget is just enabled
        // or disabled.
        auto* button = qobject_cast<QAbstractButton*>(control);
        // A button closed by the rights says so when the user reaches for it.
        if (button && !allowed)
            explainDisabled(button, kNoRightMessage);
        // The right does not open what a stopped reading closed: there is nothing read for it
        // to work on until a reading completes (settleCommandsNeedingTheRead opens it then).
        else if (button && allowed && disabledReason(button) == kReadStoppedReason)
            continue;
        else
            control->setEnabled(allowed);
    }
}

void applyRights(const QString& code, std::initializer_list<std::pair<QWidget*, Right>> controls)
{
    applyRights(globalSettings(), code, controls);
}

namespace {

// The letters stand in the order G, K, D, S, so kViewAndChange refuses adding and deleting.
const RightLetterSet kEverything{"E", "E", "E", "E"};
const RightLetterSet kViewAndChange{"E", "H", "E", "H"};
const RightLetterSet kNothing{"H", "H", "H", "H"};

} // namespace

const QList<RightCodeInfo>& rightCodes()
{
    using namespace right_code;
    // Named once: a code with its name and the letters of the administrator and of the others.
    const auto usual = [](const QString& code, const char* name) {
        return RightCodeInfo{code.toInt(), QString::fromUtf8(name), kEverything, kViewAndChange};
    };
    // Built once, on the first call, and shared from then on, so references into it stay valid. It
    // copies the letter sets above, so the first call must come after static initialisation.
    static const QList<RightCodeInfo> codes = {
        usual(kTaxpayers, "Mükellef Kayıt İşlemleri"),
        usual(kPersons, "Sicil Kayıtları"),
        usual(kProperties, "Zerpa Kayıt İşlemleri"),
        usual(kSales, "Zerpa Satış İşlemleri"),
        usual(kRegistryNoChange, "Sicil No Değiştirme"),
        usual(kTaxpayerNoChange, "Mükellef No Değiştirme"),
        usual(kDeclarationAccrualCheck, "Beyan Tahakkuk Kontrolü"),
        usual(kBulkAccrualUpdate, "Toplu Tahakkuk Güncelle"),
        usual(kAccrualVouchers, "Tahakkuk Fişleri"),
        usual(kDeclarations, "Beyanname İşlemleri"),
        usual(kDeclarationRun, "Beyan Hesaplama İşlemleri"),
        usual(kPropertyCopy, "Zerpa Kopyalama"),
        usual(kTaxpayerTransfer, "Mükellef Aktarma"),
        usual(kArchive, "Arşiv Bilgileri"),
        usual(kPenaltyNotices, "Ceza Tebligat Dökümleri"),
        usual(kNotices, "İhbarname Dökümleri"),
        usual(kRestructuring, "Yapılandırma İşlemleri"),
        usual(kInstalments, "Taksitlendirme"),
        usual(kCollections, "Tahsilat İşlemi"),
        usual(kDeskCollections, "Vezne Tahsilat İşlemleri"),
        usual(kLateChargeEdit, "Gecikme Bedeli Düzenleme"),
        usual(kAccrualTransfer, "Tahakkuk Muhasebeye Aktarma"),
        usual(kCollectionTransfer, "Tahsilat Muhasebeye Aktarma"),
        usual(kReductions, "Artan / Azalan İşlemleri"),
        usual(kReports, "Liste ve Raporlar"),
        usual(kGeneralSettings, "Genel Tanımlar"),
        usual(kAccounts, "Hesap Tanımları"),
        usual(kNeighbourhoods, "Mahalle Tanımları"),
        usual(kConstructionCosts, "İnşaat Maliyet Bedelleri"),
        usual(kDepreciation, "Aşınma Payı İndirimleri"),
        usual(kTypeTables, "Tür Tanımları"),
        usual(kInterestRates, "Gecikme Faizi Tanımları"),
        // Whoever holds it can retype every other user's password.
        RightCodeInfo{kUsers.toInt(), QStringLiteral("Kullanıcı Tanımları"), kEverything, kNothing},
        usual(kOwnPassword, "Şifre Değiştirme"),
        usual(kAuditLog, "İşlem İzleyici"),
        usual(kCashierDesks, "Vezne Tanımları"),
        usual(kStationeryLayouts, "Makbuz/İhbar Tanımları"),
    };
    return codes;
}

QString rightCodeName(int code)
{
    for (const RightCodeInfo& info : rightCodes())
        if (info.code == code) return info.name;
    return {};
}

RightLetterSet startingLetters(int code, bool administrator)
{
    for (const RightCodeInfo& info : rightCodes())
        if (info.code == code) return administrator ? info.administrator : info.others;
    // For example, 148 is in the table and gives an ordinary user four "H", while 124 is not and
    // falls through to here, giving E, H, E, H.
    return administrator ? kEverything : kViewAndChange;
}

} // namespace shell
