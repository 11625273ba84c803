-- Copies of the account set's master data and till settings (downloaded),
-- the top-up table and the shift records (always local).

create table JBStore (
    StoreNo          text collate nocase primary key,
    StoreCode        text collate nocase,
    StoreName        text collate nocase,
    Place            text collate nocase,
    LAndHeight       text collate nocase,
    Memo             text collate nocase,
    EmployeeNo       text collate nocase,
    StopFlag         integer default 0,
    MrpFlag          integer default 0,
    DownLogNo        integer default 0
);

create table JBEmployee (
    EmployeeNo       text collate nocase primary key,
    EmployeeCode     text collate nocase,
    EmployeeName     text collate nocase,
    DepartmentNo     text collate nocase,
    Sex              text collate nocase,
    Age              integer,
    BirthDay         text check (BirthDay is null or BirthDay glob '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]'),
    JoinDate         text check (JoinDate is null or JoinDate glob '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]'),
    Diploma          text collate nocase,
    IdCard           text collate nocase,
    Duty             text collate nocase,
    Wage             real,
    Memo             text collate nocase,
    Telephoe         text collate nocase,
    Fax              text collate nocase,
    Email            text collate nocase,
    MobilePhone      text collate nocase,
    CountermanFlag   integer default 0,
    StopFlag         integer default 0,
    TSRate           real,
    QTEmployeeFlag   integer default 0,
    ShopNo           text collate nocase,
    ShopTemNo        text collate nocase,
    DownLogNo        integer default 0
);
create trigger JBEmployee_round_insert after insert on JBEmployee begin
    update JBEmployee set Wage = round(Wage, 4), TSRate = round(TSRate, 4) where rowid = new.rowid;
end;
create trigger JBEmployee_round_update after update of Wage, TSRate on JBEmployee begin
    update JBEmployee set Wage = round(Wage, 4), TSRate = round(TSRate, 4) where rowid = new.rowid;
end;

create table JBGoodsType (
    GoodsTypeNo      text collate nocase primary key,
    GoodsTypeCode    text collate nocase,
    GoodsTypeName    text collate nocase,
    ParentNo         text collate nocase default '0',
    AutoCode         text collate nocase
);

create table JBGoods (
    GoodsNo          text collate nocase primary key,
    GoodsCode        text collate nocase,
    GoodsName        text collate nocase,
    BarCode          text collate nocase,
    GoodsTypeNo      text collate nocase,
    BrandNo          text collate nocase,
    Model            text collate nocase,
    Clolor           text collate nocase,
    Weight           text collate nocase,
    ProduceArea      text collate nocase,
    ProduceName      text collate nocase,
    BaseUnit         text collate nocase,
    SmallUnit        text collate nocase,
    SmallUnitQty     real,
    BigUnit          text collate nocase,
    BigUnitQty       real,
    BRefPrice        real,
    SRefPrice        real,
    MaxBPrice        real,
    MinSPrice        real,
    BPriceLevel1     real,
    BPriceLevel2     real,
    BPriceLevel3     real,
    BPriceLevel4     real,
    SPriceLevel1     real,
    SPriceLevel2     real,
    SPriceLevel3     real,
    SPriceLevel4     real,
    MemberPrice      real,
    SUBRefPrice      real,
    SUSRefPrice      real,
    SUMemberPrice    real,
    BUBRefPrice      real,
    BUSRefPrice      real,
    BMemberPrice     real,
    CostPrice        real default 0,
    LastBuyPrice     real,
    LastBuyDate      text check (LastBuyDate is null or LastBuyDate glob '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]*'),
    MaxStorage       real,
    MinStorage       real,
    Picture          blob,
    StopFlag         integer default 0,
    NewFlag          integer default 0,
    StoreFlag        integer default 0,
    DiscountFlag     integer default 0,
    CombineFlag      integer default 0,
    SalesType        integer,
    SBeginDate       text check (SBeginDate is null or SBeginDate glob '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]*'),
    SEndDate         text check (SEndDate is null or SEndDate glob '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]*'),
    SalesQty         real,
    SalesPrice       real,
    FinishSaleQty    real default 0,
    Memo             text collate nocase,
    DownLogNo        integer default 0
);
create trigger JBGoods_round_insert after insert on JBGoods begin
    update JBGoods set SmallUnitQty = round(SmallUnitQty, 4), BigUnitQty = round(BigUnitQty, 4), BRefPrice = round(BRefPrice, 4), SRefPrice = round(SRefPrice, 4), MaxBPrice = round(MaxBPrice, 4), MinSPrice = round(MinSPrice, 4), BPriceLevel1 = round(BPriceLevel1, 4), BPriceLevel2 = round(BPriceLevel2, 4), BPriceLevel3 = round(BPriceLevel3, 4), BPriceLevel4 = round(BPriceLevel4, 4), SPriceLevel1 = round(SPriceLevel1, 4), SPriceLevel2 = round(SPriceLevel2, 4), SPriceLevel3 = round(SPriceLevel3, 4), SPriceLevel4 = round(SPriceLevel4, 4), MemberPrice = round(MemberPrice, 4), SUBRefPrice = round(SUBRefPrice, 4), SUSRefPrice = round(SUSRefPrice, 4), SUMemberPrice = round(SUMemberPrice, 4), BUBRefPrice = round(BUBRefPrice, 4), BUSRefPrice = round(BUSRefPrice, 4), BMemberPrice = round(BMemberPrice, 4), CostPrice = round(CostPrice, 4), LastBuyPrice = round(LastBuyPrice, 4), MaxStorage = round(MaxStorage, 4), MinStorage = round(MinStorage, 4), SalesQty = round(SalesQty, 4), SalesPrice = round(SalesPrice, 4), FinishSaleQty = round(FinishSaleQty, 4) where rowid = new.rowid;
end;
create trigger JBGoods_round_update after update of SmallUnitQty, BigUnitQty, BRefPrice, SRefPrice, MaxBPrice, MinSPrice, BPriceLevel1, BPriceLevel2, BPriceLevel3, BPriceLevel4, SPriceLevel1, SPriceLevel2, SPriceLevel3, SPriceLevel4, MemberPrice, SUBRefPrice, SUSRefPrice, SUMemberPrice, BUBRefPrice, BUSRefPrice, BMemberPrice, CostPrice, LastBuyPrice, MaxStorage, MinStorage, SalesQty, SalesPrice, FinishSaleQty on JBGoods begin
    update JBGoods set SmallUnitQty = round(SmallUnitQty, 4), BigUnitQty = round(BigUnitQty, 4), BRefPrice = round(BRefPrice, 4), SRefPrice = round(SRefPrice, 4), MaxBPrice = round(MaxBPrice, 4), MinSPrice = round(MinSPrice, 4), BPriceLevel1 = round(BPriceLevel1, 4), BPriceLevel2 = round(BPriceLevel2, 4), BPriceLevel3 = round(BPriceLevel3, 4), BPriceLevel4 = round(BPriceLevel4, 4), SPriceLevel1 = round(SPriceLevel1, 4), SPriceLevel2 = round(SPriceLevel2, 4), SPriceLevel3 = round(SPriceLevel3, 4), SPriceLevel4 = round(SPriceLevel4, 4), MemberPrice = round(MemberPrice, 4), SUBRefPrice = round(SUBRefPrice, 4), SUSRefPrice = round(SUSRefPrice, 4), SUMemberPrice = round(SUMemberPrice, 4), BUBRefPrice = round(BUBRefPrice, 4), BUSRefPrice = round(BUSRefPrice, 4), BMemberPrice = round(BMemberPrice, 4), CostPrice = round(CostPrice, 4), LastBuyPrice = round(LastBuyPrice, 4), MaxStorage = round(MaxStorage, 4), MinStorage = round(MinStorage, 4), SalesQty = round(SalesQty, 4), SalesPrice = round(SalesPrice, 4), FinishSaleQty = round(FinishSaleQty, 4) where rowid = new.rowid;
end;

create table JBGoodsBarCode (
    GoodsNo          text collate nocase,
    BarCode          text collate nocase primary key,
    UnitType         integer default 0
);

create table QTShop (
    ShopNo           text collate nocase primary key,
    ShopCode         text collate nocase,
    ShopName         text collate nocase,
    StoreNo          text collate nocase,
    Memo             text collate nocase,
    IsRegist         integer default 0,
    DownLogNo        integer default 0
);

create table QTShopTem (
    ShopTemNo        text collate nocase primary key,
    ShopTemCode      text collate nocase,
    ShopTemName      text collate nocase,
    ShopNo           text collate nocase,
    DownLogNo        integer default 0
);

create table QTCashier (
    CashierNo        text collate nocase primary key,
    CashierCode      text collate nocase,
    CashierName      text collate nocase,
    ShopNo           text collate nocase,
    Password         text,
    PremiumType      integer default 0,
    PremiumRate      real,
    DownLogNo        integer default 0
);
create trigger QTCashier_round_insert after insert on QTCashier begin
    update QTCashier set PremiumRate = round(PremiumRate, 4) where rowid = new.rowid;
end;
create trigger QTCashier_round_update after update of PremiumRate on QTCashier begin
    update QTCashier set PremiumRate = round(PremiumRate, 4) where rowid = new.rowid;
end;

create table QTCashierRight (
    CashierNo        text collate nocase,
    RightID          integer
);

create table QTCards (
    CardNo           text collate nocase primary key,
    CardsCode        text collate nocase,
    HolderNAme       text collate nocase,
    CardType         text collate nocase,
    SalesType        text collate nocase,
    Discount         real,
    Password         text default '',
    Sex              text collate nocase,
    SendDate         text check (SendDate is null or SendDate glob '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]'),
    BeginDate        text check (BeginDate is null or BeginDate glob '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]'),
    BirhtDate        text check (BirhtDate is null or BirhtDate glob '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]'),
    Telephone        text collate nocase,
    PostNo           text collate nocase,
    Address          text collate nocase,
    IDCardType       text collate nocase,
    IDCardNo         text collate nocase,
    SendOperator     text collate nocase,
    Amount           real default 0,
    TotalSaleCount   integer default 0,
    TotalSaleAmount  real default 0,
    PointTotal       real default 0,
    StopFlag         integer default 0,
    Memo             text collate nocase,
    DownLogNo        integer default 0
);
create trigger QTCards_round_insert after insert on QTCards begin
    update QTCards set Discount = round(Discount, 4), Amount = round(Amount, 4), TotalSaleAmount = round(TotalSaleAmount, 4), PointTotal = round(PointTotal, 4) where rowid = new.rowid;
end;
create trigger QTCards_round_update after update of Discount, Amount, TotalSaleAmount, PointTotal on QTCards begin
    update QTCards set Discount = round(Discount, 4), Amount = round(Amount, 4), TotalSaleAmount = round(TotalSaleAmount, 4), PointTotal = round(PointTotal, 4) where rowid = new.rowid;
end;

create table QTCardDiscount (
    IntegralNo       text collate nocase primary key,
    DownAmount       real,
    UpAmount         real,
    Discount         real
);
create trigger QTCardDiscount_round_insert after insert on QTCardDiscount begin
    update QTCardDiscount set DownAmount = round(DownAmount, 4), UpAmount = round(UpAmount, 4), Discount = round(Discount, 4) where rowid = new.rowid;
end;
create trigger QTCardDiscount_round_update after update of DownAmount, UpAmount, Discount on QTCardDiscount begin
    update QTCardDiscount set DownAmount = round(DownAmount, 4), UpAmount = round(UpAmount, 4), Discount = round(Discount, 4) where rowid = new.rowid;
end;

create table QTVoucher (
    VoucherNo        text collate nocase primary key,
    VoucherCode      text collate nocase,
    Amount           real,
    BeginDate        text check (BeginDate is null or BeginDate glob '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]'),
    EndDate          text check (EndDate is null or EndDate glob '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]'),
    IsBack           integer default 0,
    IsWXTake         integer,
    DownLogNo        integer default 0
);
create trigger QTVoucher_round_insert after insert on QTVoucher begin
    update QTVoucher set Amount = round(Amount, 4) where rowid = new.rowid;
end;
create trigger QTVoucher_round_update after update of Amount on QTVoucher begin
    update QTVoucher set Amount = round(Amount, 4) where rowid = new.rowid;
end;

create table QTSysSet (
    SysSetNo         integer primary key,
    Header           text collate nocase,
    HeaderExplain    text collate nocase,
    Footer           text collate nocase,
    FooterExplain    text collate nocase,
    PrintContent     text collate nocase,
    PrintDiscount    text collate nocase default '1',
    PrintCardNo      text collate nocase default '1',
    PrintOrderNo     text collate nocase default '1',
    PrintDisAmount   text collate nocase default '1',
    PrintPOSEmployee text collate nocase default '1',
    AmountPoint      integer default 2,
    PerJFAmount      real,
    SPNotDiscount    text collate nocase default '0',
    VIPNotDiscount   text collate nocase default '0',
    Voucher          text collate nocase default '0'
);
create trigger QTSysSet_round_insert after insert on QTSysSet begin
    update QTSysSet set PerJFAmount = round(PerJFAmount, 4) where rowid = new.rowid;
end;
create trigger QTSysSet_round_update after update of PerJFAmount on QTSysSet begin
    update QTSysSet set PerJFAmount = round(PerJFAmount, 4) where rowid = new.rowid;
end;

create table QTAddCardAmount (
    AddCardNo        text collate nocase primary key,
    CardsCode        text collate nocase,
    AddDate          text check (AddDate is null or AddDate glob '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]'),
    Operator         text collate nocase,
    EndAmount        real,
    Amount           real
);
create trigger QTAddCardAmount_round_insert after insert on QTAddCardAmount begin
    update QTAddCardAmount set EndAmount = round(EndAmount, 4), Amount = round(Amount, 4) where rowid = new.rowid;
end;
create trigger QTAddCardAmount_round_update after update of EndAmount, Amount on QTAddCardAmount begin
    update QTAddCardAmount set EndAmount = round(EndAmount, 4), Amount = round(Amount, 4) where rowid = new.rowid;
end;

create table QTOnOverOrder (
    OrderNo          text collate nocase primary key,
    ShopNo           text collate nocase,
    CashierNo        text collate nocase,
    OnTime           text check (OnTime is null or OnTime glob '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]*'),
    OnBoxAmount      real,
    SaleAmount       real,
    GetAmount        real,
    OverFlag         integer default 0,
    OverAmount       real,
    OverTime         text check (OverTime is null or OverTime glob '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]*'),
    CashAmount       real,
    CardAmount       real,
    BankCardAmount   real,
    Card1Amount      real
);
create trigger QTOnOverOrder_round_insert after insert on QTOnOverOrder begin
    update QTOnOverOrder set OnBoxAmount = round(OnBoxAmount, 4), SaleAmount = round(SaleAmount, 4), GetAmount = round(GetAmount, 4), OverAmount = round(OverAmount, 4), CashAmount = round(CashAmount, 4), CardAmount = round(CardAmount, 4), BankCardAmount = round(BankCardAmount, 4), Card1Amount = round(Card1Amount, 4) where rowid = new.rowid;
end;
create trigger QTOnOverOrder_round_update after update of OnBoxAmount, SaleAmount, GetAmount, OverAmount, CashAmount, CardAmount, BankCardAmount, Card1Amount on QTOnOverOrder begin
    update QTOnOverOrder set OnBoxAmount = round(OnBoxAmount, 4), SaleAmount = round(SaleAmount, 4), GetAmount = round(GetAmount, 4), OverAmount = round(OverAmount, 4), CashAmount = round(CashAmount, 4), CardAmount = round(CardAmount, 4), BankCardAmount = round(BankCardAmount, 4), Card1Amount = round(Card1Amount, 4) where rowid = new.rowid;
end;
