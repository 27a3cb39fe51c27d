/*
 * Edits one row of the categories model through a widget mapper. The constructor maps name and
 * description directly, maps the income/expense radio pair to the type column as 1 or 0, and keeps
 * the name it loaded. accept runs three checks in order: the name is not blank, a changed type on
 * an existing row has no cashbook entries under it, and a changed name matches no other row. Only
 * then does it hand the row to acceptRecord with the GEN_CATEGORIES_ID name.
 */
#include "money/catdialog.h"
#include "ui_catdialog.h"

#include "datahub/msgbox.h"
#include "datahub/rowlookup.h"
#include "datahub/textfold.h"
#include "datahub/xdatasource.h"

#include <QDataWidgetMapper>
#include <QSqlQuery>

CatDialog::CatDialog(XDataSource *dataSource, int row, QWidget *parent)
    : RecordDialogBase(dataSource, parent)
    , ui(new Ui::CatDialog)
    , row(row)
{
    ui->setupUi(this);
    setWindowTitle(tr("Cashbook Category Dialog"));

    QUniversalSqlTableModel *model = dataSource->categoriesModel();
    QDataWidgetMapper *map = createMapper(model);
    map->addMapping(ui->name, 1);
    map->addMapping(ui->description, 2);
    map->setCurrentIndex(row);

    // Only an existing row has a type to show. Any nonzero UserRole value counts as income, and
    // zero as expense.
    if (!isNewRecord()) {
        if (model->data(model->index(row, 3), Qt::UserRole).toInt() != 0)
            ui->incomeRadio->setChecked(true);
        else
            ui->expenseRadio->setChecked(true);
    }

    // The radios are checked above before this mapping is made, so the value written back starts
    // as the row's own type.
    mapConverted({ui->incomeRadio, ui->expenseRadio}, model->fieldIndex(QStringLiteral("type")),
                 [this] { return ui->incomeRadio->isChecked() ? 1 : 0; });
    // The text is not trimmed here. A name typed again with only spaces added trims to the loaded
    // name and skips the uniqueness query below.
    loadedName = ui->name->text();
    ui->name->setFocus();
}

CatDialog::~CatDialog()
{
    delete ui;
}

void CatDialog::accept()
{
    if (!requireText(ui->name->text(), tr("The category name field cannot be blank")))
        return;

    // The count is asked only when the type radios were touched on an existing row, because a new
    // category has no entries yet.
    if (!isNewRecord() && touched(ui->incomeRadio) && !typeMayChange())
        return;

    // The row itself does not count: giving a category's own name another letter case is no duplicate.
    if (ui->name->text().trimmed() != loadedName
        && !requireUniqueToRow(
            QStringLiteral("select name from categories where %1 and catid is distinct from ?")
                .arg(TextFold::sameText(QStringLiteral("categories"), QStringLiteral("name"))),
            ui->name->text().trimmed(), dataSource()->categoriesModel(), row,
            tr("The new category name you have entered already exists!")))
        return;
    acceptRecord(QStringLiteral("GEN_CATEGORIES_ID"));
}

bool CatDialog::typeMayChange()
{
    // Its entries were booked on the side the category had then: the category would stand on both.
    QSqlQuery *query = dataSource()->query();
    // The query is shared. Clearing it drops any earlier statement before this one is prepared,
    // and clearing it after the read releases this result.
    query->clear();
    query->prepare(QStringLiteral("select count(*) from cashbook where catid = ?"));
    QUniversalSqlTableModel *model = dataSource()->categoriesModel();
    // Column 0 of the edited row holds the key that cashbook entries name in catid.
    query->addBindValue(model->data(model->index(row, 0), Qt::EditRole));
    const bool read = query->exec() && query->first();
    const int entries = read ? query->value(0).toInt() : 0;
    query->clear();
    // A failed count is refused rather than read as zero entries, which would let the type change.
    if (!read) {
        RowLookup::refuse(this);
        return false;
    }
    if (entries == 0)
        return true;
    // With %n, entries of 3 reads as "3 cashbook entry(s)".
    MsgBox::information(this, tr("The type of this category cannot be changed: %n cashbook entry(s) are booked "
                                 "under it. Book them under another category first.", nullptr, entries));
    return false;
}
