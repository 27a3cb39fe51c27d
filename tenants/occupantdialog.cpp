#include "tenants/occupantdialog.h"
#include "ui_occupantdialog.h"
#include "base/debuglog.h"

#include "datahub/msgbox.h"
#include "datahub/shortdate.h"
#include "base/today.h"

#include <QDebug>
#include <QSqlTableModel>

namespace {
const int TenantColumn = 1;
const int BirthDateColumn = 5;
}

OccupantDialog::OccupantDialog(QSqlTableModel *occupants, int row, int tenantKey, QWidget *parent)
    : RecordDialogBase(nullptr, parent)
    , ui(new Ui::OccupantDialog)
{
    ui->setupUi(this);
    // The comment as plain text: one whose first line looks like markup is still the clerk's own words.
    const bool isNew = mapRecord(occupants, row,
                                 {{ui->name, 2}, {ui->relationship, 3}, {ui->ssn, 4}, {ui->comment, 6, "plainText"}});
    if (isNew)
        setNonClerkValue(TenantColumn, tenantKey);
    // A new occupant is offered today's date; a stored one without a date shows none.
    ui->dob->setText(ShortDate::toText(
        isNew ? Today::date() : occupants->index(row, BirthDateColumn).data(Qt::EditRole).toDate()));
    mapDate(ui->dob, BirthDateColumn);
    trimOnAccept({ui->name, ui->relationship, ui->ssn, ui->comment});
    // The tenant's own OK is the one asked about.
    submitWithoutQuestion();
    ui->name->setFocus();
}

OccupantDialog::~OccupantDialog()
{
    delete ui;
}

void OccupantDialog::accept()
{
    if (ui->name->text().trimmed().isEmpty()) {
        MsgBox::information(this, tr("You have to  enter a name!"));
        return;
    }
    const QDate dob = ShortDate::fromText(ui->dob->text());
    qCDebug(velloranLog) << "Date: " << ShortDate::toText(dob);
    if (!dob.isValid()) {
        MsgBox::information(this, ShortDate::withExample(tr("Enter a valid date of birth!")));
        return;
    }
    acceptRecord();
}
