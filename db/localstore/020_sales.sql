-- Bills sold off-net, waiting for up-sending, and held bills (always local).
-- The held-bill tables have the columns of the bill tables.

create table QTSaleOrder (
    OrderNo          text collate nocase primary key,
    OrderDate        text check (OrderDate is null or OrderDate glob '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]*'),
    StoreNo          text collate nocase,
    ShopNo           text collate nocase,
    CashierNo        text collate nocase,
    EmployeeNo       text collate nocase,
    OnOverOrderNo    text collate nocase,
    Discount         real,
    Amount           real,
    RealAmount       real,
    CardCode         text collate nocase,
    CashAmount       real,
    CardAmount       real,
    BankCardAmount   real,
    BankCardNo       text collate nocase,
    Card1Amount      real,
    CardNo1          text collate nocase,
    AdjustAmount     real,
    BackAmount       real,
    TotalFlag        integer default 0,
    Memo             text collate nocase
);
create trigger QTSaleOrder_round_insert after insert on QTSaleOrder begin
    update QTSaleOrder set Discount = round(Discount, 4), Amount = round(Amount, 4), RealAmount = round(RealAmount, 4), CashAmount = round(CashAmount, 4), CardAmount = round(CardAmount, 4), BankCardAmount = round(BankCardAmount, 4), Card1Amount = round(Card1Amount, 4), AdjustAmount = round(AdjustAmount, 4), BackAmount = round(BackAmount, 4) where rowid = new.rowid;
end;
create trigger QTSaleOrder_round_update after update of Discount, Amount, RealAmount, CashAmount, CardAmount, BankCardAmount, Card1Amount, AdjustAmount, BackAmount on QTSaleOrder begin
    update QTSaleOrder set Discount = round(Discount, 4), Amount = round(Amount, 4), RealAmount = round(RealAmount, 4), CashAmount = round(CashAmount, 4), CardAmount = round(CardAmount, 4), BankCardAmount = round(BankCardAmount, 4), Card1Amount = round(Card1Amount, 4), AdjustAmount = round(AdjustAmount, 4), BackAmount = round(BackAmount, 4) where rowid = new.rowid;
end;

create table QTSaleOrderDetail (
    OrderNo          text collate nocase,
    SerialNo         integer,
    GoodsNo          text collate nocase,
    Quantity         real,
    OrigPrice        real,
    Price            real,
    Discount         real,
    Amount           real,
    PriceFlag        integer default 0,
    CKPrice          real,
    CKAmount         real,
    MinSPrice        real,
    Memo             text collate nocase,
    primary key (OrderNo, SerialNo)
);
create trigger QTSaleOrderDetail_round_insert after insert on QTSaleOrderDetail begin
    update QTSaleOrderDetail set Quantity = round(Quantity, 4), OrigPrice = round(OrigPrice, 4), Price = round(Price, 4), Discount = round(Discount, 4), Amount = round(Amount, 4), CKPrice = round(CKPrice, 4), CKAmount = round(CKAmount, 4), MinSPrice = round(MinSPrice, 4) where rowid = new.rowid;
end;
create trigger QTSaleOrderDetail_round_update after update of Quantity, OrigPrice, Price, Discount, Amount, CKPrice, CKAmount, MinSPrice on QTSaleOrderDetail begin
    update QTSaleOrderDetail set Quantity = round(Quantity, 4), OrigPrice = round(OrigPrice, 4), Price = round(Price, 4), Discount = round(Discount, 4), Amount = round(Amount, 4), CKPrice = round(CKPrice, 4), CKAmount = round(CKAmount, 4), MinSPrice = round(MinSPrice, 4) where rowid = new.rowid;
end;

create table QTHalSaleOrder (
    OrderNo          text collate nocase primary key,
    OrderDate        text check (OrderDate is null or OrderDate glob '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]*'),
    StoreNo          text collate nocase,
    ShopNo           text collate nocase,
    CashierNo        text collate nocase,
    EmployeeNo       text collate nocase,
    OnOverOrderNo    text collate nocase,
    Discount         real,
    Amount           real,
    RealAmount       real,
    CardCode         text collate nocase,
    CashAmount       real,
    CardAmount       real,
    BankCardAmount   real,
    BankCardNo       text collate nocase,
    Card1Amount      real,
    CardNo1          text collate nocase,
    AdjustAmount     real,
    BackAmount       real,
    TotalFlag        integer default 0,
    Memo             text collate nocase
);
create trigger QTHalSaleOrder_round_insert after insert on QTHalSaleOrder begin
    update QTHalSaleOrder set Discount = round(Discount, 4), Amount = round(Amount, 4), RealAmount = round(RealAmount, 4), CashAmount = round(CashAmount, 4), CardAmount = round(CardAmount, 4), BankCardAmount = round(BankCardAmount, 4), Card1Amount = round(Card1Amount, 4), AdjustAmount = round(AdjustAmount, 4), BackAmount = round(BackAmount, 4) where rowid = new.rowid;
end;
create trigger QTHalSaleOrder_round_update after update of Discount, Amount, RealAmount, CashAmount, CardAmount, BankCardAmount, Card1Amount, AdjustAmount, BackAmount on QTHalSaleOrder begin
    update QTHalSaleOrder set Discount = round(Discount, 4), Amount = round(Amount, 4), RealAmount = round(RealAmount, 4), CashAmount = round(CashAmount, 4), CardAmount = round(CardAmount, 4), BankCardAmount = round(BankCardAmount, 4), Card1Amount = round(Card1Amount, 4), AdjustAmount = round(AdjustAmount, 4), BackAmount = round(BackAmount, 4) where rowid = new.rowid;
end;

create table QTHalSaleOrderDetail (
    OrderNo          text collate nocase,
    SerialNo         integer,
    GoodsNo          text collate nocase,
    Quantity         real,
    OrigPrice        real,
    Price            real,
    Discount         real,
    Amount           real,
    PriceFlag        integer default 0,
    CKPrice          real,
    CKAmount         real,
    MinSPrice        real,
    Memo             text collate nocase,
    primary key (OrderNo, SerialNo)
);
create trigger QTHalSaleOrderDetail_round_insert after insert on QTHalSaleOrderDetail begin
    update QTHalSaleOrderDetail set Quantity = round(Quantity, 4), OrigPrice = round(OrigPrice, 4), Price = round(Price, 4), Discount = round(Discount, 4), Amount = round(Amount, 4), CKPrice = round(CKPrice, 4), CKAmount = round(CKAmount, 4), MinSPrice = round(MinSPrice, 4) where rowid = new.rowid;
end;
create trigger QTHalSaleOrderDetail_round_update after update of Quantity, OrigPrice, Price, Discount, Amount, CKPrice, CKAmount, MinSPrice on QTHalSaleOrderDetail begin
    update QTHalSaleOrderDetail set Quantity = round(Quantity, 4), OrigPrice = round(OrigPrice, 4), Price = round(Price, 4), Discount = round(Discount, 4), Amount = round(Amount, 4), CKPrice = round(CKPrice, 4), CKAmount = round(CKAmount, 4), MinSPrice = round(MinSPrice, 4) where rowid = new.rowid;
end;
