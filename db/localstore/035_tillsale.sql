-- The sale's identities and look-ups on the local store.

-- TillBillId: the bill's identity from its start (see the account set's
-- QTSaleOrder); unique where present.
alter table QTSaleOrder add column TillBillId text;
alter table QTHalSaleOrder add column TillBillId text;
create unique index QTSaleOrder_TillBillId on QTSaleOrder (TillBillId);
create unique index QTHalSaleOrder_TillBillId on QTHalSaleOrder (TillBillId);

-- The shift amounts of a bill saved linked-net: written before the server
-- commits, applied to the shift after it has, dropped when the server does
-- not hold the bill (settled at the next online start after a crash).
-- (LocalStore::open lays out the same table, and QTSetAsideBill, in a store
-- of an earlier build.)
create table QTPendingShiftAmount (
    TillBillId     text collate nocase primary key,
    OrderNo        text collate nocase,
    OnOverOrderNo  text collate nocase,
    CashAmount     real,
    CardAmount     real,
    BankCardAmount real,
    Card1Amount    real
);

-- Equality look-ups of the goods entry, the card box and the voucher code.
create index JBGoods_BarCode on JBGoods (BarCode);
create index JBGoods_GoodsCode on JBGoods (GoodsCode);
create index JBGoods_GoodsName on JBGoods (GoodsName);
create index JBGoodsBarCode_GoodsNo on JBGoodsBarCode (GoodsNo);
create index QTCards_CardsCode on QTCards (CardsCode);
create index QTCards_Telephone on QTCards (Telephone);
create index QTVoucher_VoucherCode on QTVoucher (VoucherCode);
