#include "shell/rights.h"
#include "shell/right_codes.h"

#include "platform/db/connection.h"
#include "shell/global_settings.h"
#include "shell/menu_table.h"

#include <QWidget>

namespace shell {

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
        rows.append({QString::number(q.value(0).toInt()), q.value(1).toString(), q.value(2).toString(),
                     q.value(3).toString(), q.value(4).toString()});
    }
    rows_ = std::move(rows);
}

void HeldRights::HAKBUL(const QString& KOD, QString& G, QString& K, QString& D, QString& S) const
{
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
    if (!settings.loginsOn()) return true;
    return settings.rights.HAKBUL(code).letter(right) == QLatin1String("E");
}

bool isAllowed(const QString& code, Right right)
{
    return isAllowed(globalSettings(), code, right);
}

void applyRights(const GlobalSettings& settings, const QString& code,
                 std::initializer_list<std::pair<QWidget*, Right>> controls)
{
    if (!settings.loginsOn()) return;
    for (const auto& [control, right] : controls)
        if (control) control->setEnabled(isAllowed(settings, code, right));
}

void applyRights(const QString& code, std::initializer_list<std::pair<QWidget*, Right>> controls)
{
    applyRights(globalSettings(), code, controls);
}

const QList<RightCodeInfo>& rightCodes()
{
    static const QList<RightCodeInfo> codes = {
        {right_code::kTaxpayers.toInt(), QStringLiteral("Mükellef Kayıt İşlemleri")},
        {right_code::kPersons.toInt(), QStringLiteral("Sicil Kayıtları")},
        {right_code::kProperties.toInt(), QStringLiteral("Zerpa Kayıt İşlemleri")},
        {right_code::kSales.toInt(), QStringLiteral("Zerpa Satış İşlemleri")},
        {right_code::kRegistryNoChange.toInt(), QStringLiteral("Sicil No Değiştirme")},
        {right_code::kTaxpayerNoChange.toInt(), QStringLiteral("Mükellef No Değiştirme")},
        {right_code::kDeclarationAccrualCheck.toInt(), QStringLiteral("Beyan Tahakkuk Kontrolü")},
        {right_code::kBulkAccrualUpdate.toInt(), QStringLiteral("Toplu Tahakkuk Güncelle")},
        {right_code::kAccrualVouchers.toInt(), QStringLiteral("Tahakkuk Fişleri")},
        {right_code::kDeclarations.toInt(), QStringLiteral("Beyanname İşlemleri")},
        {right_code::kDeclarationRun.toInt(), QStringLiteral("Beyan Hesaplama İşlemleri")},
        {right_code::kPropertyCopy.toInt(), QStringLiteral("Zerpa Kopyalama")},
        {right_code::kTaxpayerTransfer.toInt(), QStringLiteral("Mükellef Aktarma")},
        {right_code::kArchive.toInt(), QStringLiteral("Arşiv Bilgileri")},
        {right_code::kPenaltyNotices.toInt(), QStringLiteral("Ceza Tebligat Dökümleri")},
        {right_code::kNotices.toInt(), QStringLiteral("İhbarname Dökümleri")},
        {right_code::kRestructuring.toInt(), QStringLiteral("Yapılandırma İşlemleri")},
        {right_code::kInstalments.toInt(), QStringLiteral("Taksitlendirme")},
        {right_code::kCollections.toInt(), QStringLiteral("Tahsilat İşlemi")},
        {right_code::kDeskCollections.toInt(), QStringLiteral("Vezne Tahsilat İşlemleri")},
        {right_code::kLateChargeEdit.toInt(), QStringLiteral("Gecikme Bedeli Düzenleme")},
        {right_code::kAccrualTransfer.toInt(), QStringLiteral("Tahakkuk Muhasebeye Aktarma")},
        {right_code::kCollectionTransfer.toInt(), QStringLiteral("Tahsilat Muhasebeye Aktarma")},
        {right_code::kReductions.toInt(), QStringLiteral("Artan / Azalan İşlemleri")},
        {right_code::kReports.toInt(), QStringLiteral("Liste ve Raporlar")},
        {right_code::kGeneralSettings.toInt(), QStringLiteral("Genel Tanımlar")},
        {right_code::kAccounts.toInt(), QStringLiteral("Hesap Tanımları")},
        {right_code::kNeighbourhoods.toInt(), QStringLiteral("Mahalle Tanımları")},
        {right_code::kConstructionCosts.toInt(), QStringLiteral("İnşaat Maliyet Bedelleri")},
        {right_code::kDepreciation.toInt(), QStringLiteral("Aşınma Payı İndirimleri")},
        {right_code::kTypeTables.toInt(), QStringLiteral("Tür Tanımları")},
        {right_code::kInterestRates.toInt(), QStringLiteral("Gecikme Faizi Tanımları")},
        {right_code::kUsers.toInt(), QStringLiteral("Kullanıcı Tanımları")},
        {right_code::kOwnPassword.toInt(), QStringLiteral("Şifre Değiştirme")},
        {right_code::kAuditLog.toInt(), QStringLiteral("İşlem İzleyici")},
        {right_code::kCashierDesks.toInt(), QStringLiteral("Vezne Tanımları")},
        {right_code::kStationeryLayouts.toInt(), QStringLiteral("Makbuz/İhbar Tanımları")},
    };
    return codes;
}

QString rightCodeName(int code)
{
    for (const RightCodeInfo& info : rightCodes())
        if (info.code == code) return info.name;
    return {};
}

namespace {

bool hiddenByRight(const MenuItem& item, const HeldRights& rights)
{
    return !item.rightCode.isEmpty() && rights.HAKBUL(item.rightCode).G != QLatin1String("E");
}

// Applies the item rule to the item and everything under it; counts the coded items met and
// how many of them the rights hid.
MenuItem applyItemRule(const MenuItem& item, const HeldRights& rights, int& coded, int& hidden)
{
    MenuItem out = item;
    if (!item.rightCode.isEmpty()) {
        ++coded;
        if (hiddenByRight(item, rights)) {
            ++hidden;
            out.visible = false;
        }
    }
    out.children.clear();
    for (const MenuItem& child : item.children) out.children.append(applyItemRule(child, rights, coded, hidden));
    return out;
}

} // namespace

QList<MenuItem> MENUYAP(const QList<MenuItem>& fullMenu, const HeldRights& rights)
{
    QList<MenuItem> result;
    for (const MenuItem& top : fullMenu) {
        int coded = 0;
        int hidden = 0;
        MenuItem out = applyItemRule(top, rights, coded, hidden);
        if (top.rightCode.isEmpty() && coded > 0 && hidden == coded) out.visible = false;
        result.append(out);
    }
    return result;
}

namespace {

// The list that holds the item at `path` (its parent's children), or nullptr when a parent is
// missing from the table.
QList<MenuItem>* siblingsOf(QList<MenuItem>& top, const QStringList& path)
{
    QList<MenuItem>* level = &top;
    for (int i = 0; i + 1 < path.size(); ++i) {
        MenuItem* parent = nullptr;
        for (MenuItem& candidate : *level)
            if (candidate.caption == path[i]) parent = &candidate;
        if (!parent) return nullptr;
        level = &parent->children;
    }
    return level;
}

} // namespace

QList<MenuItem> menuItemsFrom(const QList<MenuEntry>& entries)
{
    QList<MenuItem> top;
    for (const MenuEntry& entry : entries) {
        if (entry.path.isEmpty()) continue;
        QList<MenuItem>* siblings = siblingsOf(top, entry.path);
        if (!siblings) continue;
        MenuItem item;
        item.name = entry.name;
        item.caption = entry.path.last();
        item.rightCode = entry.right ? QString::number(entry.right) : QString();
        item.visible = !entry.hiddenAtDesign;
        siblings->append(item);
    }
    return top;
}

} // namespace shell
