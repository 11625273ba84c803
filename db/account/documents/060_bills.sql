-- Bill tables of the documents: purchase, sales, stock, finance and production.
--
-- A header table holds one row per bill (key OrderNo, numbered through the
-- JBBill type of the document); its lines table holds the lines (key OrderNo
-- + SerialNo, referring to the header, so the lines go before the header).
-- References to master data are foreign keys without cascade, indexed where
-- bills are looked up by them (goods, partner, warehouse, expense item).
-- The display names of master data (supplier, client, warehouse, department,
-- employee, account, goods code and name, units, expense item) are not
-- stored: the dictionary texts of the windows join them. Every header carries
-- the audit stamp (CheckFlag, CheckMan, CheckDate) and the reversal marks
-- (RedFlag, RedMan, RedDate on the red copy, HasRed on the bill reversed).
-- UnitRate (units of the line's unit per base unit, 1/12 for a box of 12)
-- keeps eight decimals so that quantities converted back stay exact.

-- Purchase orders. SettleTypeFlag: 0 nothing generated at audit, 1 stock,
-- 2 advance payment, 3 stock and payment; the link columns name the stock
-- and payment bills the audit generated.
create table JHOrder (
    OrderNo            citext primary key,
    OrderDate          timestamp,
    Operator           citext,
    DepartmentNo       citext references JBDepartMent (DepartmentNo),
    EmployeeNo         citext references JBEmployee (EmployeeNo),
    Memo               citext,
    SupplierNo         citext references JBSupplier (SupplierNo),
    StoreNo            citext references JBStore (StoreNo),
    DeliveryDate       date,
    SettleTypeFlag     integer check (SettleTypeFlag between 0 and 3),
    PreAmount          numeric(18,4),
    RePayType          citext references JBAccountDetail (AccSubjectNo),
    Amount             numeric(18,4),
    TaxAmount          numeric(18,4),
    FinishFlag         integer default 0 check (FinishFlag in (0, 1)),
    StopFlag           integer default 0 check (StopFlag in (0, 1)),
    RecordCount        integer,
    BuyAmount          numeric(18,4),
    CKJHCheckOrderNo   citext,
    JHPayOrderNo       citext,
    CheckFlag          integer default 0 check (CheckFlag in (0, 1)),
    CheckMan           citext,
    CheckDate          timestamp,
    RedFlag            integer default 0 check (RedFlag in (0, 1)),
    RedMan             citext,
    RedDate            timestamp,
    HasRed             integer default 0 check (HasRed in (0, 1))
);
GO
create index JHOrder_SupplierNo on JHOrder (SupplierNo);
GO
create index JHOrder_StoreNo on JHOrder (StoreNo);
GO

-- Purchase order lines; InStoreQty received so far, ReturnQty returned so far.
create table JHOrderDetail (
    OrderNo            citext not null,
    SerialNo           integer not null,
    GoodsNo            citext references JBGoods (GoodsNo),
    Quantity           numeric(18,4),
    UnitQuantity       numeric(18,4),
    Unit               citext,
    MixUnit            citext,
    UnitRate           numeric(18,8),
    UnitPrice          numeric(18,4),
    OrigPrice          numeric(18,4),
    Price              numeric(18,4),
    DisCount           numeric(9,4),
    TaxRate            numeric(9,4),
    TaxAmount          numeric(18,4),
    Amount             numeric(18,4),
    CKPrice            numeric(18,4),
    CKAmount           numeric(18,4),
    Memo               citext,
    BuyAmount          numeric(18,4),
    InStoreQty         numeric(18,4),
    ReturnQty          numeric(18,4),
    foreign key (OrderNo) references JHOrder (OrderNo),
    constraint JHOrderDetail_pkey primary key (OrderNo, SerialNo)
);
GO
create index JHOrderDetail_GoodsNo on JHOrderDetail (GoodsNo);
GO

-- Sales orders (also made by the daily balance of the front-desk sales);
-- tmpAdjAmount is the adjustment the daily balance books.
create table XSOrder (
    OrderNo            citext primary key,
    OrderDate          timestamp,
    Operator           citext,
    DepartmentNo       citext references JBDepartMent (DepartmentNo),
    EmployeeNo         citext references JBEmployee (EmployeeNo),
    Memo               citext,
    ClientNo           citext references JBClient (ClientNo),
    StoreNo            citext references JBStore (StoreNo),
    DeliveryDate       date,
    SettleTypeFlag     integer check (SettleTypeFlag between 0 and 3),
    PreAmount          numeric(18,4),
    RePayType          citext references JBAccountDetail (AccSubjectNo),
    Amount             numeric(18,4),
    TaxAmount          numeric(18,4),
    FinishFlag         integer default 0 check (FinishFlag in (0, 1)),
    StopFlag           integer default 0 check (StopFlag in (0, 1)),
    RecordCount        integer,
    SaleAmount         numeric(18,4),
    CKAmount           numeric(18,4),
    CKXSCheckOrderNo   citext,
    XSReceiveOrderNo   citext,
    tmpAdjAmount       numeric(18,4),
    CheckFlag          integer default 0 check (CheckFlag in (0, 1)),
    CheckMan           citext,
    CheckDate          timestamp,
    RedFlag            integer default 0 check (RedFlag in (0, 1)),
    RedMan             citext,
    RedDate            timestamp,
    HasRed             integer default 0 check (HasRed in (0, 1))
);
GO
create index XSOrder_ClientNo on XSOrder (ClientNo);
GO
create index XSOrder_StoreNo on XSOrder (StoreNo);
GO

-- Sales order lines; OutStoreQty delivered so far, PlanFlag 1 once taken into
-- a production plan.
create table XSOrderDetail (
    OrderNo            citext not null,
    SerialNo           integer not null,
    GoodsNo            citext references JBGoods (GoodsNo),
    Quantity           numeric(18,4),
    UnitQuantity       numeric(18,4),
    Unit               citext,
    MixUnit            citext,
    UnitRate           numeric(18,8),
    UnitPrice          numeric(18,4),
    OrigPrice          numeric(18,4),
    Price              numeric(18,4),
    DisCount           numeric(9,4),
    TaxRate            numeric(9,4),
    TaxAmount          numeric(18,4),
    Amount             numeric(18,4),
    CKPrice            numeric(18,4),
    CKAmount           numeric(18,4),
    Memo               citext,
    SaleAmount         numeric(18,4),
    OutStoreQty        numeric(18,4),
    ReturnQty          numeric(18,4),
    PlanFlag           integer default 0 check (PlanFlag in (0, 1)),
    foreign key (OrderNo) references XSOrder (OrderNo),
    constraint XSOrderDetail_pkey primary key (OrderNo, SerialNo)
);
GO
create index XSOrderDetail_GoodsNo on XSOrderDetail (GoodsNo);
GO

-- Purchase return orders; ReturnOrderNo is the purchase order returned against.
create table JHReOrder (
    OrderNo            citext primary key,
    OrderDate          timestamp,
    Operator           citext,
    DepartmentNo       citext references JBDepartMent (DepartmentNo),
    EmployeeNo         citext references JBEmployee (EmployeeNo),
    Memo               citext,
    SupplierNo         citext references JBSupplier (SupplierNo),
    StoreNo            citext references JBStore (StoreNo),
    Discount           numeric(9,4),
    TaxRate            numeric(9,4),
    ReturnOrderNo      citext,
    SettleTypeFlag     integer check (SettleTypeFlag between 0 and 3),
    PreAmount          numeric(18,4),
    RePayType          citext references JBAccountDetail (AccSubjectNo),
    Amount             numeric(18,4),
    TaxAmount          numeric(18,4),
    FinishFlag         integer default 0 check (FinishFlag in (0, 1)),
    StopFlag           integer default 0 check (StopFlag in (0, 1)),
    RecordCount        integer,
    BuyAmount          numeric(18,4),
    CKJHCheckOrderNo   citext,
    JHPayOrderNo       citext,
    CheckFlag          integer default 0 check (CheckFlag in (0, 1)),
    CheckMan           citext,
    CheckDate          timestamp,
    RedFlag            integer default 0 check (RedFlag in (0, 1)),
    RedMan             citext,
    RedDate            timestamp,
    HasRed             integer default 0 check (HasRed in (0, 1))
);
GO
create index JHReOrder_SupplierNo on JHReOrder (SupplierNo);
GO
create index JHReOrder_StoreNo on JHReOrder (StoreNo);
GO

-- Purchase return order lines; RelateOrderNo + OrderSerialNo name the order
-- line returned.
create table JHReOrderDetail (
    OrderNo            citext not null,
    SerialNo           integer not null,
    GoodsNo            citext references JBGoods (GoodsNo),
    Quantity           numeric(18,4),
    UnitQuantity       numeric(18,4),
    Unit               citext,
    MixUnit            citext,
    UnitRate           numeric(18,8),
    UnitPrice          numeric(18,4),
    OrigPrice          numeric(18,4),
    Price              numeric(18,4),
    DisCount           numeric(9,4),
    TaxRate            numeric(9,4),
    TaxAmount          numeric(18,4),
    Amount             numeric(18,4),
    CKPrice            numeric(18,4),
    CKAmount           numeric(18,4),
    Memo               citext,
    BuyAmount          numeric(18,4),
    RelateOrderNo      citext,
    OrderSerialNo      integer,
    InStoreQty         numeric(18,4),
    foreign key (OrderNo) references JHReOrder (OrderNo),
    constraint JHReOrderDetail_pkey primary key (OrderNo, SerialNo)
);
GO
create index JHReOrderDetail_GoodsNo on JHReOrderDetail (GoodsNo);
GO

-- Sales return orders.
create table XSReOrder (
    OrderNo            citext primary key,
    OrderDate          timestamp,
    Operator           citext,
    DepartmentNo       citext references JBDepartMent (DepartmentNo),
    EmployeeNo         citext references JBEmployee (EmployeeNo),
    Memo               citext,
    ClientNo           citext references JBClient (ClientNo),
    StoreNo            citext references JBStore (StoreNo),
    Discount           numeric(9,4),
    TaxRate            numeric(9,4),
    ReturnOrderNo      citext,
    SettleTypeFlag     integer check (SettleTypeFlag between 0 and 3),
    PreAmount          numeric(18,4),
    RePayType          citext references JBAccountDetail (AccSubjectNo),
    Amount             numeric(18,4),
    TaxAmount          numeric(18,4),
    FinishFlag         integer default 0 check (FinishFlag in (0, 1)),
    StopFlag           integer default 0 check (StopFlag in (0, 1)),
    RecordCount        integer,
    SaleAmount         numeric(18,4),
    CKAmount           numeric(18,4),
    CKXSCheckOrderNo   citext,
    XSReceiveOrderNo   citext,
    tmpAdjAmount       numeric(18,4),
    CheckFlag          integer default 0 check (CheckFlag in (0, 1)),
    CheckMan           citext,
    CheckDate          timestamp,
    RedFlag            integer default 0 check (RedFlag in (0, 1)),
    RedMan             citext,
    RedDate            timestamp,
    HasRed             integer default 0 check (HasRed in (0, 1))
);
GO
create index XSReOrder_ClientNo on XSReOrder (ClientNo);
GO
create index XSReOrder_StoreNo on XSReOrder (StoreNo);
GO

-- Sales return order lines.
create table XSReOrderDetail (
    OrderNo            citext not null,
    SerialNo           integer not null,
    GoodsNo            citext references JBGoods (GoodsNo),
    Quantity           numeric(18,4),
    UnitQuantity       numeric(18,4),
    Unit               citext,
    MixUnit            citext,
    UnitRate           numeric(18,8),
    UnitPrice          numeric(18,4),
    OrigPrice          numeric(18,4),
    Price              numeric(18,4),
    DisCount           numeric(9,4),
    TaxRate            numeric(9,4),
    TaxAmount          numeric(18,4),
    Amount             numeric(18,4),
    CKPrice            numeric(18,4),
    CKAmount           numeric(18,4),
    Memo               citext,
    SaleAmount         numeric(18,4),
    RelateOrderNo      citext,
    OrderSerialNo      integer,
    OutStoreQty        numeric(18,4),
    foreign key (OrderNo) references XSReOrder (OrderNo),
    constraint XSReOrderDetail_pkey primary key (OrderNo, SerialNo)
);
GO
create index XSReOrderDetail_GoodsNo on XSReOrderDetail (GoodsNo);
GO

-- Purchase stock bills: InOutTypeNo 1 receiving, 2 return; BillOrderNo the source order.
create table CKJHCheck (
    OrderNo            citext primary key,
    OrderDate          timestamp,
    Operator           citext,
    DepartmentNo       citext references JBDepartMent (DepartmentNo),
    EmployeeNo         citext references JBEmployee (EmployeeNo),
    Memo               citext,
    SupplierNo         citext references JBSupplier (SupplierNo),
    StoreNo            citext references JBStore (StoreNo),
    InOutTypeNo        integer,
    BillOrderNo        citext,
    CollateType        integer default 0 check (CollateType in (0, 1)),
    PatchAmount        numeric(18,4),
    RePayType          citext references JBAccountDetail (AccSubjectNo),
    PayAmount          numeric(18,4),
    AdjustAmount       numeric(18,4),
    Amount             numeric(18,4),
    CKAmount           numeric(18,4),
    RecordCount        integer,
    JHPayOrderNo       citext,
    CheckFlag          integer default 0 check (CheckFlag in (0, 1)),
    CheckMan           citext,
    CheckDate          timestamp,
    RedFlag            integer default 0 check (RedFlag in (0, 1)),
    RedMan             citext,
    RedDate            timestamp,
    HasRed             integer default 0 check (HasRed in (0, 1)),
    check (InOutTypeNo in (1, 2))
);
GO
create index CKJHCheck_SupplierNo on CKJHCheck (SupplierNo);
GO
create index CKJHCheck_StoreNo on CKJHCheck (StoreNo);
GO

-- Purchase stock bill lines; RelatedOrderNo + OrderSerialNo name the source
-- order line.
create table CKJHCheckDetail (
    OrderNo            citext not null,
    SerialNo           integer not null,
    GoodsNo            citext references JBGoods (GoodsNo),
    Quantity           numeric(18,4),
    UnitQuantity       numeric(18,4),
    Unit               citext,
    MixUnit            citext,
    UnitRate           numeric(18,8),
    UnitPrice          numeric(18,4),
    OrigPrice          numeric(18,4),
    Price              numeric(18,4),
    DisCount           numeric(9,4),
    TaxRate            numeric(9,4),
    TaxAmount          numeric(18,4),
    Amount             numeric(18,4),
    CKPrice            numeric(18,4),
    CKAmount           numeric(18,4),
    Memo               citext,
    BuyAmount          numeric(18,4),
    PatchPrice         numeric(18,4),
    PatchAmount        numeric(18,4),
    RelatedOrderNo     citext,
    OrderSerialNo      integer,
    foreign key (OrderNo) references CKJHCheck (OrderNo),
    constraint CKJHCheckDetail_pkey primary key (OrderNo, SerialNo)
);
GO
create index CKJHCheckDetail_GoodsNo on CKJHCheckDetail (GoodsNo);
GO

-- Sales stock bills: InOutTypeNo 1 delivery, 2 return.
create table CKXSCheck (
    OrderNo            citext primary key,
    OrderDate          timestamp,
    Operator           citext,
    DepartmentNo       citext references JBDepartMent (DepartmentNo),
    EmployeeNo         citext references JBEmployee (EmployeeNo),
    Memo               citext,
    ClientNo           citext references JBClient (ClientNo),
    StoreNo            citext references JBStore (StoreNo),
    InOutTypeNo        integer,
    BillOrderNo        citext,
    CollateType        integer default 0 check (CollateType in (0, 1)),
    PatchAmount        numeric(18,4),
    RePayType          citext references JBAccountDetail (AccSubjectNo),
    PayAmount          numeric(18,4),
    AdjustAmount       numeric(18,4),
    Amount             numeric(18,4),
    CKAmount           numeric(18,4),
    RecordCount        integer,
    XSReceiveOrderNo   citext,
    CheckFlag          integer default 0 check (CheckFlag in (0, 1)),
    CheckMan           citext,
    CheckDate          timestamp,
    RedFlag            integer default 0 check (RedFlag in (0, 1)),
    RedMan             citext,
    RedDate            timestamp,
    HasRed             integer default 0 check (HasRed in (0, 1)),
    check (InOutTypeNo in (1, 2))
);
GO
create index CKXSCheck_ClientNo on CKXSCheck (ClientNo);
GO
create index CKXSCheck_StoreNo on CKXSCheck (StoreNo);
GO

-- Sales stock bill lines.
create table CKXSCheckDetail (
    OrderNo            citext not null,
    SerialNo           integer not null,
    GoodsNo            citext references JBGoods (GoodsNo),
    Quantity           numeric(18,4),
    UnitQuantity       numeric(18,4),
    Unit               citext,
    MixUnit            citext,
    UnitRate           numeric(18,8),
    UnitPrice          numeric(18,4),
    OrigPrice          numeric(18,4),
    Price              numeric(18,4),
    DisCount           numeric(9,4),
    TaxRate            numeric(9,4),
    TaxAmount          numeric(18,4),
    Amount             numeric(18,4),
    CKPrice            numeric(18,4),
    CKAmount           numeric(18,4),
    Memo               citext,
    SaleAmount         numeric(18,4),
    PatchPrice         numeric(18,4),
    PatchAmount        numeric(18,4),
    RelatedOrderNo     citext,
    OrderSerialNo      integer,
    foreign key (OrderNo) references CKXSCheck (OrderNo),
    constraint CKXSCheckDetail_pkey primary key (OrderNo, SerialNo)
);
GO
create index CKXSCheckDetail_GoodsNo on CKXSCheckDetail (GoodsNo);
GO

-- Purchase expense bills; PayAmount and AdjustAmount settled so far.
create table JHExpense (
    OrderNo            citext primary key,
    OrderDate          timestamp,
    Operator           citext,
    DepartmentNo       citext references JBDepartMent (DepartmentNo),
    EmployeeNo         citext references JBEmployee (EmployeeNo),
    Memo               citext,
    SupplierNo         citext references JBSupplier (SupplierNo),
    ExpenseType        citext,
    CollateType        integer default 0 check (CollateType in (0, 1)),
    RePayType          citext references JBAccountDetail (AccSubjectNo),
    Amount             numeric(18,4),
    PayAmount          numeric(18,4),
    AdjustAmount       numeric(18,4),
    JHPayOrderNo       citext,
    CheckFlag          integer default 0 check (CheckFlag in (0, 1)),
    CheckMan           citext,
    CheckDate          timestamp,
    RedFlag            integer default 0 check (RedFlag in (0, 1)),
    RedMan             citext,
    RedDate            timestamp,
    HasRed             integer default 0 check (HasRed in (0, 1))
);
GO
create index JHExpense_SupplierNo on JHExpense (SupplierNo);
GO

-- Purchase expense bill lines (the expense item).
create table JHExpenseDetail (
    OrderNo            citext not null,
    SerialNo           integer not null,
    ExpenseNo          citext references JBExpense (ExpenseNo),
    Amount             numeric(18,4),
    Memo               citext,
    foreign key (OrderNo) references JHExpense (OrderNo),
    constraint JHExpenseDetail_pkey primary key (OrderNo, SerialNo)
);
GO
create index JHExpenseDetail_ExpenseNo on JHExpenseDetail (ExpenseNo);
GO

-- Sales expense bills.
create table XSExpense (
    OrderNo            citext primary key,
    OrderDate          timestamp,
    Operator           citext,
    DepartmentNo       citext references JBDepartMent (DepartmentNo),
    EmployeeNo         citext references JBEmployee (EmployeeNo),
    Memo               citext,
    ClientNo           citext references JBClient (ClientNo),
    ExpenseType        citext,
    CollateType        integer default 0 check (CollateType in (0, 1)),
    RePayType          citext references JBAccountDetail (AccSubjectNo),
    Amount             numeric(18,4),
    PayAmount          numeric(18,4),
    AdjustAmount       numeric(18,4),
    XSReceiveOrderNo   citext,
    CheckFlag          integer default 0 check (CheckFlag in (0, 1)),
    CheckMan           citext,
    CheckDate          timestamp,
    RedFlag            integer default 0 check (RedFlag in (0, 1)),
    RedMan             citext,
    RedDate            timestamp,
    HasRed             integer default 0 check (HasRed in (0, 1))
);
GO
create index XSExpense_ClientNo on XSExpense (ClientNo);
GO

-- Sales expense bill lines.
create table XSExpenseDetail (
    OrderNo            citext not null,
    SerialNo           integer not null,
    ExpenseNo          citext references JBExpense (ExpenseNo),
    Amount             numeric(18,4),
    Memo               citext,
    foreign key (OrderNo) references XSExpense (OrderNo),
    constraint XSExpenseDetail_pkey primary key (OrderNo, SerialNo)
);
GO
create index XSExpenseDetail_ExpenseNo on XSExpenseDetail (ExpenseNo);
GO

-- Payment bills: PayType 1 payable, 2 advance, 3 advance against payable, 4 payable to advance,
-- 5 direct; BillOrderNo the bill that generated the payment.
create table JHPay (
    OrderNo            citext primary key,
    OrderDate          timestamp,
    Operator           citext,
    DepartmentNo       citext references JBDepartMent (DepartmentNo),
    EmployeeNo         citext references JBEmployee (EmployeeNo),
    Memo               citext,
    SupplierNo         citext references JBSupplier (SupplierNo),
    PayType            integer check (PayType between 1 and 5),
    RePayType          citext references JBAccountDetail (AccSubjectNo),
    BankNo             citext,
    Amount             numeric(18,4),
    TAdjustAmount      numeric(18,4),
    LastAmount         numeric(18,4),
    RecordCount        integer,
    BillOrderNo        citext,
    CheckFlag          integer default 0 check (CheckFlag in (0, 1)),
    CheckMan           citext,
    CheckDate          timestamp,
    RedFlag            integer default 0 check (RedFlag in (0, 1)),
    RedMan             citext,
    RedDate            timestamp,
    HasRed             integer default 0 check (HasRed in (0, 1))
);
GO
create index JHPay_SupplierNo on JHPay (SupplierNo);
GO

-- Payment lines: PayOrderNo the bill settled, TableType 1 purchase stock
-- bill, 2 purchase expense bill.
create table JHPayDetail (
    OrderNo            citext not null,
    SerialNo           integer not null,
    PayOrderNo         citext,
    TableType          integer check (TableType in (1, 2)),
    CollateType        integer default 0 check (CollateType in (0, 1)),
    NowCollated        numeric(18,4),
    Adjust             numeric(18,4),
    Amount             numeric(18,4),
    Memo               citext,
    foreign key (OrderNo) references JHPay (OrderNo),
    constraint JHPayDetail_pkey primary key (OrderNo, SerialNo)
);
GO

-- Receipt bills (pay types as for the payment bills).
create table XSReceive (
    OrderNo            citext primary key,
    OrderDate          timestamp,
    Operator           citext,
    DepartmentNo       citext references JBDepartMent (DepartmentNo),
    EmployeeNo         citext references JBEmployee (EmployeeNo),
    Memo               citext,
    ClientNo           citext references JBClient (ClientNo),
    PayType            integer check (PayType between 1 and 5),
    RePayType          citext references JBAccountDetail (AccSubjectNo),
    BankNo             citext,
    Amount             numeric(18,4),
    TAdjustAmount      numeric(18,4),
    LastAmount         numeric(18,4),
    RecordCount        integer,
    BillOrderNo        citext,
    CheckFlag          integer default 0 check (CheckFlag in (0, 1)),
    CheckMan           citext,
    CheckDate          timestamp,
    RedFlag            integer default 0 check (RedFlag in (0, 1)),
    RedMan             citext,
    RedDate            timestamp,
    HasRed             integer default 0 check (HasRed in (0, 1))
);
GO
create index XSReceive_ClientNo on XSReceive (ClientNo);
GO

-- Receipt lines: TableType 1 sales stock bill, 2 sales expense bill.
create table XSReceiveDetail (
    OrderNo            citext not null,
    SerialNo           integer not null,
    PayOrderNo         citext,
    TableType          integer check (TableType in (1, 2)),
    CollateType        integer default 0 check (CollateType in (0, 1)),
    NowCollated        numeric(18,4),
    Adjust             numeric(18,4),
    Amount             numeric(18,4),
    Memo               citext,
    foreign key (OrderNo) references XSReceive (OrderNo),
    constraint XSReceiveDetail_pkey primary key (OrderNo, SerialNo)
);
GO

-- Beginning-stock bills.
create table CKInitStore (
    OrderNo            citext primary key,
    OrderDate          timestamp,
    Operator           citext,
    DepartmentNo       citext references JBDepartMent (DepartmentNo),
    EmployeeNo         citext references JBEmployee (EmployeeNo),
    Memo               citext,
    StoreNo            citext references JBStore (StoreNo),
    CKAmount           numeric(18,4),
    CheckFlag          integer default 0 check (CheckFlag in (0, 1)),
    CheckMan           citext,
    CheckDate          timestamp,
    RedFlag            integer default 0 check (RedFlag in (0, 1)),
    RedMan             citext,
    RedDate            timestamp,
    HasRed             integer default 0 check (HasRed in (0, 1))
);
GO
create index CKInitStore_StoreNo on CKInitStore (StoreNo);
GO

-- Beginning-stock lines (cost price CKPrice).
create table CKInitStoreDetail (
    OrderNo            citext not null,
    SerialNo           integer not null,
    GoodsNo            citext references JBGoods (GoodsNo),
    Quantity           numeric(18,4),
    UnitQuantity       numeric(18,4),
    Unit               citext,
    MixUnit            citext,
    UnitRate           numeric(18,8),
    UnitPrice          numeric(18,4),
    OrigPrice          numeric(18,4),
    Price              numeric(18,4),
    DisCount           numeric(9,4),
    TaxRate            numeric(9,4),
    TaxAmount          numeric(18,4),
    Amount             numeric(18,4),
    CKPrice            numeric(18,4),
    CKAmount           numeric(18,4),
    Memo               citext,
    foreign key (OrderNo) references CKInitStore (OrderNo),
    constraint CKInitStoreDetail_pkey primary key (OrderNo, SerialNo)
);
GO
create index CKInitStoreDetail_GoodsNo on CKInitStoreDetail (GoodsNo);
GO

-- Warehouse transfers from OutStoreNo to a different InStoreNo.
create table CKMove (
    OrderNo            citext primary key,
    OrderDate          timestamp,
    Operator           citext,
    DepartmentNo       citext references JBDepartMent (DepartmentNo),
    EmployeeNo         citext references JBEmployee (EmployeeNo),
    Memo               citext,
    OutStoreNo         citext references JBStore (StoreNo),
    InStoreNo          citext references JBStore (StoreNo),
    Amount             numeric(18,4),
    CKAmount           numeric(18,4),
    CheckFlag          integer default 0 check (CheckFlag in (0, 1)),
    CheckMan           citext,
    CheckDate          timestamp,
    RedFlag            integer default 0 check (RedFlag in (0, 1)),
    RedMan             citext,
    RedDate            timestamp,
    HasRed             integer default 0 check (HasRed in (0, 1)),
    check (InStoreNo <> OutStoreNo)
);
GO
create index CKMove_OutStoreNo on CKMove (OutStoreNo);
GO
create index CKMove_InStoreNo on CKMove (InStoreNo);
GO

-- Warehouse transfer lines.
create table CKMoveDetail (
    OrderNo            citext not null,
    SerialNo           integer not null,
    GoodsNo            citext references JBGoods (GoodsNo),
    Quantity           numeric(18,4),
    UnitQuantity       numeric(18,4),
    Unit               citext,
    MixUnit            citext,
    UnitRate           numeric(18,8),
    UnitPrice          numeric(18,4),
    OrigPrice          numeric(18,4),
    Price              numeric(18,4),
    DisCount           numeric(9,4),
    TaxRate            numeric(9,4),
    TaxAmount          numeric(18,4),
    Amount             numeric(18,4),
    CKPrice            numeric(18,4),
    CKAmount           numeric(18,4),
    Memo               citext,
    foreign key (OrderNo) references CKMove (OrderNo),
    constraint CKMoveDetail_pkey primary key (OrderNo, SerialNo)
);
GO
create index CKMoveDetail_GoodsNo on CKMoveDetail (GoodsNo);
GO

-- Other in/out bills: InOutFlag 0 in, 1 out; InOutTypeNo the in/out kind.
create table CKOtherInOut (
    OrderNo            citext primary key,
    OrderDate          timestamp,
    Operator           citext,
    DepartmentNo       citext references JBDepartMent (DepartmentNo),
    EmployeeNo         citext references JBEmployee (EmployeeNo),
    Memo               citext,
    StoreNo            citext references JBStore (StoreNo),
    InOutFlag          integer default 0 check (InOutFlag in (0, 1)),
    InOutTypeNo        integer references JBSTInOutType (STInOutTypeNo),
    CKAmount           numeric(18,4),
    CheckFlag          integer default 0 check (CheckFlag in (0, 1)),
    CheckMan           citext,
    CheckDate          timestamp,
    RedFlag            integer default 0 check (RedFlag in (0, 1)),
    RedMan             citext,
    RedDate            timestamp,
    HasRed             integer default 0 check (HasRed in (0, 1))
);
GO
create index CKOtherInOut_StoreNo on CKOtherInOut (StoreNo);
GO

-- Other in/out lines.
create table CKOtherInOutDetail (
    OrderNo            citext not null,
    SerialNo           integer not null,
    GoodsNo            citext references JBGoods (GoodsNo),
    Quantity           numeric(18,4),
    UnitQuantity       numeric(18,4),
    Unit               citext,
    MixUnit            citext,
    UnitRate           numeric(18,8),
    UnitPrice          numeric(18,4),
    OrigPrice          numeric(18,4),
    Price              numeric(18,4),
    DisCount           numeric(9,4),
    TaxRate            numeric(9,4),
    TaxAmount          numeric(18,4),
    Amount             numeric(18,4),
    CKPrice            numeric(18,4),
    CKAmount           numeric(18,4),
    Memo               citext,
    foreign key (OrderNo) references CKOtherInOut (OrderNo),
    constraint CKOtherInOutDetail_pkey primary key (OrderNo, SerialNo)
);
GO
create index CKOtherInOutDetail_GoodsNo on CKOtherInOutDetail (GoodsNo);
GO

-- Assembly bills: GoodsNo the kit made of the lines.
create table CKCombine (
    OrderNo            citext primary key,
    OrderDate          timestamp,
    Operator           citext,
    DepartmentNo       citext references JBDepartMent (DepartmentNo),
    EmployeeNo         citext references JBEmployee (EmployeeNo),
    Memo               citext,
    StoreNo            citext references JBStore (StoreNo),
    GoodsNo            citext references JBGoods (GoodsNo),
    Quantity           numeric(18,4),
    CKPrice            numeric(18,4),
    CKAmount           numeric(18,4),
    CheckFlag          integer default 0 check (CheckFlag in (0, 1)),
    CheckMan           citext,
    CheckDate          timestamp,
    RedFlag            integer default 0 check (RedFlag in (0, 1)),
    RedMan             citext,
    RedDate            timestamp,
    HasRed             integer default 0 check (HasRed in (0, 1))
);
GO
create index CKCombine_StoreNo on CKCombine (StoreNo);
GO
create index CKCombine_GoodsNo on CKCombine (GoodsNo);
GO

-- Assembly lines (components).
create table CKCombineDetail (
    OrderNo            citext not null,
    SerialNo           integer not null,
    GoodsNo            citext references JBGoods (GoodsNo),
    Quantity           numeric(18,4),
    UnitQuantity       numeric(18,4),
    Unit               citext,
    MixUnit            citext,
    UnitRate           numeric(18,8),
    UnitPrice          numeric(18,4),
    OrigPrice          numeric(18,4),
    Price              numeric(18,4),
    DisCount           numeric(9,4),
    TaxRate            numeric(9,4),
    TaxAmount          numeric(18,4),
    Amount             numeric(18,4),
    CKPrice            numeric(18,4),
    CKAmount           numeric(18,4),
    Memo               citext,
    foreign key (OrderNo) references CKCombine (OrderNo),
    constraint CKCombineDetail_pkey primary key (OrderNo, SerialNo)
);
GO
create index CKCombineDetail_GoodsNo on CKCombineDetail (GoodsNo);
GO

-- Teardown bills: GoodsNo the kit taken apart into the lines.
create table CKDepart (
    OrderNo            citext primary key,
    OrderDate          timestamp,
    Operator           citext,
    DepartmentNo       citext references JBDepartMent (DepartmentNo),
    EmployeeNo         citext references JBEmployee (EmployeeNo),
    Memo               citext,
    StoreNo            citext references JBStore (StoreNo),
    GoodsNo            citext references JBGoods (GoodsNo),
    Quantity           numeric(18,4),
    CKPrice            numeric(18,4),
    CKAmount           numeric(18,4),
    CheckFlag          integer default 0 check (CheckFlag in (0, 1)),
    CheckMan           citext,
    CheckDate          timestamp,
    RedFlag            integer default 0 check (RedFlag in (0, 1)),
    RedMan             citext,
    RedDate            timestamp,
    HasRed             integer default 0 check (HasRed in (0, 1))
);
GO
create index CKDepart_StoreNo on CKDepart (StoreNo);
GO
create index CKDepart_GoodsNo on CKDepart (GoodsNo);
GO

-- Teardown lines (components).
create table CKDepartDetail (
    OrderNo            citext not null,
    SerialNo           integer not null,
    GoodsNo            citext references JBGoods (GoodsNo),
    Quantity           numeric(18,4),
    UnitQuantity       numeric(18,4),
    Unit               citext,
    MixUnit            citext,
    UnitRate           numeric(18,8),
    UnitPrice          numeric(18,4),
    OrigPrice          numeric(18,4),
    Price              numeric(18,4),
    DisCount           numeric(9,4),
    TaxRate            numeric(9,4),
    TaxAmount          numeric(18,4),
    Amount             numeric(18,4),
    CKPrice            numeric(18,4),
    CKAmount           numeric(18,4),
    Memo               citext,
    foreign key (OrderNo) references CKDepart (OrderNo),
    constraint CKDepartDetail_pkey primary key (OrderNo, SerialNo)
);
GO
create index CKDepartDetail_GoodsNo on CKDepartDetail (GoodsNo);
GO

-- Loss bills.
create table CKLose (
    OrderNo            citext primary key,
    OrderDate          timestamp,
    Operator           citext,
    DepartmentNo       citext references JBDepartMent (DepartmentNo),
    EmployeeNo         citext references JBEmployee (EmployeeNo),
    Memo               citext,
    StoreNo            citext references JBStore (StoreNo),
    CKAmount           numeric(18,4),
    CheckFlag          integer default 0 check (CheckFlag in (0, 1)),
    CheckMan           citext,
    CheckDate          timestamp,
    RedFlag            integer default 0 check (RedFlag in (0, 1)),
    RedMan             citext,
    RedDate            timestamp,
    HasRed             integer default 0 check (HasRed in (0, 1))
);
GO
create index CKLose_StoreNo on CKLose (StoreNo);
GO

-- Loss lines.
create table CKLoseDetail (
    OrderNo            citext not null,
    SerialNo           integer not null,
    GoodsNo            citext references JBGoods (GoodsNo),
    Quantity           numeric(18,4),
    UnitQuantity       numeric(18,4),
    Unit               citext,
    MixUnit            citext,
    UnitRate           numeric(18,8),
    UnitPrice          numeric(18,4),
    OrigPrice          numeric(18,4),
    Price              numeric(18,4),
    DisCount           numeric(9,4),
    TaxRate            numeric(9,4),
    TaxAmount          numeric(18,4),
    Amount             numeric(18,4),
    CKPrice            numeric(18,4),
    CKAmount           numeric(18,4),
    Memo               citext,
    foreign key (OrderNo) references CKLose (OrderNo),
    constraint CKLoseDetail_pkey primary key (OrderNo, SerialNo)
);
GO
create index CKLoseDetail_GoodsNo on CKLoseDetail (GoodsNo);
GO

-- Stocktaking by count (first method).
create table CKCheck (
    OrderNo            citext primary key,
    OrderDate          timestamp,
    Operator           citext,
    DepartmentNo       citext references JBDepartMent (DepartmentNo),
    EmployeeNo         citext references JBEmployee (EmployeeNo),
    Memo               citext,
    StoreNo            citext references JBStore (StoreNo),
    BeginTime          timestamp,
    EndTime            timestamp,
    Amount             numeric(18,4),
    CheckFlag          integer default 0 check (CheckFlag in (0, 1)),
    CheckMan           citext,
    CheckDate          timestamp,
    RedFlag            integer default 0 check (RedFlag in (0, 1)),
    RedMan             citext,
    RedDate            timestamp,
    HasRed             integer default 0 check (HasRed in (0, 1))
);
GO
create index CKCheck_StoreNo on CKCheck (StoreNo);
GO

-- Stocktaking lines: Quantity = RealQuantity - AccountQuantity.
create table CKCheckDetail (
    OrderNo            citext not null,
    SerialNo           integer not null,
    GoodsNo            citext references JBGoods (GoodsNo),
    Quantity           numeric(18,4),
    UnitQuantity       numeric(18,4),
    Unit               citext,
    MixUnit            citext,
    UnitRate           numeric(18,8),
    UnitPrice          numeric(18,4),
    OrigPrice          numeric(18,4),
    Price              numeric(18,4),
    DisCount           numeric(9,4),
    TaxRate            numeric(9,4),
    TaxAmount          numeric(18,4),
    Amount             numeric(18,4),
    CKPrice            numeric(18,4),
    CKAmount           numeric(18,4),
    Memo               citext,
    AccountQuantity    numeric(18,4),
    RealQuantity       numeric(18,4),
    foreign key (OrderNo) references CKCheck (OrderNo),
    constraint CKCheckDetail_pkey primary key (OrderNo, SerialNo)
);
GO
create index CKCheckDetail_GoodsNo on CKCheckDetail (GoodsNo);
GO

-- Whole-warehouse stocktaking (second method).
create table CKWholeCheck (
    OrderNo            citext primary key,
    OrderDate          timestamp,
    Operator           citext,
    DepartmentNo       citext references JBDepartMent (DepartmentNo),
    EmployeeNo         citext references JBEmployee (EmployeeNo),
    Memo               citext,
    StoreNo            citext references JBStore (StoreNo),
    BeginTime          timestamp,
    EndTime            timestamp,
    Amount             numeric(18,4),
    CheckFlag          integer default 0 check (CheckFlag in (0, 1)),
    CheckMan           citext,
    CheckDate          timestamp,
    RedFlag            integer default 0 check (RedFlag in (0, 1)),
    RedMan             citext,
    RedDate            timestamp,
    HasRed             integer default 0 check (HasRed in (0, 1))
);
GO
create index CKWholeCheck_StoreNo on CKWholeCheck (StoreNo);
GO

-- Whole-warehouse stocktaking lines.
create table CKWholeCheckDetail (
    OrderNo            citext not null,
    SerialNo           integer not null,
    GoodsNo            citext references JBGoods (GoodsNo),
    Quantity           numeric(18,4),
    UnitQuantity       numeric(18,4),
    Unit               citext,
    MixUnit            citext,
    UnitRate           numeric(18,8),
    UnitPrice          numeric(18,4),
    OrigPrice          numeric(18,4),
    Price              numeric(18,4),
    DisCount           numeric(9,4),
    TaxRate            numeric(9,4),
    TaxAmount          numeric(18,4),
    Amount             numeric(18,4),
    CKPrice            numeric(18,4),
    CKAmount           numeric(18,4),
    Memo               citext,
    AccountQuantity    numeric(18,4),
    RealQuantity       numeric(18,4),
    foreign key (OrderNo) references CKWholeCheck (OrderNo),
    constraint CKWholeCheckDetail_pkey primary key (OrderNo, SerialNo)
);
GO
create index CKWholeCheckDetail_GoodsNo on CKWholeCheckDetail (GoodsNo);
GO

-- Count sheets of a whole-warehouse stocktaking (WholeOrderNo).
create table CKSaveCheck (
    OrderNo            citext primary key,
    OrderDate          timestamp,
    Operator           citext,
    DepartmentNo       citext references JBDepartMent (DepartmentNo),
    EmployeeNo         citext references JBEmployee (EmployeeNo),
    Memo               citext,
    WholeOrderNo       citext,
    StoreNo            citext references JBStore (StoreNo),
    CheckFlag          integer default 0 check (CheckFlag in (0, 1)),
    CheckMan           citext,
    CheckDate          timestamp,
    RedFlag            integer default 0 check (RedFlag in (0, 1)),
    RedMan             citext,
    RedDate            timestamp,
    HasRed             integer default 0 check (HasRed in (0, 1))
);
GO
create index CKSaveCheck_StoreNo on CKSaveCheck (StoreNo);
GO

-- Count sheet lines (counted quantity).
create table CKSaveCheckDetail (
    OrderNo            citext not null,
    SerialNo           integer not null,
    GoodsNo            citext references JBGoods (GoodsNo),
    Quantity           numeric(18,4),
    UnitQuantity       numeric(18,4),
    Unit               citext,
    MixUnit            citext,
    UnitRate           numeric(18,8),
    UnitPrice          numeric(18,4),
    OrigPrice          numeric(18,4),
    Price              numeric(18,4),
    DisCount           numeric(9,4),
    TaxRate            numeric(9,4),
    TaxAmount          numeric(18,4),
    Amount             numeric(18,4),
    CKPrice            numeric(18,4),
    CKAmount           numeric(18,4),
    Memo               citext,
    foreign key (OrderNo) references CKSaveCheck (OrderNo),
    constraint CKSaveCheckDetail_pkey primary key (OrderNo, SerialNo)
);
GO
create index CKSaveCheckDetail_GoodsNo on CKSaveCheckDetail (GoodsNo);
GO

-- Cost price adjustment bills.
create table CKAdjustPc (
    OrderNo            citext primary key,
    OrderDate          timestamp,
    Operator           citext,
    DepartmentNo       citext references JBDepartMent (DepartmentNo),
    EmployeeNo         citext references JBEmployee (EmployeeNo),
    Memo               citext,
    Amount             numeric(18,4),
    CheckFlag          integer default 0 check (CheckFlag in (0, 1)),
    CheckMan           citext,
    CheckDate          timestamp,
    RedFlag            integer default 0 check (RedFlag in (0, 1)),
    RedMan             citext,
    RedDate            timestamp,
    HasRed             integer default 0 check (HasRed in (0, 1))
);
GO

-- Cost price adjustment lines: Price = CkNPrice - CKOPrice,
-- Amount = Quantity * Price.
create table CKAdjustPcDetail (
    OrderNo            citext not null,
    SerialNo           integer not null,
    GoodsNo            citext references JBGoods (GoodsNo),
    Quantity           numeric(18,4),
    UnitQuantity       numeric(18,4),
    Unit               citext,
    MixUnit            citext,
    UnitRate           numeric(18,8),
    UnitPrice          numeric(18,4),
    OrigPrice          numeric(18,4),
    Price              numeric(18,4),
    DisCount           numeric(9,4),
    TaxRate            numeric(9,4),
    TaxAmount          numeric(18,4),
    Amount             numeric(18,4),
    CKPrice            numeric(18,4),
    CKAmount           numeric(18,4),
    Memo               citext,
    CKOPrice           numeric(18,4),
    CkNPrice           numeric(18,4),
    foreign key (OrderNo) references CKAdjustPc (OrderNo),
    constraint CKAdjustPcDetail_pkey primary key (OrderNo, SerialNo)
);
GO
create index CKAdjustPcDetail_GoodsNo on CKAdjustPcDetail (GoodsNo);
GO

-- Other expense bills; RePayType the account paid from.
create table CWExpense (
    OrderNo            citext primary key,
    OrderDate          timestamp,
    Operator           citext,
    DepartmentNo       citext references JBDepartMent (DepartmentNo),
    EmployeeNo         citext references JBEmployee (EmployeeNo),
    Memo               citext,
    RePayType          citext references JBAccountDetail (AccSubjectNo),
    Amount             numeric(18,4),
    CheckFlag          integer default 0 check (CheckFlag in (0, 1)),
    CheckMan           citext,
    CheckDate          timestamp,
    RedFlag            integer default 0 check (RedFlag in (0, 1)),
    RedMan             citext,
    RedDate            timestamp,
    HasRed             integer default 0 check (HasRed in (0, 1))
);
GO

-- Other expense lines.
create table CWExpenseDetail (
    OrderNo            citext not null,
    SerialNo           integer not null,
    ExpenseNo          citext references JBExpense (ExpenseNo),
    Amount             numeric(18,4),
    Memo               citext,
    foreign key (OrderNo) references CWExpense (OrderNo),
    constraint CWExpenseDetail_pkey primary key (OrderNo, SerialNo)
);
GO
create index CWExpenseDetail_ExpenseNo on CWExpenseDetail (ExpenseNo);
GO

-- Other income bills; RePayType the account paid into.
create table CWInCome (
    OrderNo            citext primary key,
    OrderDate          timestamp,
    Operator           citext,
    DepartmentNo       citext references JBDepartMent (DepartmentNo),
    EmployeeNo         citext references JBEmployee (EmployeeNo),
    Memo               citext,
    RePayType          citext references JBAccountDetail (AccSubjectNo),
    Amount             numeric(18,4),
    CheckFlag          integer default 0 check (CheckFlag in (0, 1)),
    CheckMan           citext,
    CheckDate          timestamp,
    RedFlag            integer default 0 check (RedFlag in (0, 1)),
    RedMan             citext,
    RedDate            timestamp,
    HasRed             integer default 0 check (HasRed in (0, 1))
);
GO

-- Other income lines.
create table CWInComeDetail (
    OrderNo            citext not null,
    SerialNo           integer not null,
    ExpenseNo          citext references JBExpense (ExpenseNo),
    Amount             numeric(18,4),
    Memo               citext,
    foreign key (OrderNo) references CWInCome (OrderNo),
    constraint CWInComeDetail_pkey primary key (OrderNo, SerialNo)
);
GO
create index CWInComeDetail_ExpenseNo on CWInComeDetail (ExpenseNo);
GO

-- Bank deposit and withdrawal bills.
create table CWBank (
    OrderNo            citext primary key,
    OrderDate          timestamp,
    Operator           citext,
    DepartmentNo       citext references JBDepartMent (DepartmentNo),
    EmployeeNo         citext references JBEmployee (EmployeeNo),
    Memo               citext,
    Amount             numeric(18,4),
    CheckFlag          integer default 0 check (CheckFlag in (0, 1)),
    CheckMan           citext,
    CheckDate          timestamp,
    RedFlag            integer default 0 check (RedFlag in (0, 1)),
    RedMan             citext,
    RedDate            timestamp,
    HasRed             integer default 0 check (HasRed in (0, 1))
);
GO

-- Bank lines: money moved from the account OutRePayType to a different
-- InRePayType.
create table CWBankDetail (
    OrderNo            citext not null,
    SerialNo           integer not null,
    OutRePayType       citext references JBAccountDetail (AccSubjectNo),
    InRePayType        citext references JBAccountDetail (AccSubjectNo),
    Amount             numeric(18,4),
    Memo               citext,
    foreign key (OrderNo) references CWBank (OrderNo),
    constraint CWBankDetail_pkey primary key (OrderNo, SerialNo),
    check (InRePayType <> OutRePayType)
);
GO

-- Master production plans (no lines); SaleORder the sales order the plan was
-- made from.
create table SCMPlan (
    OrderNo            citext primary key,
    OrderDate          timestamp,
    Operator           citext,
    DepartmentNo       citext references JBDepartMent (DepartmentNo),
    EmployeeNo         citext references JBEmployee (EmployeeNo),
    Memo               citext,
    GoodsNo            citext references JBGoods (GoodsNo),
    CKPrice            numeric(18,4),
    Quantity           numeric(18,4),
    FinishDate         date,
    ManuQuantity       numeric(18,4),
    SaleORder          citext,
    SOQuantity         numeric(18,4),
    StopFlag           integer default 0 check (StopFlag in (0, 1)),
    CheckFlag          integer default 0 check (CheckFlag in (0, 1)),
    CheckMan           citext,
    CheckDate          timestamp,
    RedFlag            integer default 0 check (RedFlag in (0, 1)),
    RedMan             citext,
    RedDate            timestamp,
    HasRed             integer default 0 check (HasRed in (0, 1))
);
GO
create index SCMPlan_GoodsNo on SCMPlan (GoodsNo);
GO

-- Manufacturing orders: GoodsNo the product; InAllFlag 1 when finished.
create table SCManuOrder (
    OrderNo            citext primary key,
    OrderDate          timestamp,
    Operator           citext,
    DepartmentNo       citext references JBDepartMent (DepartmentNo),
    EmployeeNo         citext references JBEmployee (EmployeeNo),
    Memo               citext,
    GoodsNo            citext references JBGoods (GoodsNo),
    CKPrice            numeric(18,4),
    Quantity           numeric(18,4),
    BeginDate          date,
    EndDate            date,
    MPlanOrderNo       citext,
    InStoreQty         numeric(18,4),
    InAllFlag          integer default 0 check (InAllFlag in (0, 1)),
    CKAmount           numeric(18,4),
    CheckFlag          integer default 0 check (CheckFlag in (0, 1)),
    CheckMan           citext,
    CheckDate          timestamp,
    RedFlag            integer default 0 check (RedFlag in (0, 1)),
    RedMan             citext,
    RedDate            timestamp,
    HasRed             integer default 0 check (HasRed in (0, 1))
);
GO
create index SCManuOrder_GoodsNo on SCManuOrder (GoodsNo);
GO

-- Manufacturing order lines (materials): TakeQuantity taken net of returns,
-- UsedQty consumed.
create table SCManuOrderDetail (
    OrderNo            citext not null,
    SerialNo           integer not null,
    GoodsNo            citext references JBGoods (GoodsNo),
    Quantity           numeric(18,4),
    UnitQuantity       numeric(18,4),
    Unit               citext,
    MixUnit            citext,
    UnitRate           numeric(18,8),
    UnitPrice          numeric(18,4),
    OrigPrice          numeric(18,4),
    Price              numeric(18,4),
    DisCount           numeric(9,4),
    TaxRate            numeric(9,4),
    TaxAmount          numeric(18,4),
    Amount             numeric(18,4),
    CKPrice            numeric(18,4),
    CKAmount           numeric(18,4),
    Memo               citext,
    TakeQuantity       numeric(18,4),
    UsedQty            numeric(18,4),
    foreign key (OrderNo) references SCManuOrder (OrderNo),
    constraint SCManuOrderDetail_pkey primary key (OrderNo, SerialNo)
);
GO
create index SCManuOrderDetail_GoodsNo on SCManuOrderDetail (GoodsNo);
GO

-- Material take bills.
create table SCTakeMaterial (
    OrderNo            citext primary key,
    OrderDate          timestamp,
    Operator           citext,
    DepartmentNo       citext references JBDepartMent (DepartmentNo),
    EmployeeNo         citext references JBEmployee (EmployeeNo),
    Memo               citext,
    StoreNo            citext references JBStore (StoreNo),
    CKAmount           numeric(18,4),
    CheckFlag          integer default 0 check (CheckFlag in (0, 1)),
    CheckMan           citext,
    CheckDate          timestamp,
    RedFlag            integer default 0 check (RedFlag in (0, 1)),
    RedMan             citext,
    RedDate            timestamp,
    HasRed             integer default 0 check (HasRed in (0, 1))
);
GO
create index SCTakeMaterial_StoreNo on SCTakeMaterial (StoreNo);
GO

-- Material take lines; RelatedOrderNo + OrderSerialNo the manufacturing
-- order line.
create table SCTakeMaterialDetail (
    OrderNo            citext not null,
    SerialNo           integer not null,
    GoodsNo            citext references JBGoods (GoodsNo),
    Quantity           numeric(18,4),
    UnitQuantity       numeric(18,4),
    Unit               citext,
    MixUnit            citext,
    UnitRate           numeric(18,8),
    UnitPrice          numeric(18,4),
    OrigPrice          numeric(18,4),
    Price              numeric(18,4),
    DisCount           numeric(9,4),
    TaxRate            numeric(9,4),
    TaxAmount          numeric(18,4),
    Amount             numeric(18,4),
    CKPrice            numeric(18,4),
    CKAmount           numeric(18,4),
    Memo               citext,
    RelatedOrderNo     citext,
    OrderSerialNo      integer,
    foreign key (OrderNo) references SCTakeMaterial (OrderNo),
    constraint SCTakeMaterialDetail_pkey primary key (OrderNo, SerialNo)
);
GO
create index SCTakeMaterialDetail_GoodsNo on SCTakeMaterialDetail (GoodsNo);
GO

-- Material return bills.
create table SCReturnMaterial (
    OrderNo            citext primary key,
    OrderDate          timestamp,
    Operator           citext,
    DepartmentNo       citext references JBDepartMent (DepartmentNo),
    EmployeeNo         citext references JBEmployee (EmployeeNo),
    Memo               citext,
    StoreNo            citext references JBStore (StoreNo),
    CKAmount           numeric(18,4),
    CheckFlag          integer default 0 check (CheckFlag in (0, 1)),
    CheckMan           citext,
    CheckDate          timestamp,
    RedFlag            integer default 0 check (RedFlag in (0, 1)),
    RedMan             citext,
    RedDate            timestamp,
    HasRed             integer default 0 check (HasRed in (0, 1))
);
GO
create index SCReturnMaterial_StoreNo on SCReturnMaterial (StoreNo);
GO

-- Material return lines.
create table SCReturnMaterialDetail (
    OrderNo            citext not null,
    SerialNo           integer not null,
    GoodsNo            citext references JBGoods (GoodsNo),
    Quantity           numeric(18,4),
    UnitQuantity       numeric(18,4),
    Unit               citext,
    MixUnit            citext,
    UnitRate           numeric(18,8),
    UnitPrice          numeric(18,4),
    OrigPrice          numeric(18,4),
    Price              numeric(18,4),
    DisCount           numeric(9,4),
    TaxRate            numeric(9,4),
    TaxAmount          numeric(18,4),
    Amount             numeric(18,4),
    CKPrice            numeric(18,4),
    CKAmount           numeric(18,4),
    Memo               citext,
    RelatedOrderNo     citext,
    OrderSerialNo      integer,
    foreign key (OrderNo) references SCReturnMaterial (OrderNo),
    constraint SCReturnMaterialDetail_pkey primary key (OrderNo, SerialNo)
);
GO
create index SCReturnMaterialDetail_GoodsNo on SCReturnMaterialDetail (GoodsNo);
GO

-- Production stock-in bills: the product of ManuOrderNo taken into stock.
create table SCInStoreOrder (
    OrderNo            citext primary key,
    OrderDate          timestamp,
    Operator           citext,
    DepartmentNo       citext references JBDepartMent (DepartmentNo),
    EmployeeNo         citext references JBEmployee (EmployeeNo),
    Memo               citext,
    StoreNo            citext references JBStore (StoreNo),
    ManuOrderNo        citext,
    GoodsNo            citext references JBGoods (GoodsNo),
    Quantity           numeric(18,4),
    ManuQuantity       numeric(18,4),
    CKAmount           numeric(18,4),
    CKPrice            numeric(18,4),
    CheckFlag          integer default 0 check (CheckFlag in (0, 1)),
    CheckMan           citext,
    CheckDate          timestamp,
    RedFlag            integer default 0 check (RedFlag in (0, 1)),
    RedMan             citext,
    RedDate            timestamp,
    HasRed             integer default 0 check (HasRed in (0, 1))
);
GO
create index SCInStoreOrder_StoreNo on SCInStoreOrder (StoreNo);
GO
create index SCInStoreOrder_GoodsNo on SCInStoreOrder (GoodsNo);
GO

-- Production stock-in lines (materials consumed).
create table SCInStoreOrderDetail (
    OrderNo            citext not null,
    SerialNo           integer not null,
    GoodsNo            citext references JBGoods (GoodsNo),
    Quantity           numeric(18,4),
    UnitQuantity       numeric(18,4),
    Unit               citext,
    MixUnit            citext,
    UnitRate           numeric(18,8),
    UnitPrice          numeric(18,4),
    OrigPrice          numeric(18,4),
    Price              numeric(18,4),
    DisCount           numeric(9,4),
    TaxRate            numeric(9,4),
    TaxAmount          numeric(18,4),
    Amount             numeric(18,4),
    CKPrice            numeric(18,4),
    CKAmount           numeric(18,4),
    Memo               citext,
    TakeQuantity       numeric(18,4),
    UsedQty            numeric(18,4),
    RelateOrderNo      citext,
    OrderSerialNo      integer,
    foreign key (OrderNo) references SCInStoreOrder (OrderNo),
    constraint SCInStoreOrderDetail_pkey primary key (OrderNo, SerialNo)
);
GO
create index SCInStoreOrderDetail_GoodsNo on SCInStoreOrderDetail (GoodsNo);
GO

insert into XTTables (TableName, TType, TLevel, SysDefault) values
    ('JHOrder',                0, 3, 0),
    ('JHOrderDetail',          0, 4, 0),
    ('XSOrder',                0, 3, 0),
    ('XSOrderDetail',          0, 4, 0),
    ('JHReOrder',              0, 3, 0),
    ('JHReOrderDetail',        0, 4, 0),
    ('XSReOrder',              0, 3, 0),
    ('XSReOrderDetail',        0, 4, 0),
    ('CKJHCheck',              0, 3, 0),
    ('CKJHCheckDetail',        0, 4, 0),
    ('CKXSCheck',              0, 3, 0),
    ('CKXSCheckDetail',        0, 4, 0),
    ('JHExpense',              0, 3, 0),
    ('JHExpenseDetail',        0, 4, 0),
    ('XSExpense',              0, 3, 0),
    ('XSExpenseDetail',        0, 4, 0),
    ('JHPay',                  0, 3, 0),
    ('JHPayDetail',            0, 4, 0),
    ('XSReceive',              0, 3, 0),
    ('XSReceiveDetail',        0, 4, 0),
    ('CKInitStore',            0, 3, 0),
    ('CKInitStoreDetail',      0, 4, 0),
    ('CKMove',                 0, 3, 0),
    ('CKMoveDetail',           0, 4, 0),
    ('CKOtherInOut',           0, 3, 0),
    ('CKOtherInOutDetail',     0, 4, 0),
    ('CKCombine',              0, 3, 0),
    ('CKCombineDetail',        0, 4, 0),
    ('CKDepart',               0, 3, 0),
    ('CKDepartDetail',         0, 4, 0),
    ('CKLose',                 0, 3, 0),
    ('CKLoseDetail',           0, 4, 0),
    ('CKCheck',                0, 3, 0),
    ('CKCheckDetail',          0, 4, 0),
    ('CKWholeCheck',           0, 3, 0),
    ('CKWholeCheckDetail',     0, 4, 0),
    ('CKSaveCheck',            0, 3, 0),
    ('CKSaveCheckDetail',      0, 4, 0),
    ('CKAdjustPc',             0, 3, 0),
    ('CKAdjustPcDetail',       0, 4, 0),
    ('CWExpense',              0, 3, 0),
    ('CWExpenseDetail',        0, 4, 0),
    ('CWInCome',               0, 3, 0),
    ('CWInComeDetail',         0, 4, 0),
    ('CWBank',                 0, 3, 0),
    ('CWBankDetail',           0, 4, 0),
    ('SCMPlan',                0, 3, 0),
    ('SCManuOrder',            0, 3, 0),
    ('SCManuOrderDetail',      0, 4, 0),
    ('SCTakeMaterial',         0, 3, 0),
    ('SCTakeMaterialDetail',   0, 4, 0),
    ('SCReturnMaterial',       0, 3, 0),
    ('SCReturnMaterialDetail', 0, 4, 0),
    ('SCInStoreOrder',         0, 3, 0),
    ('SCInStoreOrderDetail',   0, 4, 0);
GO
