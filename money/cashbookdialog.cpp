#include "money/cashbookdialog.h"
#include "ui_cashbookdialog.h"

#include "base/debuglog.h"
#include "base/decimalround.h"
#include "datahub/msgbox.h"
#include "datahub/permission.h"
#include "datahub/scopedtransaction.h"
#include "datahub/shortdate.h"
#include "base/today.h"
#include "datahub/xdatasource.h"
#include "money/catform.h"
#include "money/moneyfield.h"
#include "properties/selapartmentdialog.h"
#include "upkeep/vendordialog.h"

#include <QDataWidgetMapper>
#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringListModel>

CashbookDialog::CashbookDialog(XDataSource *dataSource, int row, QWidget *parent)
    : RecordDialogBase(dataSource, parent)
    , ui(new Ui::CashbookDialog)
    , m_row(row)
    , m_vendorModel(new QStringListModel(this))
{
    ui->setupUi(this);
    setWindowTitle(tr("CashBook Form"));

    fillVendors();

    QSqlDoubleRelationalTableModel *model = dataSource->cashbookModel();
    QDataWidgetMapper *map = createMapper(model);
    // The category by its key: of two of one name the entry keeps its own, and one whose category was
    // deleted keeps it. Read afresh: categories added since the model was opened (by a payment, or on
    // the categories window) are offered too.
    offerRelationChoices(ui->category, model, 2);
    map->addMapping(ui->description, 3);
    map->addMapping(ui->category, 2);
    // Plain text: the editor's rich text wraps every comment in some 450 characters of markup, which
    // the comments column has no room for.
    map->addMapping(ui->notes, 8, "plainText");
    map->setCurrentIndex(row);

    QDate shown = Today::date();
    const QSqlRecord record = model->record(row);
    m_posted = !record.isNull(0) && record.value(9).toInt() > 0;
    ui->postedNote->setVisible(m_posted);
    ui->date->setReadOnly(m_posted);
    ui->amount->setReadOnly(m_posted);
    ui->category->setEnabled(!m_posted);
    ui->pushButton->setEnabled(!m_posted);
    if (!record.isNull(0)) {
        shown = record.value(1).toDate();
        setTypeFromCategory();

        // An entry naming none opens on "NONE"; one whose vendor was deleted shows no vendor, and keeps it.
        ui->vendor->setCurrentIndex(m_vendorKeys.indexOf(record.value(6).toInt()));

        m_apartmentId = model->data(model->index(row, 7), Qt::EditRole).toInt();
        QSqlQuery *query = dataSource->query();
        query->clear();
        query->prepare(QStringLiteral("select suite from apartments where apid = ?"));
        query->addBindValue(m_apartmentId);
        if (query->exec() && query->first())
            ui->suite->setText(query->value(0).toString());
        query->clear();

        const double amount = model->data(model->index(row, 4), Qt::EditRole).toDouble()
                              + model->data(model->index(row, 5), Qt::EditRole).toDouble();
        ui->amount->setAmount(amount);
        m_bookedIncome = model->data(model->index(row, 5), Qt::EditRole).toDouble() != 0.0;
        m_openedCategory = ui->category->currentData();
        if (amount != 0.0)
            showBookedSide();
    } else {
        if (ui->category->currentIndex() < 0)
            ui->category->setCurrentIndex(0);
        ui->vendor->setCurrentIndex(0);
        ui->amount->clear();
    }
    ui->date->setText(shown.isValid() ? ShortDate::toText(shown) : QString());
    ui->date->setFocus();
    // Written only when changed: an amount stored with more places than cents keeps them. A posted
    // entry's date and amount are its payment's.
    mapConverted({ui->vendor}, 6, [this] { return typedVendor(); });
    mapConverted({ui->date}, 1, [this] { return m_posted ? QVariant() : QVariant(ShortDate::fromText(ui->date->text())); });
    mapConverted({ui->amount, ui->income, ui->expense}, 4,
                 [this] { return m_posted ? QVariant() : QVariant(ui->income->isChecked() ? 0.0 : bookedAmount()); });
    mapConverted({ui->amount, ui->income, ui->expense}, 5,
                 [this] { return m_posted ? QVariant() : QVariant(ui->income->isChecked() ? bookedAmount() : 0.0); });
}

CashbookDialog::~CashbookDialog()
{
    delete ui;
}

void CashbookDialog::fillVendors()
{
    QStringList names{tr("NONE"), tr("----------")};
    m_vendorKeys = {-1, -1};
    QSqlQuery *query = dataSource()->query();
    query->clear();
    if (query->exec(QStringLiteral("select vid, name from vendors"))) {
        while (query->next()) {
            names << query->value(QStringLiteral("name")).toString();
            m_vendorKeys << query->value(QStringLiteral("vid")).toInt();
        }
    }
    query->clear();
    m_vendorModel->setStringList(names);
    ui->vendor->setModel(m_vendorModel);
    ui->vendor->setEditable(true);
    ui->vendor->setCurrentIndex(0);
}

int CashbookDialog::typedVendor(bool *listed) const
{
    const QString typed = ui->vendor->currentText();
    const int place = ui->vendor->currentIndex();
    if (listed)
        *listed = true;
    if (typed.trimmed().isEmpty())
        return -1;
    // Only the listed names have keys: a position the combo added for a typed name has none. A name
    // typed over the box is looked up, the one picked is taken where it stands.
    const bool picked = place >= 0 && ui->vendor->itemText(place) == typed;
    const int position = picked ? place : ui->vendor->findText(typed);
    if (position >= 0 && position < m_vendorKeys.size())
        return m_vendorKeys.at(position);
    if (listed)
        *listed = false;
    return -1;
}

bool CashbookDialog::vendorListed()
{
    bool listed = true;
    if (touched(ui->vendor))
        typedVendor(&listed);
    if (!listed)
        MsgBox::information(this, tr("\"%1\" is not one of the vendors. Choose a vendor from the list, or add "
                                     "it with New...").arg(ui->vendor->currentText()));
    return listed;
}

double CashbookDialog::bookedAmount() const
{
    // Kept to the cent, as every amount of the books.
    return DecimalRound::rounded(ui->amount->value());
}

void CashbookDialog::setTypeFromCategory()
{
    QSqlQuery *query = dataSource()->query();
    query->clear();
    query->prepare(QStringLiteral("select type from categories where catid = ?"));
    query->addBindValue(ui->category->currentData());
    if (query->exec() && query->first()) {
        if (query->value(0).toInt() == 0)
            ui->expense->setChecked(true);
        else
            ui->income->setChecked(true);
    }
    query->clear();
}

void CashbookDialog::beginAs(bool income)
{
    QSqlTableModel *categories = dataSource()->cashbookModel()->relationModel(2);
    const int type = categories->fieldIndex(QStringLiteral("TYPE"));
    const int key = categories->fieldIndex(QStringLiteral("CATID"));
    for (int row = 0; row < categories->rowCount(); ++row) {
        if ((categories->index(row, type).data().toInt() != 0) == income) {
            ui->category->setCurrentIndex(ui->category->findData(categories->index(row, key).data(Qt::EditRole)));
            return;
        }
    }
}

void CashbookDialog::on_category_currentIndexChanged(int index)
{
    if (!isNewRecord() && index >= 0 && ui->category->itemData(index) == m_openedCategory)
        showBookedSide();
    else
        setTypeFromCategory();
}

void CashbookDialog::showBookedSide()
{
    if (m_bookedIncome)
        ui->income->setChecked(true);
    else
        ui->expense->setChecked(true);
}

void CashbookDialog::accept()
{
    const QString dateText = ui->date->text().trimmed();
    if (dateText.isEmpty()) {
        MsgBox::information(this, tr("The date field cannot be blank"));
        return;
    }
    if (!requireText(ui->description->text(), tr("The description field cannot be blank")))
        return;
    const QDate date = ShortDate::fromText(dateText);
    if (!date.isValid()) {
        MsgBox::information(this, ShortDate::withExample(tr("The date you have enetered isn't valid!")));
        return;
    }
    if (!ui->amount->check() || !vendorListed())
        return;
    if (acceptRecord(QStringLiteral("GEN_CASHBOOK_ID")))
        m_recordId = recordKey().toInt();
}

void CashbookDialog::on_pushButton_clicked()
{
    if (!CatForm::run(dataSource(), this))
        return;
    // Offer what was added there at once, keeping the category chosen so far.
    offerRelationChoices(ui->category, dataSource()->cashbookModel(), 2);
    if (ui->category->currentIndex() < 0)
        ui->category->setCurrentIndex(0);
}

void CashbookDialog::reject()
{
    dropMadeVendors();
    QDialog::reject();
}

void CashbookDialog::on_pushButton_3_clicked()
{
    // The vendor editor is the Vendors page's, and is open to whoever may open that page.
    if (!Permission::granted(this, dataSource()->canManageApartments()))
        return;
    QSuperSqlTableModel *vendors = dataSource()->vendorsModel();
    const int row = vendors->rowCount();
    if (!vendors->insertRows(row, 1)) {
        MsgBox::information(this, tr("Unable to add new vendor"));
        return;
    }
    VendorDialog editor(dataSource(), row, this);
    if (editor.exec() != QDialog::Accepted) {
        vendors->revertAll();
        return;
    }
    // The editor drew the key; the write re-selects the model, which may then no longer hold the row.
    const int key = vendors->data(vendors->index(row, 0), Qt::EditRole).toInt();
    if (!vendors->submitRowInView(row, true, false, nullptr)) {
        MsgBox::information(this, tr("Unable to submit data"));
        return;
    }
    m_madeVendors << key;
    fillVendors();
    // The vendor was made for this entry.
    ui->vendor->setCurrentIndex(m_vendorKeys.indexOf(key));
}

void CashbookDialog::dropMadeVendors()
{
    if (m_madeVendors.isEmpty())
        return;
    bool dropped = false;
    {
        ScopedTransaction transaction;
        if (transaction.isActive()) {
            // Nothing but this entry could name them yet; should anything have come to, the vendor stays.
            QSqlQuery *query = dataSource()->query();
            dropped = true;
            for (int key : qAsConst(m_madeVendors)) {
                query->clear();
                query->prepare(QStringLiteral("delete from vendors where vid = ? and not exists (select accid from "
                                              "cashbook where vid = ?) and not exists (select id from maintenance "
                                              "where vendor = ?)"));
                for (int i = 0; i < 3; ++i)
                    query->addBindValue(key);
                if (!query->exec()) {
                    qCDebug(velloranLog) << query->lastError().text();
                    dropped = false;
                    break;
                }
            }
            query->clear();
            dropped = dropped && transaction.commit();
        }
    }
    m_madeVendors.clear();
    dataSource()->vendorsModel()->select();
    if (!dropped)
        MsgBox::information(this, tr("The vendor added for this entry could not be taken back: it stays in the "
                                     "vendors list."));
}

void CashbookDialog::on_pushButton_4_clicked()
{
    SelApartmentDialog picker(dataSource(), this);
    if (picker.exec() != QDialog::Accepted)
        return;
    m_apartmentId = picker.apartmentId();
    setNonClerkValue(7, m_apartmentId);
    ui->suite->setText(picker.suite());
}
