-- Master data: category trees, employees, warehouses, shops and shelves,
-- goods and their extra bar codes, suppliers, clients, expense items and
-- cash and bank accounts.
--
-- Keys are master-data keys (organisation code followed by a serial; tree
-- nodes a 4-digit, records a 6-digit serial), codes are unique where the
-- windows require it. References are foreign keys without cascade, so the
-- database refuses deleting a row that another row still uses. The one cycle
-- (employee -> shop -> warehouse -> keeper employee) is closed by deferrable
-- constraints, so copying or emptying the tables inside one transaction can
-- defer them.
--
-- DownLogNo counts changes for the tills: a save sets it to the table's
-- largest value plus one. Every table with the counter has an index on it,
-- so the largest value is read from the index's end whatever the table's
-- size (the save holds the table's maximum lock while it reads it).

-- Category trees: ParentNo is the parent's key ('0' at the top level);
-- AutoCode is the parent's AutoCode followed by the node's own key.
create table JBGoodsType (
    GoodsTypeNo   citext primary key,
    GoodsTypeCode citext,
    GoodsTypeName citext,
    ParentNo      citext default '0',
    AutoCode      citext,
    constraint JBGoodsType_GoodsTypeCode_key unique (GoodsTypeCode)
);
GO
create table JBClientType (
    TypeNo   citext primary key,
    TypeCode citext,
    TypeName citext,
    ParentNo citext default '0',
    AutoCode citext,
    constraint JBClientType_TypeCode_key unique (TypeCode)
);
GO
create table JBSupplierType (
    SupplierTypeNo   citext primary key,
    SupplierTypeCode citext,
    SupplierTypeName citext,
    ParentNo         citext default '0',
    AutoCode         citext,
    constraint JBSupplierType_SupplierTypeCode_key unique (SupplierTypeCode)
);
GO
create table JBDepartMent (
    DepartmentNo   citext primary key,
    DepartmentCode citext,
    DepartmentName citext,
    ParentNo       citext default '0',
    AutoCode       citext,
    constraint JBDepartMent_DepartmentCode_key unique (DepartmentCode)
);
GO
create table JBExpenseType (
    TypeNo   citext primary key,
    TypeCode citext,
    TypeName citext,
    ParentNo citext default '0',
    AutoCode citext,
    constraint JBExpenseType_TypeCode_key unique (TypeCode)
);
GO
create index JBGoodsType_AutoCode on JBGoodsType (AutoCode);
create index JBClientType_AutoCode on JBClientType (AutoCode);
create index JBSupplierType_AutoCode on JBSupplierType (AutoCode);
create index JBDepartMent_AutoCode on JBDepartMent (AutoCode);
create index JBExpenseType_ParentNo on JBExpenseType (ParentNo);
GO

-- The two top-level expense types the expense pickers open on: income items
-- hang below the first, expense items below the second.
insert into JBExpenseType (TypeNo, TypeCode, TypeName, ParentNo, AutoCode) values
    ('10001', '001', 'Income ', '0', '10001'),
    ('10002', '002', 'Payout ', '0', '10002');
GO

-- Employees. A shopping guide (QTEmployeeFlag 1) belongs to a shop and a
-- shelf; other employees have neither.
create table JBEmployee (
    EmployeeNo     citext primary key,
    EmployeeCode   citext not null,
    EmployeeName   citext not null,
    DepartmentNo   citext references JBDepartMent (DepartmentNo),
    Sex            citext,
    Age            integer,
    BirthDay       date,
    JoinDate       date,
    Diploma        citext,
    IdCard         citext,
    Duty           citext,
    Wage           numeric(18,4),
    Memo           citext,
    Telephoe       citext,
    Fax            citext,
    Email          citext,
    MobilePhone    citext,
    CountermanFlag integer default 0 check (CountermanFlag in (0, 1)),
    StopFlag       integer default 0 check (StopFlag in (0, 1)),
    TSRate         numeric(9,4),
    QTEmployeeFlag integer default 0 check (QTEmployeeFlag in (0, 1)),
    ShopNo         citext,
    ShopTemNo      citext,
    DownLogNo      integer default 0,
    constraint JBEmployee_EmployeeCode_key unique (EmployeeCode)
);
GO
create index JBEmployee_DepartmentNo on JBEmployee (DepartmentNo);
GO

-- Warehouses. MrpFlag 1: the warehouse's stock counts in material planning.
create table JBStore (
    StoreNo    citext primary key,
    StoreCode  citext not null,
    StoreName  citext not null,
    Place      citext,
    LAndHeight citext,
    Memo       citext,
    EmployeeNo citext references JBEmployee (EmployeeNo) deferrable initially immediate,
    StopFlag   integer default 0 check (StopFlag in (0, 1)),
    MrpFlag    integer default 0 check (MrpFlag in (0, 1)),
    DownLogNo  integer default 0,
    constraint JBStore_StoreCode_key unique (StoreCode)
);
GO

-- Shops (IsRegist 1: a till has bound itself to the shop) and their shelves.
create table QTShop (
    ShopNo    citext primary key,
    ShopCode  citext not null check (char_length(ShopCode) between 1 and 7),
    ShopName  citext,
    StoreNo   citext not null references JBStore (StoreNo),
    Memo      citext,
    IsRegist  integer default 0 check (IsRegist in (0, 1)),
    DownLogNo integer default 0
);
GO
create table QTShopTem (
    ShopTemNo   citext primary key,
    ShopTemCode citext not null,
    ShopTemName citext not null,
    ShopNo      citext not null references QTShop (ShopNo),
    DownLogNo   integer default 0
);
GO
create index QTShopTem_ShopNo on QTShopTem (ShopNo);
alter table JBEmployee
    add constraint JBEmployee_ShopNo_fkey foreign key (ShopNo) references QTShop (ShopNo)
        deferrable initially immediate,
    add constraint JBEmployee_ShopTemNo_fkey foreign key (ShopTemNo) references QTShopTem (ShopTemNo)
        deferrable initially immediate;
GO

-- Goods. GoodsNo stays below 2147483648 (pickers hand it on as a 32-bit
-- number). A main bar code is unique when given; an extra bar code
-- (JBGoodsBarCode) is unique too and counts in the unit UnitType names
-- (0 basic, 1 small, 2 packing).
create table JBGoods (
    GoodsNo       citext primary key,
    GoodsCode     citext not null,
    GoodsName     citext not null,
    BarCode       citext,
    GoodsTypeNo   citext references JBGoodsType (GoodsTypeNo),
    BrandNo       citext,
    Model         citext,
    Clolor        citext,
    Weight        citext,
    ProduceArea   citext,
    ProduceName   citext,
    BaseUnit      citext,
    SmallUnit     citext,
    SmallUnitQty  numeric(18,4),
    BigUnit       citext,
    BigUnitQty    numeric(18,4),
    BRefPrice     numeric(18,4),
    SRefPrice     numeric(18,4),
    MaxBPrice     numeric(18,4),
    MinSPrice     numeric(18,4),
    BPriceLevel1  numeric(18,4),
    BPriceLevel2  numeric(18,4),
    BPriceLevel3  numeric(18,4),
    BPriceLevel4  numeric(18,4),
    SPriceLevel1  numeric(18,4),
    SPriceLevel2  numeric(18,4),
    SPriceLevel3  numeric(18,4),
    SPriceLevel4  numeric(18,4),
    MemberPrice   numeric(18,4),
    SUBRefPrice   numeric(18,4),
    SUSRefPrice   numeric(18,4),
    SUMemberPrice numeric(18,4),
    BUBRefPrice   numeric(18,4),
    BUSRefPrice   numeric(18,4),
    BMemberPrice  numeric(18,4),
    CostPrice     numeric(18,4) default 0,
    LastBuyPrice  numeric(18,4),
    LastBuyDate   timestamp,
    MaxStorage    numeric(18,4),
    MinStorage    numeric(18,4),
    Picture       bytea,
    StopFlag      integer default 0 check (StopFlag in (0, 1)),
    NewFlag       integer default 0 check (NewFlag in (0, 1)),
    StoreFlag     integer default 0 check (StoreFlag in (0, 1)),
    DiscountFlag  integer default 0 check (DiscountFlag in (0, 1)),
    CombineFlag   integer default 0 check (CombineFlag in (0, 1)),
    SalesType     integer,
    SBeginDate    timestamp,
    SEndDate      timestamp,
    SalesQty      numeric(18,4),
    SalesPrice    numeric(18,4),
    FinishSaleQty numeric(18,4) default 0,
    Memo          citext,
    DownLogNo     integer default 0,
    constraint JBGoods_GoodsCode_key unique (GoodsCode)
);
GO
create unique index JBGoods_BarCode_key on JBGoods (BarCode) where BarCode <> '';
create index JBGoods_GoodsTypeNo on JBGoods (GoodsTypeNo);
GO
create table JBGoodsBarCode (
    GoodsNo  citext not null references JBGoods (GoodsNo),
    BarCode  citext primary key,
    UnitType smallint default 0 check (UnitType in (0, 1, 2))
);
GO
create index JBGoodsBarCode_GoodsNo on JBGoodsBarCode (GoodsNo);
GO

-- Suppliers and clients. NeedPay / NeedRecive and AdvanceAmount are the
-- balances the postings change; OperatorRight holds the visibility marks
-- ("P" + operator key + "P") of the operators who may see a client (NULL:
-- everyone).
create table JBSupplier (
    SupplierNo     citext primary key,
    SupplierCode   citext not null,
    SupplierName   citext not null,
    SupplierTypeNo citext references JBSupplierType (SupplierTypeNo),
    EmployeeNo     citext references JBEmployee (EmployeeNo),
    TelePhone      citext,
    Fax            citext,
    LinkMan        citext,
    MobilePhone    citext,
    PostNo         citext,
    Email          citext,
    Address        citext,
    SendAddress    citext,
    Url            citext,
    Memo           citext,
    StopFlag       integer default 0 check (StopFlag in (0, 1)),
    PDayMax        integer,
    PAmountMax     numeric(18,4),
    PriceLevel     integer default 0 check (PriceLevel between 0 and 4),
    AccounType     integer default 0 check (AccounType in (0, 1)),
    BankNo         citext,
    BankAccount    citext,
    PreAmount      numeric(18,4) default 0,
    BuyCount       integer default 0,
    BuyAmount      numeric(18,4) default 0,
    NeedPay        numeric(18,4) default 0,
    AdvanceAmount  numeric(18,4) default 0,
    SplusAmount    numeric(18,4) default 0,
    DownLogNo      integer default 0,
    constraint JBSupplier_SupplierCode_key unique (SupplierCode)
);
GO
create table JBClient (
    ClientNo      citext primary key,
    ClientCode    citext not null,
    ClientName    citext not null,
    TypeNo        citext references JBClientType (TypeNo),
    EmployeeNo    citext references JBEmployee (EmployeeNo),
    TelePhone     citext,
    Fax           citext,
    LinkMan       citext,
    LegMan        citext,
    MobilePhone   citext,
    PostNo        citext,
    Email         citext,
    Address       citext,
    SendAddress   citext,
    Url           citext,
    Memo          citext,
    StopFlag      integer default 0 check (StopFlag in (0, 1)),
    NewFlag       integer default 0 check (NewFlag in (0, 1)),
    SDayMax       integer,
    SAmountMax    numeric(18,4),
    PriceLevel    integer default 0 check (PriceLevel between 0 and 4),
    AccounType    integer default 0 check (AccounType in (0, 1)),
    BankNo        citext,
    BankAccount   citext,
    PreAmount     numeric(18,4) default 0,
    SaleCount     integer default 0,
    SaleAmount    numeric(18,4) default 0,
    NeedRecive    numeric(18,4) default 0,
    AdvanceAmount numeric(18,4) default 0,
    SplusAmount   numeric(18,4) default 0,
    ClientLevelNo citext,
    KHSoureceNo   citext,
    KHStatusNo    citext,
    CreditNo      citext,
    ClientKindNo  citext,
    IndustryNo    citext,
    Demand        citext,
    OperatorRight citext,
    DownLogNo     integer default 0,
    constraint JBClient_ClientCode_key unique (ClientCode)
);
GO

-- Expense and income items (below the expense-type tree) and cash and bank
-- accounts (SysFlag 1: the accounts every set starts with).
create table JBExpense (
    ExpenseNo   citext primary key,
    ExpenseCode citext not null,
    ExpenseName citext not null,
    TypeNo      citext references JBExpenseType (TypeNo),
    Memo        citext,
    DownLogNo   integer default 0,
    constraint JBExpense_ExpenseCode_key unique (ExpenseCode)
);
GO
create table JBAccountDetail (
    AccSubjectNo   citext primary key,
    AccSubjectCode citext not null,
    AccSubjectName citext not null,
    BankNo         citext,
    TypeNo         citext,
    BeginAmount    numeric(18,4) default 0,
    Amount         numeric(18,4) default 0,
    SysFlag        integer default 0 check (SysFlag in (0, 1)),
    DownLogNo      integer default 0
);
GO

-- The change counters (see the top).
create index JBEmployee_DownLogNo on JBEmployee (DownLogNo);
create index JBStore_DownLogNo on JBStore (DownLogNo);
create index QTShop_DownLogNo on QTShop (DownLogNo);
create index QTShopTem_DownLogNo on QTShopTem (DownLogNo);
create index JBGoods_DownLogNo on JBGoods (DownLogNo);
create index JBSupplier_DownLogNo on JBSupplier (DownLogNo);
create index JBClient_DownLogNo on JBClient (DownLogNo);
create index JBExpense_DownLogNo on JBExpense (DownLogNo);
create index JBAccountDetail_DownLogNo on JBAccountDetail (DownLogNo);
GO

insert into XTTables (TableName, TType, TLevel, SysDefault) values
    ('JBGoodsType',     1, 0, 0),
    ('JBClientType',    1, 0, 0),
    ('JBSupplierType',  1, 0, 0),
    ('JBDepartMent',    1, 0, 0),
    ('JBExpenseType',   1, 0, 0),
    ('JBAccountDetail', 1, 0, 0),
    ('JBEmployee',      1, 1, 0),
    ('JBStore',         1, 2, 0),
    ('QTShop',          1, 3, 0),
    ('QTShopTem',       1, 4, 0),
    ('JBGoods',         1, 1, 0),
    ('JBGoodsBarCode',  1, 2, 0),
    ('JBSupplier',      1, 2, 0),
    ('JBClient',        1, 2, 0),
    ('JBExpense',       1, 1, 0);
GO
