#pragma once
// A month of mixed business on the demo set, posted through the documents'
// own postings (the trade postings, the stock, production and cost plans,
// the daily balance of the till bills), so that tests can hold every
// window's figures against the books after returns, price changes,
// adjustments and counts.
//
// The month is the 28 days that end on the server's today; demo bills that
// lie in it stay and count like any other. Back-office bills are numbered
// "MB…" and dated on their day (the date alone, as the bill windows store
// it); each is audited at 09:00 plus ten minutes per earlier bill of its day
// (its CheckDate five minutes later), so that the audit times give the
// order in which a day's business happened. Till bills keep their time of
// day, and each cashier's shift of a day is handed over at 20:00.
#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

struct MonthOfBusiness {
    static constexpr int Days = 28;
    QDate first; // day 1
    QDate last;  // day 28, the server's today
    QDate day(int n) const { return first.addDays(n - 1); }

    // The master data the month uses: goods of its own, the demo's two
    // warehouses, two suppliers, two clients (one of each with a demo
    // opening balance), the cash and bank accounts, the demo shop.
    static constexpr const char *Flour = "MB00000001"; // bought at changing prices, sold, counted
    static constexpr const char *Sugar = "MB00000002"; // counted twice in the whole-warehouse count
    static constexpr const char *Kit = "MB00000003";   // assembled from flour and sugar, torn down
    static constexpr const char *Bread = "MB00000004"; // produced from flour
    static constexpr const char *Main = "1111000001";  // warehouse
    static constexpr const char *Shop = "1111000002";  // warehouse of the shop
    static constexpr const char *Supplier = "1111000001";
    static constexpr const char *Supplier3 = "1111000003";
    static constexpr const char *Client = "1111000001";
    static constexpr const char *Client3 = "1111000003";
    static constexpr const char *Cash = "001";
    static constexpr const char *Bank = "002";

    // Posts the month on `db`, a fresh copy of the demo set. A refusal of
    // any posting fails the current test with the bill and the text.
    static MonthOfBusiness post(const QSqlDatabase &db);

    // A database holding the demo set with the month posted, made once per
    // test server and shared by the test programs of a run; clone it with
    // PgTest's templateName(). The month's dates come back in `month`.
    static QString sharedDatabase(MonthOfBusiness *month = nullptr);
};
