/*
 * Lists the rent frequencies through NameListForm and opens FreqDialog to edit a row. A row whose
 * system flag is 1 is protected from editing and deletion by the base form. A deletion that passes
 * the base check is further refused while any recurring bill, current agreement or lease history
 * row names the frequency. If the count cannot be read, the deletion is refused too.
 */
#include "tenants/freqform.h"
#include "ui_freqform.h"

#include "datahub/msgbox.h"
#include "datahub/rowlookup.h"
#include "datahub/xdatasource.h"
#include "tenants/freqdialog.h"

#include <QSqlQuery>

namespace {
// The column in the frequency model that holds the system flag.
const int SystemFlagColumn = 4;
}

FreqForm::FreqForm(XDataSource *dataSource, QWidget *parent)
    : NameListForm(parent)
    , ui(new Ui::FreqForm)
    , dataSource(dataSource)
{
    ui->setupUi(this);
    setWindowTitle(tr("Rent Frequencies"));
    ui->pushButton_4->hide();
    setupNameList(dataSource->frequencyModel(), ui->tableView, ui->comboBox, ui->lineEdit);
}

FreqForm::~FreqForm()
{
    delete ui;
}

QDialog *FreqForm::createEditor(int row)
{
    return new FreqDialog(dataSource, row, this);
}

bool FreqForm::isProtectedRow(int row) const
{
    // Only the value 1 protects a row; any other value, or a null read as 0, leaves it editable.
    return listModel()->index(row, SystemFlagColumn).data().toInt() == 1;
}

QString FreqForm::protectedEditMessage() const
{
    return tr("This is a system defined rent frequency. You cannot modify it!");
}

QString FreqForm::protectedDeleteMessage() const
{
    return tr("This is a system defined frequency. You cannot modify it!");
}

bool FreqForm::canDeleteRow(int row)
{
    // The base form's refusal, such as for a protected row, comes first and skips the count.
    if (!NameListForm::canDeleteRow(row))
        return false;
    // A bill or lease whose frequency is gone charges nothing more, without a word: each must be given
    // another first. Stopped bills and earlier leases count too, as what they charged is read by theirs.
    const QVariant key = listModel()->index(row, 0).data(Qt::EditRole);
    QSqlQuery *query = dataSource->query();
    query->clear();
    // A single round trip gives both counts. rdb$database, Firebird's one-row system table, makes
    // the select yield exactly one row. The union merges equal rid values, so a rid present both
    // in agreements and in leasehistory is counted once.
    query->prepare(QStringLiteral(
        "select (select count(*) from recur where freq = ?), (select count(*) from (select rid from agreements "
        "where freq = ? union select rid from leasehistory where freq = ?)) from rdb$database"));
    // The three placeholders all take the same key.
    for (int i = 0; i < 3; ++i)
        query->addBindValue(key);
    const bool read = query->exec() && query->first();
    const int bills = read ? query->value(0).toInt() : 0;
    const int leases = read ? query->value(1).toInt() : 0;
    query->clear();
    // When the count cannot be read, the deletion is refused rather than risking a frequency that
    // is still in use.
    if (!read) {
        RowLookup::refuse(this);
        return false;
    }
    if (bills == 0 && leases == 0)
        return true;
    // For example, 2 bills and 0 leases give "2 recurring bill(s) and 0 lease(s)".
    MsgBox::information(this, tr("This frequency cannot be deleted: %1 recurring bill(s) and %2 lease(s), current "
                                 "or past, name it. Move the current ones to another frequency first; the past "
                                 "ones keep it for what they charged.")
                                  .arg(bills)
                                  .arg(leases));
    return false;
}
