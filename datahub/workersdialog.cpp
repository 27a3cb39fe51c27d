/*
 * Edits one user row through a widget mapper. The id, the names and twelve right checkboxes map to
 * fields of the users model, and the password is mapped through a converter that stores a digest.
 * accept checks the form before acceptRecord takes over. afterSubmit tells a user who edited his
 * own rights that a restart applies them. Key 1 is treated as the administrator throughout.
 */
#include "datahub/workersdialog.h"
#include "ui_workersdialog.h"

#include "datahub/logindialog.h"
#include "datahub/msgbox.h"
#include "datahub/textfold.h"
#include "datahub/xdatasource.h"

#include <QCheckBox>
#include <QDataWidgetMapper>
#include <QDebug>
#include <QSqlError>

WorkersDialog::WorkersDialog(XDataSource *dataSource, int row, QWidget *parent)
    : RecordDialogBase(dataSource, parent)
    , ui(new Ui::WorkersDialog)
{
    ui->setupUi(this);
    setWindowTitle(tr("Users Form"));

    QSuperSqlTableModel *model = dataSource->usersModel();
    QDataWidgetMapper *map = createMapper(model);
    map->addMapping(ui->id, model->fieldIndex(QStringLiteral("id")));
    map->addMapping(ui->firstname, model->fieldIndex(QStringLiteral("firstname")));
    map->addMapping(ui->lastname, model->fieldIndex(QStringLiteral("lastname")));

    // Each checkbox is paired with its field in the users table. The same list maps them and, for
    // a new record, checks them all.
    const QList<QPair<QCheckBox *, const char *>> rights = {
        {ui->progOptions, "progoptions"},   {ui->modUsers, "modusers"},
        {ui->recPayments, "bill"},          {ui->voidPayments, "voidtrans"},
        {ui->manageTenants, "tenants"},     {ui->manageBuildings, "buildings"},
        {ui->manageApartments, "apartments"}, {ui->cashbook, "cashbook"},
        {ui->manageEquipment, "equipments"}, {ui->manageOwners, "owners"},
        {ui->mail, "email"},                {ui->viewReports, "reports"},
    };
    for (const auto &right : rights)
        map->addMapping(right.first, model->fieldIndex(QLatin1String(right.second)));
    map->setCurrentIndex(row);

    // Column 0 is read as the record's key; key 1 marks the administrator.
    const QVariant key = model->data(model->index(row, 0), Qt::EditRole);
    if (isNewRecord()) {
        for (const auto &right : rights)
            right.first->setChecked(true);
    } else if (key.toInt() == 1) {
        // The administrator keeps every right and its name; only its password may change.
        ui->groupBox->setEnabled(false);
        ui->id->setReadOnly(true);
        ui->firstname->setReadOnly(true);
        ui->lastname->setReadOnly(true);
    }
    // This is taken after the mapper filled the form, so accept can skip the uniqueness query when
    // the id is unchanged.
    loadedId = ui->id->text().trimmed();
    // The password is stored as its digest, and only when one is set.
    mapConverted({ui->password}, model->fieldIndex(QStringLiteral("npassword")), [this] {
        // The trimmed text is digested, matching the trimmed checks in accept; an unchecked box
        // gives an empty QVariant.
        return ui->passBox->isChecked() ? QVariant(LogInDialog::passwordDigest(ui->password->text().trimmed()))
                                        : QVariant();
    });
    // The log-in compares the id exactly, so one saved with blanks around it could never log in.
    trimOnAccept({ui->id, ui->firstname, ui->lastname});
    ui->id->setFocus();
}

WorkersDialog::~WorkersDialog()
{
    delete ui;
}

void WorkersDialog::accept()
{
    const QString id = ui->id->text().trimmed();
    if (!requireText(id, tr("The id field cannot be blank")))
        return;
    if (!requireText(ui->firstname->text(), tr("The firstname field cannot be blank")))
        return;

    // The checks run in order: both fields filled, then equal, then at least five characters after
    // trimming. So "  abcd " is refused as too short.
    if (ui->passBox->isChecked()) {
        const QString password = ui->password->text().trimmed();
        const QString repeated = ui->rpassword->text().trimmed();
        if (password.isEmpty() || repeated.isEmpty()) {
            MsgBox::information(this, tr("The password and repeat password fields cannot be blank"));
            return;
        }
        if (repeated != password) {
            MsgBox::information(this, tr("The passwords you have typed do not match"));
            return;
        }
        if (password.length() < 5) {
            MsgBox::information(this, tr("The passwords must be at least 5 characters"));
            return;
        }
    }

    // The query compares ids through TextFold::sameText. It runs only for a changed id, so saving
    // an unchanged id never matches its own row.
    if (id != loadedId
        && !requireUnique(QStringLiteral("select id from users where ")
                              + TextFold::sameText(QStringLiteral("users"), QStringLiteral("id")),
                          id, tr("The ID you have entered already exists. Enter a new ID.")))
        return;
    acceptRecord(QStringLiteral("GEN_USERS_ID"));
}

bool WorkersDialog::afterSubmit()
{
    const int key = recordKey().toInt();
    // Only an edit of the logged-in user's own existing account, other than the administrator's,
    // shows the notice; it never stops the save.
    if (!isNewRecord() && key == dataSource()->userKey() && key != 1)
        MsgBox::information(this, tr("The new permissions will be applied when you restart the software."));
    return true;
}
