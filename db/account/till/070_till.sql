-- Tables the tills write and the back office reads.

-- One row per cashier shift, kept by the till and sent to the account set
-- when the shift has been handed over. OrderNo is the till's shift number.
-- OverAmount is the cash that should be in the drawer (OnBoxAmount +
-- CashAmount - GetAmount); OverTime stays empty while the shift is open.
-- A payment column that is NULL counts as 0.
create table QTOnOverOrder (
    OrderNo        citext primary key,
    ShopNo         citext,
    CashierNo      citext,
    OnTime         timestamp,
    OnBoxAmount    numeric(18,4),
    SaleAmount     numeric(18,4),
    GetAmount      numeric(18,4),
    OverFlag       integer default 0 check (OverFlag in (0, 1)),
    OverAmount     numeric(18,4),
    OverTime       timestamp,
    CashAmount     numeric(18,4),
    CardAmount     numeric(18,4),
    BankCardAmount numeric(18,4),
    Card1Amount    numeric(18,4)
);
GO

-- Top-ups of saving cards, written by the back office and by the tills.
-- EndAmount is the card's balance before the top-up, Amount the amount added;
-- AddDate is the workstation's date of the top-up.
create table QTAddCardAmount (
    AddCardNo citext primary key,
    CardsCode citext,
    AddDate   date,
    Operator  citext,
    EndAmount numeric(18,4),
    Amount    numeric(18,4)
);
GO
create index QTAddCardAmount_CardsCode on QTAddCardAmount (CardsCode);
GO

insert into XTTables (TableName, TType, TLevel, SysDefault) values
    ('QTOnOverOrder',   0, 0, 0),
    ('QTAddCardAmount', 0, 0, 0);
GO
