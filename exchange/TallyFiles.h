// The two import files of the accounting program: Bills.xml (the ledger masters and one Receipt
// voucher per bill) and Master.Xml (the ledger masters alone), and putting a file in place.
#pragma once

#include "platform/base/Result.h"

#include <QByteArray>
#include <QChar>
#include <QDate>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace orvane {

inline constexpr const char *TallyBillsFileName = "Bills.xml";
inline constexpr const char *TallyMasterFileName = "Master.Xml";

// The bill categories in the order the export screen lists (and tests) them.
enum class TallyCategory { Xray, Sonography, Histopathology, Pathology, AllInOne };

struct TallyCategoryInfo
{
    TallyCategory category;
    QChar letter;        // Bill_Category
    const char *ledger;  // the word of the vouchers' ledger and narration; empty for all-in-one
    const char *caption; // the screen's option
    const char *objectName;
};
const QList<TallyCategoryInfo> &tallyCategories();
const TallyCategoryInfo &tallyCategoryInfo(TallyCategory category);

// One bill as the export lists it: its lines summed.
struct TallyBill
{
    qint32 billNo = 0;
    QDate billDate;
    QString patientName;
    double amount = 0;
    QString key; // PatientBillDetId, the same on every line of the bill
};

// The voucher's identity in the accounting program: the same bill always gives the same text, so a
// bill exported again replaces its voucher rather than adding one.
QString tallyVoucherId(const TallyBill &bill);

// Told of each voucher as it is written (its index in the list).
using TallyProgress = std::function<void(int index)>;

// Bills.xml for the bills in order, in the Western Windows code page that the accounting program's
// machine reads. Refused, naming the bills, when a name or key holds a character the code page lacks.
Result<QByteArray> tallyBillsFile(const QString &ledgerWord, const QList<TallyBill> &bills,
                                  const TallyProgress &progress = {});
QByteArray tallyMasterFile();

// The bytes of a text in the Western Windows code page; nothing when a character is not in it.
std::optional<QByteArray> toWindows1252(const QString &text);
QString fromWindows1252(const QByteArray &bytes);

// Writes the file `fileName` in `folder` under a temporary name and renames it over the old one, so
// a reader never sees half a file and a failure leaves the old one. Gives the file's path.
Result<QString> placeTallyFile(const QString &folder, const QString &fileName, const QByteArray &bytes);

} // namespace orvane
