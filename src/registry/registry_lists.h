#pragma once

#include "platform/db/connection.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace shell {
class GlobalSettings;
}

namespace registry {

// What the registry list "KAYITLI SİCİL LİSTESİ", the taxpayer address list "MÜKELLEF LİSTESİ"
// and the pick dialog "MÜKELLEF SEÇ" read, and the guarded delete of a person.

// --- the registry list ---

// "Filtrele": "Tümü", "Gerçek", "Tüzel", "Kamu".
enum class PersonKindFilter { All, Natural, Legal, Public };
// "Sıralama": "Sicil No", "Adı,Soyadı", "Soyadı,Adı", "TC Kimlik No", "Adı, Soy, Baba".
enum class RegistryListOrder { RegistryNo, FirstName, Surname, NationalNo, NameAndFather };

QStringList personKindFilterCaptions();
QStringList registryListOrderCaptions();

struct RegistryListRow {
    qint64 TEKSICNO = 0;
    QString TUR;
    QString ADI;
    QString SOYADI;
    QString KURUM;
    QString CINS;
    QString TEL1;
    QString MESLEK;
    QString BABA;
    QString TCKNO;

    // First name, a blank and surname, whatever the kind (the institution is shown apart).
    QString BILGI() const;
    // "Gerçek", "Tüzel", "Kamu Kurumu"; empty for another letter.
    QString TURText() const;
    // "Erkek" / "Kadın"; empty for another letter.
    QString CINSText() const;
};

// The persons of one kind (or all) in one order. Every order ends on the registry number, so the
// list has one order that its pieces share.
class RegistryListQuery {
public:
    RegistryListQuery() = default;
    RegistryListQuery(PersonKindFilter kind, RegistryListOrder order);

    // The whole statement: the persons with identity, address and profession.
    QString sql() const;
    const db::Params& params() const { return params_; }

    // The registry numbers of the list, in its order.
    QList<qint64> numbers(db::Connection& connection) const;
    // The rows of these registry numbers that the filter lets through, in no particular order.
    QList<RegistryListRow> rowsOf(db::Connection& connection, const QList<qint64>& numbers) const;
    // Every row in the list's order.
    QList<RegistryListRow> all(db::Connection& connection) const;

private:
    QString condition(const QString& extra) const;
    QString orderLine() const;

    PersonKindFilter kind_ = PersonKindFilter::All;
    RegistryListOrder order_ = RegistryListOrder::RegistryNo;
    db::Params params_;
};

// --- deleting a person ---

// Why a person may not be deleted, in the order the delete asks: every table the catalogue of
// number columns names as keeping a person (registry/number_columns.h, PersonHistory).
enum class PersonDeleteRefusal {
    None,
    Accrual,      // accrual vouchers, ledger lines and their archive, older instalments,
                  // enforcement, write-offs, another program's ledger, of any revenue type
    Collection,   // collection vouchers, cancellations, deposits, of any revenue type
    Water,        // the sibling water program's subscriptions or meter readings
    OtherProgram, // another sibling program's rows (rent, advertising, cleaning tax, ...)
    Taxpayer,     // a taxpayer number of this program
    Missing,      // deleted by another desk meanwhile
};
QString personDeleteRefusalMessage(PersonDeleteRefusal refusal);

// What stops the delete, asked without writing.
PersonDeleteRefusal personDeleteRefusal(db::Connection& connection, qint64 TEKSICNO);

// Deletes the person's SICIL, KIMLIK and ADRES rows with the audit record "SICIL LST" ("S") in
// one unit of work, unless a refusal applies: then nothing is written. A database failure rolls
// the whole unit back and is raised as db::DbError.
PersonDeleteRefusal deletePerson(db::Connection& connection, qint64 TEKSICNO, const shell::GlobalSettings& settings,
                                 const QDateTime& at);

inline const QString kDeletePersonQuestion = QStringLiteral("DİKKAT! Bu Sicil Bilgileri Silinecektir.Onaylıyormusunuz");
inline const QString kDeletePersonFailedMessage = QStringLiteral("DİKKAT! Hata oluştuğundan silme işlemi yapılamadı");

// --- the taxpayer address list ---

// "Filtreleme": "Abone No", "Sicil No", "Adı,Soyadı", "Soyadı,Adı".
enum class AddressListOrder { TaxpayerNo, RegistryNo, FirstName, Surname };
QStringList addressListOrderCaptions();

struct AddressListFilter {
    QString quarter; // "Mahalle Adı": the home quarter starts with it; empty: any
    QString street;  // "Cadde Adı": the home street starts with it; empty: any
    AddressListOrder order = AddressListOrder::TaxpayerNo;
};

// The home address as one text: quarter, a blank and street, then " Apt:" with the building name,
// " K.No:" with the door and " D:" with the flat, each only when it is not empty.
QString homeAddressText(const QString& EMAH, const QString& ECAD, const QString& EAPT, const QString& EKAPI,
                        const QString& EDAIRE);
// The first telephone, then " / " and the second when there is one.
QString telephoneText(const QString& TEL1, const QString& TEL2);

struct AddressListRow {
    qint64 MUKNO = 0;
    qint64 TEKSICNO = 0;
    QString ADI;
    QString SOYADI;
    QString EMAH;
    QString ECAD;
    QString EAPT;
    QString EKAPI;
    QString EDAIRE;
    QString TUR;
    QString TCKNO;
    QString KURUM;
    QString BABA;
    QString TEL1;
    QString TEL2;

    // First name, a blank and surname for a natural person ("G"), KURUM otherwise.
    QString BILGI() const;
    QString ADRES() const { return homeAddressText(EMAH, ECAD, EAPT, EKAPI, EDAIRE); }
    QString TEL() const { return telephoneText(TEL1, TEL2); }
};

// The taxpayers with their persons and home addresses, filtered by the beginning of the home
// quarter and street (the typed text matched literally) and ordered; every order ends on the
// taxpayer number.
class AddressListQuery {
public:
    AddressListQuery() = default;
    AddressListQuery(db::DbType type, AddressListFilter filter);

    QString sql() const;
    const db::Params& params() const { return params_; }

    QList<qint64> numbers(db::Connection& connection) const;
    QList<AddressListRow> rowsOf(db::Connection& connection, const QList<qint64>& numbers) const;
    QList<AddressListRow> all(db::Connection& connection) const;

private:
    QString from() const;
    QString condition(const QString& extra) const;
    QString orderLine() const;

    AddressListFilter filter_;
    QString conditionLine_;
    db::Params params_;
};

// --- the pick dialog ---

// One person and revenue type among the accrual vouchers of a taxpayer number.
struct VoucherPersonRow {
    QString TUR; // the person's kind
    qint64 TEKSICNO = 0;
    QString ADI;
    QString SOYADI;
    QString KURUM;
    QString BABA;
    QString TCKNO;
    QString PRG; // the voucher's revenue type
    qint64 MUKNO = 0;

    QString BILGI() const;
    // "3" "Kira", "4" "İlan", "5" "Ç.T.V", "6" "Genel"; other codes as stored.
    QString PRGText() const;
};

// The persons and revenue types of the accrual vouchers (of every revenue type) that carry the
// taxpayer number.
QList<VoucherPersonRow> voucherPersons(db::Connection& connection, qint64 MUKNO);

} // namespace registry
