/*
 * The application's main window: a frame whose menu actions and side-bar commands open the
 * office's record pages, dialogs, letters, mail runs and reports, each behind its own right check.
 * Start-up builds it, reads isDatabaseOpen and, when that holds, hands dataSource to the log-in
 * dialog before showing the window maximized. Per start-up's own comment, the first show runs the
 * start-up steps, ending in finishInit and its notices. Record pages are held one pointer per
 * kind, so that showPage can tell whether one is already open. The report commands share the
 * report generator, a row model and the printer.
 */
#ifndef MAINWINDOW_H
#define MAINWINDOW_H

#include "shell/outlookengine.h"

#include <QMainWindow>
#include <QStringList>

#include <functional>

class NotificationDialog;
class QMdiSubWindow;
class QNetworkReply;
class QDate;
class QPrinter;
class QSqlQueryModel;
class QTimer;
class TiberneReport;
class XDataSource;

namespace Ui {
class MainWindow;
}

class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    // Start-up reads isDatabaseOpen right after construction and ends with exit code 1, leaving
    // the window unused, when it is false.
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    bool openDatabase();
    // m_databaseOpen starts out true, so this reports an open database unless other code clears
    // the flag.
    bool isDatabaseOpen() const { return m_databaseOpen; }
    // Starts as null. Start-up passes this to the log-in dialog, so it must be set by the time
    // construction returns with an open database.
    XDataSource *dataSource() const { return m_dataSource; }
    QPrinter *reportPrinter() const { return m_printer; }

    void loadOptionsFromSetup();
    // The default runs without a progress display.
    void processRecurringCharges(bool showProgress = false);
    // Charges the late fees of one tenant's overdue charges, after asking.
    void processLateFees(int tenantId);
    void setTopBarText(const QString &text);

    // Start-up notices, run by finishInit in this order.
    void notifyExpiredLeases();
    void notifyLateBills();
    void checkReminders();

    void checkVersion();
    // True when a reply of the version page announces a newer build of this edition.
    static bool isNewerVersion(const QByteArray &body);

    // The commands the side bar shares with the menu; each applies its own right check.
    void openOwners();
    void openApartments();
    void openBuildings();
    void openCashbook();
    void openEquipment();
    void openTenants();
    void openVendors();
    void openUsers();
    void openCashbookCategories();
    void openRentFrequencies();
    void openLeaseTerms();
    void openCreditCards();
    void openAdjustRent();
    void openPaymentHistory();
    void recordExpense();
    void recordIncome();
    void collectRent();
    void openReminders();
    void openToDoList();
    void openLettersDialog();
    void openLeaseAgreementLetter();
    void openCustomLetters();
    void configureLateRentEmail();
    void configureExpiringLeaseEmail();
    void configureCustomEmail();
    void sendLateRentEmails();
    void sendExpiringLeaseEmails();
    void sendCustomEmails();
    void changePassword();
    void openHelp();

    // How the backup program is started. Tests replace it to see what would be started.
    using ProgramStarter = std::function<bool(const QString &program, const QStringList &arguments)>;
    // Replaces any earlier starter. The function is moved in, so the caller's copy is left
    // unspecified.
    void setProgramStarter(ProgramStarter starter) { m_startProgram = std::move(starter); }
    static QString backupProgram();
    static QString helpFile();

    // Must run before the first Qt Quick scene is created.
    static void prepareSceneGraph();

protected:
    // Start-up's showMaximized relies on the first show to run the start-up steps, and
    // m_firstShowDone tells a first show from the ones that follow.
    void showEvent(QShowEvent *event) override;

public slots:
    void finishInit();
    void versionReply(QNetworkReply *reply);

private slots:
    // Named after the pattern Qt's automatic slot connection uses, so each slot is bound to its
    // menu action by object name when setupUi runs. Renaming an action in the form silently
    // unbinds its slot.
    void on_action_Close_triggered();
    void on_action_Blog_triggered();
    void on_action_Product_Homepage_triggered();
    void on_actionCom_pany_triggered();
    void on_action_About_triggered();
    void on_action_Users_triggered();
    void on_action_Credit_Cards_triggered();
    void on_action_Lease_Terms_triggered();
    void on_action_Rent_Frequency_triggered();
    void on_action_Cashbook_Categories_triggered();
    void on_action_Vendors_2_triggered();
    void on_action_Equipment_Manager_triggered();
    void on_action_Tenants_2_triggered();
    void on_action_Apartments_2_triggered();
    void on_action_Buildings_2_triggered();
    void on_action_Oweners_triggered();
    void on_action_Send_triggered();
    void on_action_Configure_triggered();
    void on_action_Send_2_triggered();
    void on_action_Configure_2_triggered();
    void on_action_Send_3_triggered();
    void on_action_Configure_3_triggered();
    void on_action_Cashbook_2_triggered();
    void on_action_Adjust_Rental_Rate_triggered();
    void on_action_To_do_List_triggered();
    void on_action_Reminders_triggered();
    void on_action_Vendors_triggered();
    void on_action_Equipments_triggered();
    void on_action_Youtube_Channel_triggered();
    void on_action_change_Password_triggered();
    void on_action_Log_Off_triggered();
    void on_action_Owners_Report_triggered();
    void on_action_Tenant_List_triggered();
    void on_action_Waitlist_triggered();
    void on_action_Options_triggered();
    void on_action_Buildings_List_triggered();
    void on_actionBuildings_by_Owner_triggered();
    void on_action_Apartments_List_Report_triggered();
    void on_action_Vacant_Apartments_Report_triggered();
    void on_action_Occupied_Apartments_Report_triggered();
    void on_action_Maintenance_by_Apartment_triggered();
    void on_actionMaintenance_by_Building_triggered();
    void on_actionMaintenance_by_Vendor_triggered();
    void on_actionTenant_Details_Report_triggered();
    void on_action_Cashbook_Report_triggered();
    void on_action_Income_by_Building_triggered();
    void on_action_Expense_by_Building_triggered();
    void on_actionIncome_by_Tenant_triggered();
    void on_actionExpense_by_Te_nant_triggered();
    void on_actionExpense_by_Vendors_triggered();
    void on_action_Payments_Report_triggered();
    void on_actionPayments_by_Tenants_triggered();
    void on_actionPayments_Summary_Report_triggered();
    void on_action_Late_Payment_List_triggered();
    void on_action_Lease_Expiry_Dates_triggered();
    void on_action_Expired_Leases_Report_triggered();
    void on_actionExpiring_Leases_this_Month_triggered();
    void on_action_Late_Payment_List_2_triggered();
    void on_action_Printer_triggered();
    void on_action_Contents_triggered();
    void on_action_Restore_triggered();
    void on_action_Backup_triggered();

private:
    bool permitted(bool right);
    // The page pointer is taken by reference so that the matching m_*Page field can be filled when
    // a page is made. makeForm is a plain function pointer, so only a free function or a lambda
    // without captures fits.
    void showPage(QMdiSubWindow *&page, const QString &title, QWidget *(*makeForm)(MainWindow *));
    void closePages();
    void openWebPage(const QUrl &url);
    // A new cashbook entry, opened on an income or an expense category.
    void newCashbookEntry(bool income);
    // The letter editor on one letter, printing on the shared printer.
    void openLetter(int letterKey);
    // The report commands' shared steps.
    bool canReport();
    TiberneReport *reports() const;
    QSqlQueryModel *reportRows() const;
    // The cashbook of a period and the chosen buildings, printed with the given template.
    using CashbookPrint = int (TiberneReport::*)(QSqlQueryModel *, const QStringList &);
    // statement builds the query text from a string and the period's two dates, and print is the
    // template used on the resulting rows.
    void cashbookByBuilding(QString (*statement)(const QString &, const QDate &, const QDate &), const QString &title,
                            CashbookPrint print);
    // `income`: the report lists the tenant's income, else his expenses.
    void cashbookByTenant(QString (*statement)(int, const QDate &, const QDate &), const QString &title,
                          bool income);
    void printLatePayments();
    void refreshCharges();

    Ui::MainWindow *ui;
    OutlookEngine m_engine;
    // Each page field stays null until its page is first opened, and showPage reads and writes
    // them all.
    QMdiSubWindow *m_ownersPage = nullptr;
    QMdiSubWindow *m_apartmentsPage = nullptr;
    QMdiSubWindow *m_buildingsPage = nullptr;
    QMdiSubWindow *m_cashbookPage = nullptr;
    QMdiSubWindow *m_equipmentPage = nullptr;
    QMdiSubWindow *m_tenantsPage = nullptr;
    QMdiSubWindow *m_vendorsPage = nullptr;
    XDataSource *m_dataSource = nullptr;
    TiberneReport *m_reportGenerator = nullptr;
    bool m_firstShowDone = false;
    QPrinter *m_printer = nullptr;
    QTimer *m_finishTimer = nullptr;
    // Starts as true, so isDatabaseOpen reads true until some code sets this to false.
    bool m_databaseOpen = true;
    // Default-constructed and therefore empty until a starter is given. setProgramStarter is how
    // tests put theirs in place.
    ProgramStarter m_startProgram;
};

#endif // MAINWINDOW_H
