#include "money/addchargedialog.h"
#include "ui_addchargedialog.h"

#include "datahub/msgbox.h"
#include "datahub/shortdate.h"
#include "base/today.h"
#include "datahub/xdatasource.h"
#include "money/catform.h"
#include "money/moneyfield.h"

#include <QDataWidgetMapper>
#include <QSqlRecord>

namespace {
enum ChargeColumn { ApartmentColumn = 2, TypeColumn = 3, AmountColumn = 4, ForDateColumn = 6,
                    OriginalAmountColumn = 8 };
}

AddChargeDialog::AddChargeDialog(XDataSource *dataSource, int row, QAbstractItemModel *apartments,
                                 const QList<int> *apartmentKeys, QWidget *parent)
    : RecordDialogBase(dataSource, parent)
    , ui(new Ui::AddChargeDialog)
    , m_apartmentKeys(apartmentKeys)
{
    ui->setupUi(this);
    setWindowTitle(tr("Add One Time Charge"));

    QSqlDoubleRelationalTableModel *charges = dataSource->chargesModel();
    QDataWidgetMapper *map = createMapper(charges);
    // The type is stored as the category's name, and is the one the box shows.
    offerTextChoices(ui->type, dataSource->categoriesModel(), 1);
    map->addMapping(ui->type, TypeColumn);
    map->addMapping(ui->amount, AmountColumn);
    map->setCurrentIndex(row);

    ui->suite->setModel(apartments);

    // A charge without a type falls out of every sum by type: the box starts on the first category.
    if (isNewRecord() && ui->type->currentIndex() < 0)
        ui->type->setCurrentIndex(0);

    ui->fordate->setText(ShortDate::toText(Today::date()));
    ui->suite->setCurrentIndex(0);
    mapDate(ui->fordate, ForDateColumn);
    // The charge belongs to the apartment of the suite picked: its key, which the charges' relation may
    // not have read yet.
    mapConverted({ui->suite}, ApartmentColumn, [this] {
        const int suite = ui->suite->currentIndex();
        return m_apartmentKeys && suite >= 0 && suite < m_apartmentKeys->size() ? QVariant(m_apartmentKeys->at(suite))
                                                                                : QVariant();
    });
    // A charge's original amount is the amount it was made with.
    mapConverted({ui->amount}, OriginalAmountColumn, [this] { return ui->amount->value(); });
    ui->type->setFocus();
}

AddChargeDialog::~AddChargeDialog()
{
    delete ui;
}

void AddChargeDialog::on_pushButton_clicked()
{
    // Offer what the categories list holds now, keeping the type chosen so far.
    if (CatForm::run(dataSource(), this))
        offerTextChoices(ui->type, dataSource()->categoriesModel(), 1);
    if (ui->type->currentIndex() < 0)
        ui->type->setCurrentIndex(0);
}

void AddChargeDialog::accept()
{
    if (ui->type->currentText().trimmed().isEmpty()) {
        MsgBox::information(this, tr("Choose the type of the charge. Add a category with New... if none fits."));
        ui->type->setFocus();
        return;
    }
    if (!ui->amount->check(tr("The amount field cannot be blank")))
        return;
    const QDate billed = ShortDate::fromText(ui->fordate->text());
    if (!billed.isValid()) {
        MsgBox::information(this, ShortDate::withExample(tr("The date you have enetered is not valid!")));
        return;
    }
    // A charge must belong to one of the tenant's apartments; a tenant who holds none has nothing
    // to bill it to.
    const int suite = ui->suite->currentIndex();
    if (!m_apartmentKeys || suite < 0 || suite >= m_apartmentKeys->size()) {
        MsgBox::information(this, tr("Select the suite/apartment the charge is for"));
        return;
    }
    acceptRecord(QStringLiteral("GEN_CHARGES_ID"));
}
